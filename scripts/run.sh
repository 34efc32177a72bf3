#!/usr/bin/env bash
# Builds the standalone application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh --target Vamba
exec build/app/Vamba "$@"
