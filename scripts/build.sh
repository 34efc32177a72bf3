#!/usr/bin/env bash
# Installs what is missing, then configures (once) and builds incrementally into build/.
# JOBS sets the number of compiler runs at once (default: the number of cores; each takes up to
# about 2 GB).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/configure.sh
cmake --build build -j "${JOBS:-$(nproc)}" "$@"
