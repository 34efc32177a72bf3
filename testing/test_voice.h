/*
 * Builds a miniature drum voice and effect chain for tests. TestVoice rings a one-pole filter over
 * its block on a TestVoiceParams set and, when given a TestChainState, places a TestChain that
 * scales each block. Neither keeps its own settings or counters: both read and write state structs
 * the test owns. So a test sets scratch needs, gain, feedback, floor or poison before rendering,
 * then reads back how many prepare, reset, clear, block and inactive calls arrived. A waveform
 * copy is built on the same params, model state and chain state, so its calls count in the same
 * place.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "dsp/effects/voice_effect.h"
#include "dsp/params/voice_mixer_params.h"
#include "dsp/voices/drum_voice.h"
#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::test
{
// Every test parameter gets the same version hint, 10000, so ids differ only by their string.
inline juce::ParameterID testParamId (const char* id) { return juce::ParameterID { id, 10000 }; }

/** A voice parameter set in miniature: a choice and a switch among six float parameters
    (so the humanised selection must skip them), then the mixer strip. */
struct TestVoiceParams : chowdsp::ParamHolder
{
    TestVoiceParams() : chowdsp::ParamHolder (nullptr, "test voice")
    {
        add (mode, level, toggle, decay, tone, width, spread, extra);
        add (mixer);
    }

    chowdsp::OptionalPointer<chowdsp::ChoiceParameter> mode { testParamId ("test_mode"), "test mode", juce::StringArray { "a", "b" }, 0 };
    chowdsp::OptionalPointer<vamba::PercentParameter> level { testParamId ("test_level"), "test level", 0.5f };
    chowdsp::OptionalPointer<chowdsp::BoolParameter> toggle { testParamId ("test_toggle"), "test toggle", false };
    chowdsp::OptionalPointer<vamba::PercentParameter> decay { testParamId ("test_decay"), "test decay", 0.5f };
    chowdsp::OptionalPointer<vamba::PercentParameter> tone { testParamId ("test_tone"), "test tone", 0.5f };
    chowdsp::OptionalPointer<vamba::PercentParameter> width { testParamId ("test_width"), "test width", 0.5f };
    chowdsp::OptionalPointer<vamba::PercentParameter> spread { testParamId ("test_spread"), "test spread", 0.5f };
    chowdsp::OptionalPointer<vamba::PercentParameter> extra { testParamId ("test_extra"), "test extra", 0.5f };
    dsp::VoiceMixerParams mixer { this, chowdsp::StringLiteral { "test_mixer_" }, chowdsp::StringLiteral { "test" } };
};

/** What the test chain does and what it saw. */
struct TestChainState
{
    // Bytes the chain states from prepareToPlay and then asks of the scratch arena in each block;
    // 0 skips the allocation.
    size_t scratchNeed = 0;
    float gain = 1.0f;
    dsp::VoiceEffect::MainParams mainParams {};

    int prepares = 0, resets = 0, blocks = 0, inactive = 0;
    // Sticky: once any block's allocation returns null it stays false, so one check after many
    // blocks covers all of them.
    bool gotScratch = true;
};

/** A one-stage stand-in for a voice's effect chain: scales the block, takes its stated scratch. */
class TestChain final : public dsp::VoiceEffect
{
public:
    // Holds only a reference to the state, which must outlive the chain.
    TestChain (chowdsp::ArenaAllocator<std::vector<std::byte>>&, TestChainState& chainState) : state (chainState) {}

    std::string_view getName() const override { return "test chain"; }

    size_t prepareToPlay (double, int) override
    {
        ++state.prepares;
        return state.scratchNeed;
    }

