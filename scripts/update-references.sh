#!/usr/bin/env bash
# Rewrites the reference pictures in tests/references/ from the current build: runs every test that
# compares a picture with VAMBA_UPDATE_REFERENCES=1, so each writes its picture as the reference.
# Run it on purpose, after a change meant to alter how the editor looks, and look at what
# `git diff --stat tests/references` names before committing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh --target gui_tests app_tests Vamba
cd build
VAMBA_UPDATE_REFERENCES=1 xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
    ctest --output-on-failure -j "${JOBS:-$(nproc)}" -R 'Snapshot|Window\.Pictures'
