#!/usr/bin/env bash
# Measures the standalone application's CPU time while its window stands open and nothing is
# touched: starts build/app/Vamba on a virtual display (under xvfb-run when no DISPLAY is set),
# pinned to one core, waits for it to settle, then reads the process's user and system time over
# the measuring time. Prints the percentage of one core. Logs and settings go to a fresh
# temporary home.
#   scripts/app-cpu.sh [seconds to measure (30)] [core (7)] [seconds to settle (10)]
set -euo pipefail
cd "$(dirname "$0")/.."

measure=${1:-30}
core=${2:-7}
settle=${3:-10}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$measure" "$core" "$settle"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"

taskset -c "$core" "${VAMBA_APP:-build/app/Vamba}" > "$home/app.log" 2>&1 &
pid=$!

# utime + stime, in clock ticks (fields 14 and 15; the name field holds no blanks here).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

sleep "$settle"
start=$(ticks)
sleep "$measure"
end=$(ticks)

kill "$pid"
wait "$pid" 2> /dev/null || true

hz=$(getconf CLK_TCK)
awk -v t=$((end - start)) -v hz="$hz" -v s="$measure" 'BEGIN { printf "CPU over %d s: %.2f %% of one core\n", s, 100.0 * t / hz / s }'
