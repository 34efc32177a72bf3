/*
 * Tests the fourth- and sixth-order cascaded low- and high-pass against the Butterworth magnitude
 * at the pre-warped ratio. It also checks the per-section Qs, the gain at the cutoff under
 * resonance, bounded output above Nyquist, and agreement between block and sample processing.
 * NthCase carries one scenario, and make_filter builds a prepared filter from it. measure runs the
 * sine measurement for a compile-time order and type. measure_case picks among the four
 * instantiations at run time, so the case tables can mix orders and types.
 */
#include "dsp/kit/filters/nth_order_filter.h"
#include "testing/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>

namespace filters_nth_order_test
{
using chowdsp::StateVariableFilterType;

struct NthCase
{
    int order;
    bool highPass;
    double sampleRate;
    float cutoff;
    double frequency;
    // The default is 1/sqrt2, the q at which the cascade's gain at the cutoff is the Butterworth
    // -3.01 dB.
    float q = 0.70710677f;
};

template <int order, StateVariableFilterType type>
chowdsp::NthOrderFilter<float, order, type> make_filter (const NthCase& c)
{
    chowdsp::NthOrderFilter<float, order, type> filter;
    filter.prepare (c.sampleRate);
    filter.setCutoffFrequency (c.cutoff);
    filter.setQValue (c.q);
    return filter;
}

template <int order, StateVariableFilterType type>
double measure (const NthCase& c)
{
    auto filter = make_filter<order, type> (c);
    return vamba::test::measured_gain_db ([&] (float x) { return filter.processSample (0, x); }, c.frequency, c.sampleRate);
}

double measure_case (const NthCase& c)
{
    // Only orders 4 and 6 are instantiated, and any order other than 4 is measured as order 6.
    if (c.order == 4)
        return c.highPass ? measure<4, StateVariableFilterType::Highpass> (c) : measure<4, StateVariableFilterType::Lowpass> (c);
    return c.highPass ? measure<6, StateVariableFilterType::Highpass> (c) : measure<6, StateVariableFilterType::Lowpass> (c);
}

/** Butterworth magnitude of order N at the warped ratio W: 1 / sqrt (1 + W^2N), high-pass with 1/W. */
double butterworth_db (const NthCase& c)
{
    auto W = vamba::test::warped_ratio (c.frequency, c.cutoff, c.sampleRate);
    // The high-pass magnitude is the low-pass one mirrored about the cutoff, so a ratio of 1/4 is
    // evaluated as 4.
    if (c.highPass)
        W = 1.0 / W;
    return -10.0 * std::log10 (1.0 + std::pow (W, 2.0 * c.order));
}

TEST (NthOrderFilter, SectionsTakeTheButterworthQs)
{
    using Four = chowdsp::NthOrderFilter<float, 4, StateVariableFilterType::Lowpass>;
    using Six = chowdsp::NthOrderFilter<float, 6, StateVariableFilterType::Lowpass>;
    // For each order the section Qs multiply to 1/sqrt2. Both 1.306563 x 0.5411961 and 1.931852 x
    // 0.70710677 x 0.5176381 give about 0.7071.
    EXPECT_FLOAT_EQ (Four::butterworthQ (0), 1.306563f);
    EXPECT_FLOAT_EQ (Four::butterworthQ (1), 0.5411961f);
    EXPECT_FLOAT_EQ (Six::butterworthQ (0), 1.931852f);
    EXPECT_FLOAT_EQ (Six::butterworthQ (1), 0.70710677f);
    EXPECT_FLOAT_EQ (Six::butterworthQ (2), 0.5176381f);
}

TEST (NthOrderFilter, IsThreeDecibelsDownAtTheCutoff)
{
    constexpr NthCase cases[] = {
        { 4, false, 44100.0, 1000.0f, 1000.0 },
        { 4, false, 96000.0, 15000.0f, 15000.0 },
        { 4, true, 44100.0, 10.0f, 10.0 },
        { 4, true, 96000.0, 2000.0f, 2000.0 },
        { 6, false, 44100.0, 100.0f, 100.0 },
        { 6, false, 96000.0, 500.0f, 500.0 },
        { 6, true, 44100.0, 5000.0f, 5000.0 },
        { 6, true, 96000.0, 40.0f, 40.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measure_case (c), -3.0103, 0.02) << "order " << c.order << (c.highPass ? " HP " : " LP ") << c.cutoff << " Hz at " << c.sampleRate;
}

TEST (NthOrderFilter, FallsSixDecibelsPerOctavePerOrderBeyondTheCutoff)
{
    constexpr NthCase cases[] = {
        { 4, false, 44100.0, 500.0f, 1000.0 },
        { 4, false, 96000.0, 500.0f, 2000.0 },
        { 4, true, 44100.0, 2000.0f, 500.0 },
        { 6, false, 44100.0, 500.0f, 1000.0 },
        { 6, false, 96000.0, 200.0f, 800.0 },
        { 6, true, 96000.0, 2000.0f, 1000.0 },
    };
    for (const auto& c : cases)
    {
        const auto expected = butterworth_db (c);
        EXPECT_NEAR (measure_case (c), expected, 0.05) << "order " << c.order << " f " << c.frequency;
    }

    // Deep in the stop band each further octave takes 6 dB per order.
    for (auto [order, rate] : { std::pair { 4, 96000.0 }, std::pair { 6, 96000.0 } })
    {
        // 1600 and 3200 Hz lie three and four octaves above the 200 Hz cutoff, where W^2N
        // dominates. One octave multiplies that term by 2^2N, so the drop is about 6.02 dB per
        // order: 24.1 dB for order 4 and 36.1 dB for order 6.
        const NthCase first { order, false, rate, 200.0f, 1600.0 };
        const NthCase second { order, false, rate, 200.0f, 3200.0 };
        EXPECT_NEAR (measure_case (first) - measure_case (second), 6.02 * order, 0.3) << order;
    }
}

TEST (NthOrderFilter, ResonanceScalesTheGainAtTheCutoff)
{
    // The first section's Q is q sqrt2 times its Butterworth Q, so the cascade's gain at the
    // cutoff, Q0 Q1 = 1/sqrt2 for Butterworth, becomes q.
    constexpr NthCase cases[] = {
        { 4, false, 48000.0, 1000.0f, 1000.0, 0.5f },
        { 4, false, 48000.0, 1000.0f, 1000.0, 1.0f },
        { 4, true, 96000.0, 300.0f, 300.0, 2.5f },
        { 4, true, 44100.0, 5000.0f, 5000.0, 1.6f },
    };
    // q = 1 gives 0 dB at the cutoff, q = 0.5 about -6.02 dB, and q = 2.5 about +7.96 dB.
    for (const auto& c : cases)
        EXPECT_NEAR (measure_case (c), vamba::test::to_db (c.q), 0.02) << c.q;
}

TEST (NthOrderFilter, StaysBoundedWhenAskedForACutoffAboveNyquist)
{
    constexpr double rate = 32000.0;
    auto lp6 = make_filter<6, StateVariableFilterType::Lowpass> ({ 6, false, rate, 20000.0f, 0.0 });
    // The high-pass case also sets q = 2.5, combining resonance with an out-of-range cutoff. The
    // frequency field is not used by make_filter, so it is left at 0.
    auto hp4 = make_filter<4, StateVariableFilterType::Highpass> ({ 4, true, rate, 18000.0f, 0.0, 2.5f });
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return lp6.processSample (0, x); }, rate), 8.0f);
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return hp4.processSample (0, x); }, rate), 8.0f);
}

