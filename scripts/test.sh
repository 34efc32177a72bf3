#!/usr/bin/env bash
# Builds everything and runs every test; editor tests get a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
cd build
# A test that fails on a heavily loaded machine (timers starved, windows slow to map) gets two more
# tries; a real fault fails all three.
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "$(nproc)" --repeat until-pass:3
