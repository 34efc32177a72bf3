#!/usr/bin/env bash
# Builds everything and runs every test once; editor tests get a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
cd build
# -noreset: the display outlives its clients, so the window manager's atoms the tests create stay and
# no test's connection is cut by a server reset between two others.
run() { xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --output-on-failure "$@"; }
# Every test but those labelled "retry" runs once: a failure is a failure.
status=0
run -j "$(nproc)" -LE retry || status=$?
# Tests that start the real application or a JACK server, or wait on timers (tests/retry_tests.cmake),
# get two more tries: a loaded machine can starve them; a real fault fails all three.
run -j "$(nproc)" -L retry --repeat until-pass:3 || status=$?
exit $status
