#!/usr/bin/env bash
# Measures the standalone application's CPU time while its window stands open and nothing is
# touched: starts build/app/Vamba on a virtual display (under xvfb-run when no DISPLAY is set),
# pinned to one core, and reads the CPU time of the process and of each of its threads over the
# first `seconds` after the start (the start itself included) and over the `seconds` after those.
# Prints each as a percentage of one core (target: 2 % for both). Thread times come from the
# scheduler's own account (schedstat, in nanoseconds), the process's from its clock ticks. Logs
# and settings go to a fresh temporary home.
#   scripts/app-cpu.sh [seconds (30)] [core (7)]
set -euo pipefail
cd "$(dirname "$0")/.."

measure=${1:-30}
core=${2:-7}

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$measure" "$core"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"

taskset -c "$core" "${VAMBA_APP:-build/app/Vamba}" > "$home/app.log" 2>&1 &
pid=$!

# utime + stime, in clock ticks (fields 14 and 15; the name field holds no blanks here).
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# One line per thread: "<id>_<name> <nanoseconds on a CPU>".
threads() {
    for t in /proc/"$pid"/task/*; do
        echo "${t##*/}_$(tr ' ' '_' < "$t/comm") $(cut -d' ' -f1 "$t/schedstat")"
    done 2> /dev/null | sort
}

hz=$(getconf CLK_TCK)
report() { # title, ticks before, ticks after, threads before, threads after
    awk -v t=$(($3 - $2)) -v hz="$hz" -v s="$measure" -v title="$1" 'BEGIN { printf "%s: %.2f %% of one core\n", title, 100.0 * t / hz / s }'
    join -a 2 -e 0 -o 0,1.2,2.2 <(echo "$4") <(echo "$5") |
        awk -v s="$measure" '{ printf "  %-32s %.2f %%\n", $1, 100.0 * ($3 - $2) / 1e9 / s }'
}

start_ticks=0
start_threads=""
sleep "$measure"
mid_ticks=$(ticks)
mid_threads=$(threads)
sleep "$measure"
end_ticks=$(ticks)
end_threads=$(threads)

kill "$pid"
wait "$pid" 2> /dev/null || true

report "CPU over the first $measure s after the start" "$start_ticks" "$mid_ticks" "$start_threads" "$mid_threads"
report "CPU over the next $measure s" "$mid_ticks" "$end_ticks" "$mid_threads" "$end_threads"
