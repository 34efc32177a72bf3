#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan/ with Debian's clang, whose ThreadSanitizer
# understands the fences of the lock-free queues, and runs the tests where threads meet: the
# processor (instrument), the logger and its maintenance thread (core), the editor and the waveform
# thread (gui) and the mixer (the mixer suites of dsp). ALL=1 runs every test instead, as
# scripts/test.sh does: the retry-labelled ones up to three times, every other once. A race report
# fails its test (ThreadSanitizer's exit code), and a report in any try (one that a later try
# passed too) makes the script exit non-zero (scripts/sanitizer-ctest.sh).
# JOBS sets the parallelism of the build and of ctest (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# Its compiler comes with the rest (scripts/clang-check.sh needs it too); ThreadSanitizer's runtime
# is added.
bash scripts/deps.sh libclang-rt-14-dev

# Instrumented code runs several times slower: each test gets a longer time limit, set again on a
# folder configured before it was raised.
timeout=1200
grep -qx "VAMBA_TEST_TIMEOUT:STRING=$timeout" build-tsan/CMakeCache.txt 2>/dev/null ||
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVAMBA_TSAN=ON -DVAMBA_TEST_TIMEOUT=$timeout

if [ "${ALL:-0}" = 1 ]; then
    cmake --build build-tsan --target vamba_tests -j "$jobs"
else
    cmake --build build-tsan --target core_tests instrument_tests gui_tests dsp_tests -j "$jobs"
fi

# Every report is printed and makes the test's process exit with 66. The suppressions name only
# code that is not this project's, each with its reason (scripts/tsan.supp).
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp second_deadlock_stack=1 exitcode=66"

source scripts/sanitizer-ctest.sh
cd build-tsan
if [ "${ALL:-0}" = 1 ]; then
    sanitized_ctest_with_retries -j "$jobs"
else
    # Folder labels select no retry-labelled test (those carry "retry" alone): each runs once.
    status=0
    sanitized_ctest -j "$jobs" -L '^(core|instrument|gui)$' || status=1
    sanitized_ctest -j "$jobs" -L '^dsp$' -R '^(Mixer|MixerTimbre|MasterLevelGain|OutputStage|OutputStageFixture|OutputMeter|MeterFixture|OutputBusLayout|VoiceSend|VoiceSendTimbre|SendEffectsRack|PanGains|IsSilent)\.' || status=1
    exit $status
fi
