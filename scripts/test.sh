#!/usr/bin/env bash
# Builds everything and runs every test once; editor tests get a virtual display. Beside the build,
# clang checks that the test units compile with it too (scripts/clang-check.sh): a unit it rejects
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/configure.sh
bash scripts/clang-check.sh build > build/clang-check.log 2>&1 &
check=$!
build_status=0
bash scripts/build.sh || build_status=$?
check_status=0
wait "$check" || check_status=$?
cat build/clang-check.log
[ "$build_status" = 0 ] || exit "$build_status"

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
if [ "$check_status" != 0 ]; then
    echo "FAILED: clang++-14 rejects test code that GCC compiled (scripts/clang-check.sh; its errors are printed after the build)" >&2
    status=1
fi
exit $status
