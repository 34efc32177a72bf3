#include "dsp/effects/arenas.h"
#include "dsp/effects/fixed_voice_effects_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace effects_chain_from_set_test
{
using vamba::dsp::ConstructionArena;
using vamba::dsp::FixedVoiceEffectsChain;
using vamba::dsp::VoiceEffect;

/** A parameter set of its own type per position, so a set out of place would not compile. */
template <int Position>
struct Knob
{
    float gain = 1.0f;
    std::vector<int>* order = nullptr;
};

/** Multiplies the block by its set's gain; notes its position when built. */
template <int Position>
class Stage final : public VoiceEffect
{
public:
    explicit Stage (Knob<Position>& knob) : gain (knob.gain) { knob.order->push_back (Position); }

    std::string_view getName() const override { return "stage"; }
    size_t prepareToPlay (double, int) override { return 0; }
    void reset() override {}

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena) override
    {
        for (int n = 0; n < block.getNumSamples(); ++n)
            block.getWritePointer (0)[n] *= gain;
    }

private:
    float gain;
};

using SixStages = FixedVoiceEffectsChain<Stage<1>, Stage<2>, Stage<3>, Stage<4>, Stage<5>, Stage<6>>;

/** A voice's effect parameters: six sets in processing order. */
struct SixKnobs
{
    Knob<1> first;
    Knob<2> second;
    Knob<3> third;
    Knob<4> fourth;
    Knob<5> fifth;
    Knob<6> sixth;
};

TEST (FixedVoiceEffectsChain, BuildsEachEffectFromItsMemberOfAVoiceSet)
{
    std::vector<int> order;
    SixKnobs knobs { { 2.0f, &order }, { 3.0f, &order }, { 5.0f, &order }, { 7.0f, &order }, { 11.0f, &order }, { 13.0f, &order } };

    ConstructionArena arena { 4096 };
    SixStages chain { arena, knobs };
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3, 4, 5, 6 }));

    float sample = 1.0f;
    float* channels[] = { &sample };
    std::vector<std::byte> scratchBytes (64);
    size_t used = 0;
    chain.processBlock (chowdsp::BufferView<float> { channels, 1, 1 }, { scratchBytes, used });
    EXPECT_EQ (sample, 2.0f * 3.0f * 5.0f * 7.0f * 11.0f * 13.0f); // every set's gain, once each
}
} // namespace effects_chain_from_set_test
