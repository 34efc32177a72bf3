#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (and its leak checker) and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs every test, as scripts/test.sh does: the retry-labelled ones up to three
# times, every other once. Any finding fails its test, and a report in any try (one that a later
# try passed too) makes the script exit non-zero (scripts/sanitizer-ctest.sh).
# JOBS sets the parallelism of the build and of ctest (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

bash scripts/deps.sh

# Instrumented code runs several times slower: each test gets a longer time limit, set again on a
# folder configured before it was raised.
timeout=1200
grep -qx "VAMBA_TEST_TIMEOUT:STRING=$timeout" build-sanitize/CMakeCache.txt 2>/dev/null ||
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVAMBA_SANITIZE=ON \
        -DVAMBA_TEST_TIMEOUT=$timeout
cmake --build build-sanitize --target vamba_tests -j "$jobs"

# The first error ends the test's process with a stack; leaks are checked when each process exits.
# No suppressions: JUCE's code runs clean too.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:report_error_type=1

source scripts/sanitizer-ctest.sh
cd build-sanitize
sanitized_ctest_with_retries -j "$jobs"
