#include "presets/preset_loader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "platform/log.h"
#include "core/param_values_json.h"
#include "core/scoped_param_save.h"
#include "platform/version.h"
#include "framework/scoped_flag.h"

namespace vamba::presets
{
namespace
{
    /** Calls `fn` with the eighteen voice parameter sets in vamba::Voice order. */
    template <typename Fn>
    void with_voice_sets (state::ParamsState& params, Fn&& fn)
    {
        auto& v = params.drum_voices;
        fn (v.kick_a, v.kick_b, v.snare_a, v.snare_b, v.hat_a, v.hat_b, v.hat_open, v.tom_low, v.tom_high,
            v.clap, v.rim, v.conga_low, v.conga_high, v.ride, v.tonal, v.cowbell, v.block, v.crash);
    }

    /** Hands `keep` the parameters a preset never changes: they belong to the session (levels,
        routing, groove), not to the sound of the kit. Each item is a float or choice parameter
        pointer or a whole ducking group. */
    template <typename Keep>
    void for_each_kept (state::ParamsState& params, Keep&& keep)
    {
        keep (params.mixer.master_gain.get());
        keep (params.mixer.duck_release.get());
        keep (params.drum_voices.velocity_mode.get());
        keep (params.drum_voices.velocity_low_trigger.get());
        keep (params.swing.amount.get());
        keep (params.swing.rhythm.get());
        with_voice_sets (params,
                         [&keep] (auto&... voices)
                         {
                             ((keep (voices.mixer.bus.get()), keep (static_cast<chowdsp::ParamHolder&> (voices.mixer.duck))), ...);
                         });
    }

    /** Records the kept parameters; puts back whatever of them changes while it lives. */
    void record_kept (std::optional<state::Scoped_Param_Save>& guard, state::ParamsState& params)
    {
        with_voice_sets (params,
                         [&] (auto&... voices)
                         {
                             guard.emplace (params.mixer.master_gain.get(),
                                            params.mixer.duck_release.get(),
                                            params.drum_voices.velocity_mode.get(),
                                            params.drum_voices.velocity_low_trigger.get(),
                                            params.swing.amount.get(),
                                            params.swing.rhythm.get(),
                                            voices.mixer.bus.get()...,
                                            static_cast<chowdsp::ParamHolder&> (voices.mixer.duck)...);
                         });
    }

    /** The stored form of a parameter's current value, as the parameter-values writer writes it. */
    template <typename Param>
    nlohmann::json current_value_of (const Param& param)
    {
        if constexpr (std::is_base_of_v<chowdsp::FloatParameter, Param>)
            return static_cast<double> (param.get());
        else if constexpr (std::is_base_of_v<chowdsp::ChoiceParameter, Param>)
            return param.getIndex();
        else
            return param.get();
    }

    /** "state" with every kept parameter's current value in place of the preset's, so the reader
        finds nothing to change there and never sets them, not even for a moment. */
    nlohmann::json values_without_kept (const nlohmann::json& values, state::ParamsState& params)
    {
        auto result = values;
        const auto put = [&result] (const auto& param) { result[param.paramID.toStdString()] = current_value_of (param); };
        for_each_kept (params,
                       [&put] (auto&& item)
                       {
                           using Item = std::remove_cvref_t<decltype (item)>;
                           if constexpr (std::is_pointer_v<Item>)
                           {
                               if (item != nullptr)
                                   put (*item);
                           }
                           else
                           {
                               item.doForAllParameters ([&put] (const auto& param, size_t) { put (param); });
                           }
                       });
        return result;
    }

