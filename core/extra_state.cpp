#include "core/extra_state.h"

#include <cmath>
#include <stdexcept>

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
    if (j.is_number())
    {
        const auto size = j.get<double>();
        if (! std::isfinite (size) || size < minimum || size > maximum)
            throw std::out_of_range ("editor_size out of range: " + j.dump());
    }
    chowdsp::StateValue<double>::deserialize_json (j); // the type error for anything but a number
}

void EditVoiceValue::deserialize_json (const nlohmann::json& j)
{
    // Checked before the enumeration's own reading, which would wrap large integers into range.
    const auto inRange = [] (double v) { return std::isfinite (v) && std::trunc (v) >= 0.0 && std::trunc (v) < (double) num_voices; };
    if (j.is_number_unsigned() ? j.get<uint64_t>() >= num_voices
        : j.is_number_integer() ? (j.get<int64_t>() < 0 || j.get<int64_t>() >= (int64_t) num_voices)
        : j.is_number_float()   ? ! inRange (j.get<double>())
                                : false)
        throw std::out_of_range ("edit_voice out of range: " + j.dump());

    chowdsp::StateValue<Voice>::deserialize_json (j);
}

ExtraState::ExtraState()
    : preset_state ("preset_state", readInitialPreset()),
      voice_preset_states ("voice_preset_states", initVoicePresets())
{
    addStateValues ({ &editor_size, &edit_voice, &voice_pitch_states, &preset_state, &preset_packs_state, &preset_dirty_state, &voice_preset_states });
}

ExtraState::~ExtraState() = default;

nlohmann::json ExtraState::readInitialPreset()
{
    try
    {
        const auto file = vamba::constants::getSettingsFolderPath().getChildFile ("INIT.orvelo");
        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return nullptr;
        return chowdsp::JSONUtils::fromInputStream (stream);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace vamba::state