    void reset() override { ++state.resets; }

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        ++state.blocks;
        // Allocates 16-byte aligned and ANDs the result into gotScratch, so an earlier failure is
        // never overwritten by a later success.
        if (state.scratchNeed > 0)
            state.gotScratch = state.gotScratch && scratch.allocate_bytes (state.scratchNeed, 16) != nullptr;
        // Scales every channel in place, e.g. gain 0.5 turns a sample of 0.8 into 0.4.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < block.getNumSamples(); ++n)
                block.getWritePointer (ch)[n] *= state.gain;
    }

    void updateParametersInactive() override { ++state.inactive; }

    MainParams getParams() const override { return state.mainParams; }

private:
    TestChainState& state;
};

/** What the test model does and what it saw. */
struct TestModelState
{
    size_t scratchNeed = 0;
    /** y[n] = x[n] + feedback y[n-1]: 0 makes the pulse the whole sound. */
    float feedback = 0.0f;
    /** Added to every rendered sample, to hold the voice above a threshold. */
    float floor = 0.0f;
    /** When set, written into sample `poisonAt` of the next `poisonBlocks` rendered blocks. */
    float poison = 0.0f;
    int poisonAt = 0;
    int poisonBlocks = 0;

    int prepares = 0, resets = 0, clears = 0, blocks = 0, inactiveCalls = 0, lastInactiveSamples = -1;
    bool gotScratch = true;
};

/** A tiny drum model: a one-pole ring driven by the pulses, on a `TestVoiceParams` set. */
class TestVoice : public dsp::DrumVoice
{
public:
    // The chain is placed only when chainState is non-null; otherwise the base gets nullptr and
    // the voice runs with no effect chain.
    TestVoice (TestVoiceParams& voiceParams, TestModelState& modelState, TestChainState* chainState, ConstructionArena* arena)
        : DrumVoice (voiceParams.mixer, chainState != nullptr ? placeEffectsChain<TestChain> (arena, *chainState) : nullptr),
          params (voiceParams),
          model (modelState),
          chain (chainState)
    {
    }

    std::string_view getName() const override { return "test"; }

    void clearState() override
    {
        ++model.clears;
        memory = 0.0f;
    }

    VoiceParameters getVoiceParameters() const override { return getVoiceParams (params); }

    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override
    {
        return placeWaveformCopy<TestVoice> (voiceArena, params, model, chain, constructionArena);
    }

    // Clears the ring so it starts silent, and returns the model's scratchNeed as the voice's
    // stated need.
    size_t prepare (double, int) override
    {
        ++model.prepares;
        memory = 0.0f;
        return model.scratchNeed;
    }

    void resetVoice() override
    {
        ++model.resets;
        memory = 0.0f;
    }

    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        ++model.blocks;
        if (model.scratchNeed > 0)
            model.gotScratch = model.gotScratch && scratch.allocate_bytes (model.scratchNeed, 16) != nullptr;

        // Only channel 0 is rendered; any other channel keeps what it held.
        auto* data = block.getWritePointer (0);
        for (int n = 0; n < block.getNumSamples(); ++n)
        {
            // With feedback 0.5 and a pulse of 1 followed by zeros, memory runs 1, 0.5, 0.25. The
            // floor is added only to the output, so it never feeds back into the ring.
            memory = data[n] + model.feedback * memory;
            data[n] = memory + model.floor;
        }

        // A block no longer than poisonAt is skipped without using up a poison block. With
        // poisonAt 10, an 8-sample block leaves poisonBlocks as it was.
        if (model.poisonBlocks > 0 && model.poisonAt < block.getNumSamples())
        {
            data[model.poisonAt] = model.poison;
            --model.poisonBlocks;
        }
    }

    // Records only the call count and the last sample count; the ring's memory is left untouched.
    void updateParametersInactive (int numSamples, ScratchArena) override
    {
        ++model.inactiveCalls;
        model.lastInactiveSamples = numSamples;
    }

    TestVoiceParams& params;
    TestModelState& model;
    TestChainState* chain;
    // The last ring value before the floor is added; clearState, prepare and resetVoice each set
    // it back to 0.
    float memory = 0.0f;
};
} // namespace vamba::test
