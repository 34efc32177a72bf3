/*
 * Checks the trapezoidal state variable filter's lowpass, bandpass, highpass and low-shelf outputs
 * against the analog prototype at the warped frequency ratio. expected_db computes the reference
 * and make_filter builds a configured filter for a compile-time type. measure_case turns a runtime
 * SvfCase into a measured dB value by picking the matching template instantiation. Further tests
 * check that each channel keeps its own state and that cutoffs above Nyquist stay bounded.
 */
#include "dsp/kit/filters/state_variable_filter.h"
#include "testing/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace filters_svf_test
{
using chowdsp::StateVariableFilterType;
using vamba::test::measured_gain_db;

// shelfGain is linear and used only for LowShelf; frequency is where the response is measured.
struct SvfCase
{
    StateVariableFilterType type;
    double sampleRate;
    float cutoff, q, shelfGain;
    double frequency;
};

/** The trapezoidal SVF is the bilinear transform of its analog prototype, so its response at f is
    the prototype's at the warped ratio W: LP 1 / D, HP W^2 / D, BP W / D with D = 1 - W^2 + j k W;
    the low shelf is (s'^2 + k A s' + A^2) / (s'^2 + k s' + 1), s' = j W sqrt A, A = sqrt G. */
double expected_db (const SvfCase& c)
{
    // Damping k = 1/Q: a Butterworth Q of 0.7071 gives k ≈ 1.414.
    const auto k = 1.0 / c.q;
    auto W = vamba::test::warped_ratio (c.frequency, c.cutoff, c.sampleRate);
    using C = std::complex<double>;
    if (c.type == StateVariableFilterType::LowShelf)
    {
        // For a +12 dB shelf, G = 3.981 and A ≈ 1.995.
        const auto A = std::sqrt ((double) c.shelfGain);
        // At W = 1 the shelf magnitude works out to exactly A = sqrt G, that is half the shelf's
        // dB, which the corner test checks.
        const C s { 0.0, W * std::sqrt (A) };
        return vamba::test::to_db (std::abs ((s * s + k * A * s + A * A) / (s * s + k * s + 1.0)));
    }
    const C s { 0.0, W };
    const auto d = s * s + k * s + 1.0;
    switch (c.type)
    {
        // At the cutoff W = 1, so D = jk; with Butterworth k = 1.414 the lowpass gives 1/1.414,
        // which is -3.01 dB.
        case StateVariableFilterType::Lowpass: return vamba::test::to_db (1.0 / std::abs (d));
        // There is no k factor in the numerator, so at W = 1 the bandpass gain is W/k = Q.
        case StateVariableFilterType::Bandpass: return vamba::test::to_db (W / std::abs (d));
        // Only Highpass reaches the default, because LowShelf has already returned.
        default: return vamba::test::to_db (W * W / std::abs (d));
    }
}

template <StateVariableFilterType type>
chowdsp::StateVariableFilter<float, type> make_filter (const SvfCase& c)
{
    chowdsp::StateVariableFilter<float, type> filter;
    // prepare comes before the cutoff and Q are set; only the shelf type applies shelfGain.
    filter.prepare (c.sampleRate);
    filter.setCutoffAndQ (c.cutoff, c.q);
    if constexpr (type == StateVariableFilterType::LowShelf)
        filter.setGain (c.shelfGain);
    return filter;
}

template <StateVariableFilterType type>
double measure (const SvfCase& c)
{
    auto filter = make_filter<type> (c);
    // The channel index is the first argument here, unlike PeakingFilter::processSample (x,
    // channel).
    return measured_gain_db ([&] (float x) { return filter.processSample (0, x); }, c.frequency, c.sampleRate);
}

double measure_case (const SvfCase& c)
{
    switch (c.type)
    {
        case StateVariableFilterType::Lowpass: return measure<StateVariableFilterType::Lowpass> (c);
        case StateVariableFilterType::Bandpass: return measure<StateVariableFilterType::Bandpass> (c);
        case StateVariableFilterType::Highpass: return measure<StateVariableFilterType::Highpass> (c);
        case StateVariableFilterType::LowShelf: return measure<StateVariableFilterType::LowShelf> (c);
    }
    // Reached only for a type value outside the four listed.
    return 0.0;
}

constexpr auto LP = StateVariableFilterType::Lowpass;
constexpr auto BP = StateVariableFilterType::Bandpass;
constexpr auto HP = StateVariableFilterType::Highpass;
constexpr auto LS = StateVariableFilterType::LowShelf;
constexpr float butterworth = 0.70710677f;

TEST (StateVariableFilter, LowAndHighPassAreThreeDecibelsDownAtTheirCutoff)
{
    constexpr SvfCase cases[] = {
        { LP, 44100.0, 1000.0f, butterworth, 1.0f, 1000.0 },
        { LP, 96000.0, 5000.0f, butterworth, 1.0f, 5000.0 },
        { HP, 44100.0, 200.0f, butterworth, 1.0f, 200.0 },
        { HP, 96000.0, 12000.0f, butterworth, 1.0f, 12000.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measure_case (c), -3.0103, 0.01) << c.cutoff << " Hz at " << c.sampleRate;
}

TEST (StateVariableFilter, FollowsItsPrototypeAtAndAwayFromTheCutoff)
{
    constexpr SvfCase cases[] = {
        { LP, 44100.0, 1000.0f, butterworth, 1.0f, 4000.0 },  // -24 dB two octaves up
        { LP, 96000.0, 300.0f, 2.0f, 1.0f, 300.0 },            // gain Q = +6 dB at the cutoff
        { HP, 44100.0, 2000.0f, butterworth, 1.0f, 500.0 },
        { HP, 96000.0, 80.0f, 4.0f, 1.0f, 80.0 },
        { BP, 44100.0, 1000.0f, 3.5f, 1.0f, 1000.0 },          // unnormalised: gain Q at the centre
        { BP, 96000.0, 6000.0f, butterworth, 1.0f, 6000.0 },
        { BP, 44100.0, 1000.0f, 3.5f, 1.0f, 3000.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measure_case (c), expected_db (c), 0.02) << (int) c.type << ": " << c.cutoff << " Hz at " << c.sampleRate << ", f " << c.frequency;
}

TEST (StateVariableFilter, LowShelfHasHalfItsGainInDecibelsAtTheCorner)
{
    constexpr SvfCase cases[] = {
        { LS, 44100.0, 200.0f, butterworth, 3.981072f, 200.0 },   // +12 dB shelf: +6 dB at the corner
        { LS, 96000.0, 200.0f, butterworth, 0.25118864f, 200.0 }, // -12 dB: -6 dB
        { LS, 96000.0, 200.0f, butterworth, 2.0f, 200.0 },
    };
    // Half of the shelf's dB: 3.981 gives +6 dB and 2.0 gives about +3.01 dB.
    for (const auto& c : cases)
        EXPECT_NEAR (measure_case (c), 0.5 * vamba::test::to_db (c.shelfGain), 0.01) << c.shelfGain << " at " << c.sampleRate;

    // Far from the corner the shelf is compared with the full prototype rather than with a fixed
    // dB value.
    constexpr SvfCase farAway[] = {
        { LS, 44100.0, 200.0f, butterworth, 3.981072f, 10.0 },   // nearly the full gain
        { LS, 44100.0, 200.0f, butterworth, 3.981072f, 8000.0 }, // nearly unity
        { LS, 96000.0, 200.0f, butterworth, 2.0f, 50.0 },
    };
    for (const auto& c : farAway)
        EXPECT_NEAR (measure_case (c), expected_db (c), 0.02) << c.frequency;
}

TEST (StateVariableFilter, ChannelsKeepTheirOwnState)
{
    chowdsp::StateVariableFilter<float, HP> filter;
    filter.prepare (48000.0);
    filter.setCutoffFrequency (500.0f);

    float left[64], right[64];
    for (int n = 0; n < 64; ++n)
    {
        // An impulse on the left channel and silence on the right.
        left[n] = n == 0 ? 1.0f : 0.0f;
        right[n] = 0.0f;
    }
    float* channels[] = { left, right };
    filter.processBlock (chowdsp::BufferView<float> { channels, 2, 64 });

    // A nonzero second left sample shows the response rings on; an exactly zero right channel
    // shows no state crosses channels.
    EXPECT_NE (left[1], 0.0f);
    for (auto y : right)
        EXPECT_EQ (y, 0.0f);

    // The same impulse through a fresh mono filter, sample by sample, gives the left channel.
    chowdsp::StateVariableFilter<float, HP, 1> mono;
    mono.prepare (48000.0);
    mono.setCutoffFrequency (500.0f);
    for (int n = 0; n < 64; ++n)
        EXPECT_EQ (mono.processSample (0, n == 0 ? 1.0f : 0.0f), left[n]) << n;
}

TEST (StateVariableFilter, StaysBoundedWhenAskedForACutoffAboveNyquist)
{
    constexpr double rate = 32000.0;
    // Nyquist is 16 kHz; frequency is unused, since these cases are fed noise rather than measured
    // at one tone.
    constexpr SvfCase cases[] = {
        { LP, rate, 20000.0f, butterworth, 1.0f, 0.0 },
        { HP, rate, 18000.0f, butterworth, 1.0f, 0.0 },
        { BP, rate, 20000.0f, 3.5f, 1.0f, 0.0 },
        { LS, rate, 20000.0f, butterworth, 4.0f, 0.0 },
    };
    for (const auto& c : cases)
    {
        float peak = 0.0f;
        switch (c.type)
        {
            case LP: { auto f = make_filter<LP> (c); peak = vamba::test::peak_on_noise ([&] (float x) { return f.processSample (0, x); }, rate); break; }
            case HP: { auto f = make_filter<HP> (c); peak = vamba::test::peak_on_noise ([&] (float x) { return f.processSample (0, x); }, rate); break; }
            case BP: { auto f = make_filter<BP> (c); peak = vamba::test::peak_on_noise ([&] (float x) { return f.processSample (0, x); }, rate); break; }
            case LS: { auto f = make_filter<LS> (c); peak = vamba::test::peak_on_noise ([&] (float x) { return f.processSample (0, x); }, rate); break; }
        }
        EXPECT_LT (peak, 8.0f) << (int) c.type;
    }
}
} // namespace filters_svf_test
