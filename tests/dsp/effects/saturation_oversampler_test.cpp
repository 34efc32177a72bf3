#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/effects/saturation_oversampler.h"
#include "testing/test_signals.h"

namespace saturation_oversampler_test
{
using vamba::test::noise;
using vamba::dsp::SaturationOversampler;
using JuceOversampling = juce::dsp::Oversampling<float>;

constexpr int maxBlock = 256;

/** The oversampler the saturation stood on: one channel, two times, half-band polyphase IIR,
    maximum quality, no integer latency. */
struct JuceReference
{
    JuceReference() { oversampling.initProcessing ((size_t) maxBlock); }

    JuceOversampling oversampling { 1, 1, JuceOversampling::filterHalfBandPolyphaseIIR, true, false };
};

bool sameSample (float a, float b)
{
    return (std::isnan (a) && std::isnan (b)) || a == b;
}

/** Runs `input` through both in blocks of the given lengths; between up and down both
    oversampled blocks get the same treatment (a soft curve), as the saturation's model would. */
void expectSameSamples (const std::vector<float>& input, const std::vector<int>& blockLengths)
{
    JuceReference reference;
    SaturationOversampler own;
    own.prepare (maxBlock);

    std::vector<float> expected (input.size()), actual (input.size());
    size_t start = 0;
    for (size_t b = 0; start < input.size(); ++b)
    {
        const auto length = (size_t) std::min<size_t> ((size_t) blockLengths[b % blockLengths.size()], input.size() - start);

        const float* in[] = { input.data() + start };
        auto up = reference.oversampling.processSamplesUp (juce::dsp::AudioBlock<const float> (in, 1, length));
        auto* ownUp = own.up (input.data() + start, (int) length);
        for (size_t i = 0; i < 2 * length; ++i)
        {
            ASSERT_TRUE (sameSample (ownUp[i], up.getSample (0, (int) i))) << "up, block " << b << ", sample " << i;
            const auto shaped = std::tanh (2.0f * ownUp[i]);
            ownUp[i] = shaped;
            up.setSample (0, (int) i, shaped);
        }

        float* out[] = { expected.data() + start };
        juce::dsp::AudioBlock<float> outBlock (out, 1, length);
        reference.oversampling.processSamplesDown (outBlock);
        own.down (actual.data() + start, (int) length);
        for (size_t i = 0; i < length; ++i)
            ASSERT_TRUE (sameSample (actual[start + i], expected[start + i])) << "down, block " << b << ", sample " << i;

        start += length;
    }
}

TEST (SaturationOversampler, MatchesJucesPolyphaseOversamplingSampleForSample)
{
    // Loud noise, then silence long enough for the states to fall below the flush threshold,
    // then a whisper, in blocks of uneven lengths.
    auto input = noise (6000, 1.5f, 1);
    input.resize (12000, 0.0f);
    const auto whisper = noise (3000, 1.0e-6f, 2);
    input.insert (input.end(), whisper.begin(), whisper.end());

    const std::vector<std::vector<int>> blockings = { { 256 }, { 1, 7, 64, 255, 33 }, { 100, 3 } };
    for (const auto& lengths : blockings)
        expectSameSamples (input, lengths);
}

TEST (SaturationOversampler, AnUndefinedInputIsReportedAndFlushedLikeJuces)
{
    auto input = noise (1024, 0.5f, 3);
    input[300] = std::numeric_limits<float>::quiet_NaN();
    input[700] = std::numeric_limits<float>::infinity();
    expectSameSamples (input, { 128 });

    SaturationOversampler own;
    own.prepare (maxBlock);
    struct Case
    {
        size_t start;
        bool finite;
    };
    // Blocks of 128: the undefined samples lie in the third and the sixth.
    constexpr Case cases[] = { { 0, true }, { 128, true }, { 256, false }, { 384, true }, { 512, true }, { 640, false }, { 768, true } };
    std::vector<float> output (128);
    for (auto [start, finite] : cases)
    {
        own.up (input.data() + start, 128);
        own.down (output.data(), 128);
        EXPECT_EQ (own.last_input_finite(), finite) << start;
    }
}

TEST (SaturationOversampler, ResetClearsEveryFilter)
{
    SaturationOversampler own;
    own.prepare (maxBlock);
    auto loud = noise (maxBlock, 1.0f, 4);
    std::vector<float> output (maxBlock);
    own.up (loud.data(), maxBlock);
    own.down (output.data(), maxBlock);

    own.reset();
    std::vector<float> silence (maxBlock, 0.0f);
    const auto* up = own.up (silence.data(), maxBlock);
    for (int i = 0; i < 2 * maxBlock; ++i)
        ASSERT_EQ (up[i], 0.0f) << i;
    own.down (output.data(), maxBlock);
    for (auto y : output)
        ASSERT_EQ (y, 0.0f);
}
} // namespace saturation_oversampler_test
