/*
 * Decides whether a parameter still holds what the loaded preset stores for it, and wires that
 * check to every parameter's change signal. stored_value reads the document in place and separates
 * two cases. An absent member (null) is compared against the default, while an unreadable document
 * (readable false) counts as a mismatch. Each parameter kind has its own matches overload: floats
 * compare normalised values, choices compare indices and booleans compare states.
 */
#include "presets/unsaved_changes.h"

#include <cmath>

#include "platform/float_equality.h"
#include "presets/preset_loader.h"

namespace vamba::presets
{
namespace
{
    /** The loaded preset's stored value for an identifier: null when absent, nothing when the
        document or its "state" is not an object. */
    const nlohmann::json* stored_value (const nlohmann::json& preset, const juce::String& id, bool& readable)
    {
        // Starts false so that each early return reports the document as unreadable.
        readable = false;
        if (! preset.is_object())
            return nullptr;
        const auto values = preset.find (presetStateTag);
        if (values == preset.end() || ! values->is_object())
            return nullptr;

        readable = true;
        const auto member = values->find (id.toStdString());
        // Any present member, even a JSON null, yields a pointer; only a missing member yields
        // nullptr and falls back to the default.
        return member == values->end() ? nullptr : &*member;
    }

    bool number_or_bool (const nlohmann::json& j, double& out)
    {
        // Booleans count as 1 and 0, so a float or choice stored as true or false still compares.
        if (j.is_boolean())
            out = j.get<bool>() ? 1.0 : 0.0;
        else if (j.is_number())
            out = j.get<double>();
        else
            return false;
        return true;
    }

    /** Normalised default; public only on the base class for choices and bools. */
    float default_of (const juce::AudioProcessorParameter& param) { return param.getDefaultValue(); }

    bool matches (const chowdsp::FloatParameter& param, const nlohmann::json* stored)
    {
        auto storedNormalised = default_of (param);
        if (stored != nullptr)
        {
            double value = 0.0;
            if (! number_or_bool (*stored, value))
                return false;
            // Both sides go through convertTo0to1, so the comparison happens on the same 0..1
            // scale whatever the parameter's range.
            storedNormalised = param.convertTo0to1 ((float) value);
        }
        return floats_equal (storedNormalised, param.convertTo0to1 (param.get()));
    }

    bool matches (const chowdsp::ChoiceParameter& param, const nlohmann::json* stored)
    {
        auto storedIndex = juce::roundToInt (param.convertFrom0to1 (default_of (param)));
        if (stored != nullptr)
        {
            double value = 0.0;
            // NaN and infinity are refused before the cast below, since converting them to int is
            // undefined.
            if (! number_or_bool (*stored, value) || ! std::isfinite (value))
                return false;
            // The clamp keeps the cast within int range, and the cast truncates: 3.7 becomes 3,
            // and 5e12 becomes 1000000000, which no real index equals.
            storedIndex = (int) juce::jlimit (-1.0e9, 1.0e9, value);
        }
        return storedIndex == param.getIndex();
    }

    bool matches (const chowdsp::BoolParameter& param, const nlohmann::json* stored)
    {
        auto storedState = default_of (param) > 0.5f;
        if (stored != nullptr)
        {
            // Only a JSON boolean is accepted here, unlike the float and choice cases, which also
            // take numbers.
            if (! stored->is_boolean())
                return false;
            storedState = stored->get<bool>();
        }
        return storedState == param.get();
    }

    template <typename Param>
    bool param_matches (const state::State& state, const Param& param)
    {
        bool readable = false;
        // Looked up in place: a copy of the loaded document on every change would cost as much as
        // the document is large.
        const auto* stored = stored_value (state.nonParams.preset_state.view(), param.paramID, readable);
        return readable && matches (param, stored);
    }
} // namespace

bool matches_loaded_preset (const state::State& state, const juce::AudioProcessorParameter& param)
{
    // Any parameter that is not one of these three kinds answers false.
    if (const auto* f = dynamic_cast<const chowdsp::FloatParameter*> (&param))
        return param_matches (state, *f);
    if (const auto* c = dynamic_cast<const chowdsp::ChoiceParameter*> (&param))
        return param_matches (state, *c);
    if (const auto* b = dynamic_cast<const chowdsp::BoolParameter*> (&param))
        return param_matches (state, *b);
    return false;
}

void install_unsaved_changes_listeners (state::State& state)
{
    auto& listeners = state.getParameterListeners();
    state.params.doForAllParameters (
        [&state, &listeners] (auto& param, size_t)
        {
            auto connection = listeners.connectParameterListener (
                param,
                chowdsp::BroadcastThread::Message,
                [&state, &param]
                {
                    auto& nonParams = state.nonParams;
                    // Skipping while loading keeps the preset's own value changes from marking it
                    // dirty. Once the flag is set, nothing here clears it, so further checks are
                    // skipped.
                    if (nonParams.is_loading || nonParams.preset_dirty_state.get())
                        return;
                    if (! param_matches (state, param))
                        nonParams.preset_dirty_state.set (true);
                });
            // Kept connections live in the state's listener_connections, so they end together with
            // the state.
            if (connection.is_connected())
                state.nonParams.listener_connections.append (std::move (connection));
        });
}
} // namespace vamba::presets
