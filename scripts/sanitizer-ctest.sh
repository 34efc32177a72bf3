# Sourced by scripts/sanitize.sh and scripts/tsan.sh, whose build folder the functions run in: runs
# tests as scripts/test.sh does, but fails on a sanitizer report in any try of any test.
#
# The retry-labelled tests (tests/retry_tests.cmake) get up to three tries, as in scripts/test.sh,
# so an instrumented run that starves a timing bound does not fail on that alone. ctest counts a
# test that passes a later try as passed, which would hide a report its failed try printed: so after
# every ctest run the whole output of every try (Testing/Temporary/LastTest.log, which keeps passed
# tries and long outputs whole) is searched for the sanitizers' report headers.

# ASan and LSan "==pid==ERROR: AddressSanitizer: ..." / "ERROR: LeakSanitizer: ...", UBSan
# "file:line:column: runtime error: ...", TSan "WARNING: ThreadSanitizer: ...".
sanitizer_report='ERROR: (AddressSanitizer|LeakSanitizer)|: runtime error: |WARNING: ThreadSanitizer'

# ctest with the given arguments on a virtual display; fails when a test fails or any try of any
# test printed a sanitizer report.
sanitized_ctest() {
    local status=0
    rm -f Testing/Temporary/LastTest.log
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --output-on-failure "$@" || status=1
    if [ -f Testing/Temporary/LastTest.log ] && grep -E -- "$sanitizer_report" Testing/Temporary/LastTest.log > sanitizer-reports.log; then
        echo "FAILED: sanitizer reports in the output of ctest $* (a try that a later try passed counts too):" >&2
        cat sanitizer-reports.log >&2
        status=1
    fi
    return $status
}

# The tests the arguments select: those labelled "retry" up to three times, every other once.
sanitized_ctest_with_retries() {
    local status=0
    sanitized_ctest -LE retry "$@" || status=1
    sanitized_ctest -L retry --repeat until-pass:3 "$@" || status=1
    return $status
}
