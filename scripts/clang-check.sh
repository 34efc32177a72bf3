#!/usr/bin/env bash
# Checks that every test unit compiles with clang as well: the ThreadSanitizer build
# (scripts/tsan.sh) compiles the tests with clang 14, which rejects some code GCC takes (a lambda
# that captures a structured binding), and nothing else does. Runs `clang++-14 -fsyntax-only` on
# each test unit with its command from the configured folder's compile_commands.json (default
# build/), in parallel, and fails naming every unit clang rejects. Needs no build outputs, so it
# runs beside the build. JOBS sets the parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
jobs=${JOBS:-$(nproc)}
commands="$build/compile_commands.json"
if [ ! -f "$commands" ]; then
    echo "clang-check: $commands is missing: configure $build first" >&2
    exit 1
fi

work="$build/clang-check"
rm -rf "$work"
mkdir -p "$work/units"

# The test units (the batches and the files compiled alone), each as its folder and its command,
# that command ending in "-o <object> -c <source>".
mapfile -d '' -t entries < <(jq -j '.[] | select(.file | contains("/tests/")) | .directory, "\u0000", .command, "\u0000"' "$commands")
count=$((${#entries[@]} / 2))
if [ "$count" = 0 ]; then
    echo "clang-check: $commands lists no test unit" >&2
    exit 1
fi

# Most units share one set of flags: parsing JUCE's and the test framework's headers once into a
# precompiled header for them, with the templates those headers use already instantiated, takes
# more than half off the check's time. The rest parse their own.
flags_of() {
    local flags=${1#* } # without the compiler
    echo "${flags% -o * -c *}"
}
shared_flags=$(for ((i = 1; i < ${#entries[@]}; i += 2)); do flags_of "${entries[i]}"; done | sort | uniq -c | sort -rn | sed -n '1s/^ *[0-9]* //p')

# Each unit's job is a small script that runs its check; the units that share those flags read
# the precompiled header.
plain_units=() pch_units=() sources=()
for ((n = 0; n < count; ++n)); do
    dir=${entries[2 * n]} command=${entries[2 * n + 1]}
    sources+=("${command##* -c }")
    unit="$work/units/$n.sh"
    if [ "$(flags_of "$command")" = "$shared_flags" ]; then
        printf 'cd %q && exec clang++-14 %s -fsyntax-only -include-pch %q\n' "$dir" "${command#* }" "$work/tests.pch" > "$unit"
        pch_units+=("$unit")
    else
        printf 'cd %q && exec clang++-14 %s -fsyntax-only\n' "$dir" "${command#* }" > "$unit"
        plain_units+=("$unit")
    fi
done

# One unit: its diagnostics go to a file of its own; a rejected unit leaves a mark.
check() { [ $# = 0 ] || printf '%s\0' "$@" | xargs -0 -r -n1 -P "$jobs" sh -c 'bash "$1" > "${1%.sh}.log" 2>&1 || touch "${1%.sh}.failed"' check; }

# The precompiled header is built while the units that do without it are checked.
(cd "$build" && eval "exec clang++-14 $shared_flags -fpch-instantiate-templates -x c++-header $(printf %q "$build/tests/test_headers.h") -o $(printf %q "$work/tests.pch")") > "$work/pch.log" 2>&1 &
pch_job=$!
check "${plain_units[@]}"
if ! wait "$pch_job"; then
    cat "$work/pch.log" >&2
    echo "clang-check: clang++-14 could not compile the tests' shared headers ($build/tests/test_headers.h)" >&2
    exit 1
fi
check "${pch_units[@]}"

failed=0
for ((n = 0; n < count; ++n)); do
    [ -f "$work/units/$n.failed" ] || continue
    failed=$((failed + 1))
    echo "--- ${sources[n]}" >&2
    cat "$work/units/$n.log" >&2
done
if [ "$failed" != 0 ]; then
    echo "clang-check: $failed of $count test units do not compile with clang++-14 (errors above); scripts/tsan.sh builds the tests with it" >&2
    exit 1
fi
echo "clang-check: all $count test units compile with clang++-14"
