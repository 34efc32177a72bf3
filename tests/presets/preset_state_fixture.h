#pragma once

#include <memory>

#include "core/param_values_json.h"
#include "core/state.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/preset_test_helpers.h"

namespace vamba::test
{
/** A plug-in state over a parameter-only processor, built after the message manager so the test
    thread is the message thread, in empty preset and settings folders. */
struct PresetStateTest : PresetFolders
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    ParameterOwner processor;
    std::unique_ptr<state::State> owned;

    void SetUp() override
    {
        PresetFolders::SetUp();
        owned = std::make_unique<state::State> (processor);
    }

    state::State& state() { return *owned; }

    /** Every parameter value of the tree, as the parameter-values writer gives them. */
    nlohmann::json values() { return chowdsp::ParamHolderJson::serialize_json (state().params); }
};
} // namespace vamba::test
