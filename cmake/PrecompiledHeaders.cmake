# One precompiled header of the JUCE modules, the JSON and logging libraries and the commonly used
# standard headers. The library builds it once; the application, every test executable and the
# benchmarks reuse it, so JUCE's headers are parsed once per build instead of once per file.
#
# Angle-bracket entries only: the generated header then reads the same in every build folder, so a
# compiler cache shares the header and everything compiled against it between clean clones.
set(VAMBA_PRECOMPILED_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>
    <juce_dsp/juce_dsp.h>
    <nlohmann/json.hpp>
    <fmt/format.h>
    <spdlog/logger.h>
    <algorithm>
    <array>
    <atomic>
    <cmath>
    <cstddef>
    <cstdint>
    <cstdlib>
    <cstring>
    <functional>
    <limits>
    <memory>
    <mutex>
    <optional>
    <span>
    <string>
    <string_view>
    <type_traits>
    <utility>
    <vector>)

# A target compiled with the library's flags takes the library's precompiled header.
function(vamba_reuse_precompiled_headers target)
    target_precompile_headers(${target} REUSE_FROM vamba)
endfunction()
