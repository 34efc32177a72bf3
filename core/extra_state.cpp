#include "core/extra_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/folders.h"

namespace vamba::state
{
namespace
{
    std::array<std::string, num_voices> initVoicePresets()
    {
        std::array<std::string, num_voices> names;
        names.fill ("init");
        return names;
    }
} // namespace

void EditorSizeValue::deserialize_json (const nlohmann::json& j)
{
    if (! j.is_number())
    {
        chowdsp::StateValue<double>::deserialize_json (j); // the type error
        return;
    }

    set (brought_into_range (j.get<double>()));
}

double EditorSizeValue::brought_into_range (double size) noexcept
{
    return std::isfinite (size) ? std::clamp (size, minimum, maximum) : default_size;
}

void EditVoiceValue::deserialize_json (const nlohmann::json& j)
{
    if (! j.is_number())
    {
        chowdsp::StateValue<Voice>::deserialize_json (j); // the type error
        return;
    }

    // Clamped here, before the enumeration's own reading, which would wrap large integers into range.
    constexpr auto last = (double) (num_voices - 1);
    const auto index = j.is_number_unsigned() ? (double) std::min (j.get<uint64_t>(), (uint64_t) num_voices)
                     : j.is_number_integer()  ? (double) std::clamp (j.get<int64_t>(), (int64_t) -1, (int64_t) num_voices)
                                              : std::trunc (j.get<double>());
    if (std::isnan (index))
    {
        set (defaultValue);
        return;
    }
    set (static_cast<Voice> ((int) std::clamp (index, 0.0, last)));
}

ExtraState::ExtraState()
    : voice_preset_states ("voice_preset_states", initVoicePresets())
{
    addStateValues ({ &editor_size, &edit_voice, &voice_pitch_states, &preset_state, &preset_packs_state, &preset_dirty_state, &voice_preset_states });
}

ExtraState::~ExtraState() = default;

PresetStateValue::PresetStateValue()
    : chowdsp::StateValue<nlohmann::json> ("preset_state", ExtraState::readInitialPreset()),
      initialPreset (defaultValue)
{
}

void PresetStateValue::reset()
{
    if (initialPreset.is_null())
        initialPreset = ExtraState::readInitialPreset();
    set (initialPreset);
}

nlohmann::json ExtraState::readInitialPreset()
{
    try
    {
        // Only a regular file of a preset's size: a FIFO or a link to a device in its place would
        // block or never end while the processor is built.
        const auto file = vamba::constants::getSettingsFolderPath().getChildFile ("INIT.orvelo");
        return chowdsp::JSONUtils::fromFile (file, vamba::file_limits::preset_bytes);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace vamba::state