TEST (NthOrderFilter, BlockAndSampleProcessingAgree)
{
    chowdsp::NthOrderFilter<float, 4, StateVariableFilterType::Lowpass> byBlock, bySample;
    for (auto* f : { &byBlock, &bySample })
    {
        f->prepare (48000.0);
        f->setCutoffFrequency (800.0f);
        f->setQValue (1.2f);
    }
    const auto input = vamba::test::noise (256);
    auto left = input, right = input;
    float* channels[] = { left.data(), right.data() };
    // Only channel 1 is compared. bySample never processes channel 0, so its channel 1 state
    // evolves from prepare alone.
    byBlock.processBlock (chowdsp::BufferView<float> { channels, 2, 256 });
    for (std::size_t n = 0; n < input.size(); ++n)
        EXPECT_FLOAT_EQ (bySample.processSample (1, input[n]), right[n]) << n;
}

TEST (NthOrderFilter, BlockGivesTheSameSamplesAsSampleBySample)
{
    // The block path runs each sample through all sections before the next sample; the arithmetic
    // per section and sample is the same, so the result is identical, not just close.
    chowdsp::NthOrderFilter<float, 6, StateVariableFilterType::Highpass, 1> byBlock, bySample;
    for (auto* f : { &byBlock, &bySample })
    {
        f->prepare (44100.0);
        f->setCutoffFrequency (120.0f);
        f->setQValue (2.0f);
    }
    const auto input = vamba::test::noise (300);
    auto output = input;
    // Splitting the 300 samples into blocks of 100 and 200 checks that state carries across a
    // block boundary. ASSERT_EQ then demands bit-equal output.
    byBlock.processBlock (output.data(), 100);
    byBlock.processBlock (output.data() + 100, 200);
    for (std::size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (bySample.processSample (0, input[n]), output[n]) << n;
}
} // namespace filters_nth_order_test