    /** Throws the JSON library's error (as the parameter reader would) for any value the reader
        would refuse, before the reader sets anything. */
    void check_parameter_values (const nlohmann::json& values, const chowdsp::ParamHolder& params)
    {
        if (! values.is_object())
            (void) values.at (std::string {}); // the library's type error for a non-object

        params.doForAllParameters (
            [&values] (const auto& param, size_t)
            {
                using Param = std::remove_cvref_t<decltype (param)>;
                const auto member = values.find (param.paramID.toStdString());
                if (member == values.end())
                    return;
                if constexpr (std::is_same_v<Param, chowdsp::BoolParameter>)
                    (void) member->template get<bool>();
                else if (! member->is_boolean())
                    (void) member->template get<double>();
            });
    }

    /** An unsigned 32-bit number (or a boolean); anything else, negative, fractional or too large
        numbers included, is refused rather than wrapped into bits nobody set. */
    uint32_t pitch_bits_of (const nlohmann::json& document)
    {
        const auto member = document.find (presetVoicePitchStateTag);
        if (member == document.end())
            return 0;

        const auto& j = *member;
        if (j.is_boolean())
            return j.get<bool>() ? 1u : 0u;

        const auto value = j.get<double>(); // the type error for anything but a number
        if (j.is_number_unsigned() && j.get<uint64_t>() <= std::numeric_limits<uint32_t>::max())
            return static_cast<uint32_t> (j.get<uint64_t>());
        if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() <= (int64_t) std::numeric_limits<uint32_t>::max())
            return static_cast<uint32_t> (j.get<int64_t>());
        if (j.is_number_float() && value >= 0.0 && value <= (double) std::numeric_limits<uint32_t>::max() && std::trunc (value) == value)
            return static_cast<uint32_t> (value);
        throw std::out_of_range ("voice_pitch_state out of range: " + j.dump());
    }

    /** Everything the load takes from the document, checked before any of it is applied. */
    struct CheckedPreset
    {
        chowdsp::Version version;
        uint32_t pitchBits = 0;
        std::string name;
    };

    CheckedPreset check_document (const nlohmann::json& document, const chowdsp::ParamHolder& params)
    {
        CheckedPreset checked;
        checked.version = chowdsp::Version { document.value ("version", std::string {}) };
        check_parameter_values (document.at (presetStateTag), params);
        checked.pitchBits = pitch_bits_of (document);
        checked.name = document.value (presetNameTag, std::string { "---" });
        return checked;
    }
} // namespace

bool loadPreset (state::State& state, const nlohmann::json& document)
{
    auto& nonParams = state.nonParams;
    const chowdsp::ScopedFlag loading { nonParams.is_loading };

    try
    {
        const auto checked = check_document (document, state.params);

        // Kept parameters are not set by the reader at all; the guard only puts back what the
        // version upgrade might change among them.
        std::optional<state::Scoped_Param_Save> keep;
        record_kept (keep, state.params);

        chowdsp::ParamHolderJson::deserialize_json (values_without_kept (document.at (presetStateTag), state.params), state.params);
        state.params.applyVersionStreaming (checked.version);
        state.getParameterListeners().updateBroadcastersFromMessageThread();

        nonParams.preset_state.set (document);
        nonParams.voice_pitch_states.set (checked.pitchBits);
        nonParams.voice_preset_states.set ({});
        nonParams.preset_dirty_state.set (false);

        chowdsp::log ("Successfully loaded preset: {}", checked.name);
        return true;
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Unable to load preset: {}", e.what());
    }
    catch (...)
    {
        chowdsp::log ("Unable to load preset: unknown exception");
    }
    return false;
}

bool loadPreset (state::State& state, const juce::File& file)
{
    try
    {
        // Only a regular file of a preset's size is read: a FIFO, a device or a runaway file would
        // block the caller, never end or fill memory.
        const auto document = chowdsp::JSONUtils::fromFile (file, file_limits::preset_bytes);
        return loadPreset (state, document);
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Unable to load preset file {}: {}", file.getFullPathName(), e.what());
    }
    catch (...)
    {
        chowdsp::log ("Unable to load preset file {}: unknown exception", file.getFullPathName());
    }
    return false;
}
} // namespace vamba::presets
