#!/usr/bin/env bash
# Installs what is missing and configures build/: once, then again only when a CMake file has
# changed (ninja's own rule), so its compile commands match the sources before a build starts.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
if [ -f build/build.ninja ]; then
    ninja -C build build.ninja > /dev/null
else
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
