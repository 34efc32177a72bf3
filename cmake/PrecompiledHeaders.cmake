# Precompiled headers: most of a unit's compile time is parsing JUCE's module headers and the
# standard library, the same for every unit. Each target compiles them once into a header of its
# own, as GCC takes a precompiled header only with the flags (optimisation level included) it was
# built with: the library at -O2, its DSP units at -O3, the tests at -O1.

# Off by default: with the units compiled in batches, each batch parses the headers once anyway, and
# loading a header of some 400 MB into every batch cost more than it saved (a cold build of the
# tests and the application on 8 cores: about 36 CPU-minutes with it, 31 without).
option(VAMBA_PRECOMPILED_HEADERS "Precompile the JUCE, standard and test framework headers" OFF)

set(VAMBA_PCH_STANDARD_HEADERS
    <algorithm> <array> <atomic> <bit> <cmath> <cstddef> <cstdint> <cstring> <functional>
    <limits> <memory> <new> <numbers> <optional> <span> <string> <string_view> <tuple>
    <type_traits> <unordered_map> <utility> <vector>)

set(VAMBA_PCH_LIBRARY_HEADERS
    ${VAMBA_PCH_STANDARD_HEADERS}
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>
    <fmt/format.h>
    <nlohmann/json.hpp>)

set(VAMBA_PCH_TEST_HEADERS
    ${VAMBA_PCH_LIBRARY_HEADERS}
    <complex> <random> <thread> <chrono>
    <gtest/gtest.h>
    <gmock/gmock.h>)

# Gives `target` its own precompiled header of `headers`.
function(vamba_precompile_headers target)
    if(VAMBA_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    endif()
endfunction()

# Lets `target` use the precompiled header of `from`, which must compile with the same flags.
function(vamba_reuse_precompiled_headers target from)
    if(VAMBA_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
