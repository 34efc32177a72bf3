/*
 * Measures the first-order low-pass, high-pass and tilt shelf, and the second-order high shelf,
 * against their analog prototypes at the pre-warped ratio W. It also checks their coefficients
 * directly at DC and Nyquist. The local measure helper wraps any filter's processSample for
 * measured_gain_db, so every filter is judged by the same sine measurement. Each filter is
 * prepared with a rate, given its corner, then measured. The last test only asks that corners
 * above Nyquist keep the output bounded on noise.
 */
#include "dsp/kit/filters/first_order_filters.h"
#include "dsp/kit/filters/high_shelf_filter.h"
#include "testing/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace filters_first_order_test
{
using vamba::test::measured_gain_db;
using vamba::test::to_db;
using vamba::test::warped_ratio;

// The filter is taken by reference, so state left by one measurement carries into the next call on
// the same object, as in the corner checks that reuse lowpass and highpass.
template <typename Filter>
double measure (Filter& filter, double frequency, double sampleRate)
{
    return measured_gain_db ([&] (float x) { return filter.processSample (x); }, frequency, sampleRate);
}

struct CornerCase
{
    double sampleRate;
    float cutoff;
    double frequency;
};

// Cases with frequency equal to cutoff also check for -3.01 dB. The others sit a factor of 3 above
// or 5 below the corner, and 16 Hz at 44.1 kHz probes a very low corner.
constexpr CornerCase cornerCases[] = {
    { 44100.0, 1000.0f, 1000.0 },
    { 96000.0, 45.0f, 45.0 },
    { 44100.0, 16.0f, 16.0 },
    { 96000.0, 15000.0f, 15000.0 },
    { 44100.0, 1000.0f, 3000.0 },
    { 96000.0, 500.0f, 100.0 },
};

TEST (FirstOrderFilters, LowAndHighPassFollowTheirPrototypeAndAreThreeDecibelsDownAtTheCorner)
{
    for (auto [rate, cutoff, frequency] : cornerCases)
    {
        const auto W = warped_ratio (frequency, cutoff, rate);

        chowdsp::FirstOrderLowpass lowpass;
        lowpass.prepare ((float) rate);
        lowpass.setCutoffFrequency (cutoff);
        // The prototypes are 1/(1 + jW) and jW/(1 + jW). At W = 1 both give 1/sqrt2, which is
        // -3.0103 dB. At W = 3 the low-pass gives 1/sqrt10, which is -10 dB.
        EXPECT_NEAR (measure (lowpass, frequency, rate), to_db (1.0 / std::sqrt (1.0 + W * W)), 0.01) << "LP " << cutoff << " at " << rate << ", f " << frequency;

        chowdsp::FirstOrderHighpass highpass;
        highpass.prepare ((float) rate);
        highpass.setCutoffFrequency (cutoff);
        EXPECT_NEAR (measure (highpass, frequency, rate), to_db (W / std::sqrt (1.0 + W * W)), 0.01) << "HP " << cutoff << " at " << rate << ", f " << frequency;

        if (frequency == cutoff)
        {
            EXPECT_NEAR (measure (lowpass, frequency, rate), -3.0103, 0.01);
            EXPECT_NEAR (measure (highpass, frequency, rate), -3.0103, 0.01);
        }
    }
}

TEST (FirstOrderFilters, LowPassPassesDcAndHighPassBlocksIt)
{
    auto lp = chowdsp::FirstOrderLowpass::calcCoefs (200.0f, 48000.0f);
    auto hp = chowdsp::FirstOrderHighpass::calcCoefs (200.0f, 48000.0f);
    // For H(z) = (b0 + b1 z^-1) / (1 + a1 z^-1), z = 1 gives (b0 + b1) / (1 + a1) at DC, and z =
    // -1 gives (b0 - b1) / (1 - a1) at Nyquist.
    EXPECT_NEAR ((lp.b0 + lp.b1) / (1.0f + lp.a1), 1.0f, 1.0e-6f);
    EXPECT_EQ (lp.b0 - lp.b1, 0.0f); // zero at Nyquist
    EXPECT_EQ (hp.b0 + hp.b1, 0.0f); // zero at DC
    EXPECT_NEAR ((hp.b0 - hp.b1) / (1.0f - hp.a1), 1.0f, 1.0e-6f);
}

TEST (FirstOrderShelf, HasHalfItsGainInDecibelsAtTheCorner)
{
    struct ShelfCase { double sampleRate; float low, high, corner; };
    constexpr ShelfCase cases[] = {
        { 44100.0, 0.5f, 2.0f, 1000.0f },          // -6 dB to +6 dB: 0 dB at the corner
        { 96000.0, 0.5011872f, 1.9952623f, 100.0f },
        { 44100.0, 1.0f, 3.981072f, 5000.0f },     // 0 to +12 dB: +6 dB
        { 96000.0, 0.25118864f, 1.0f, 10000.0f },  // -12 to 0 dB: -6 dB
    };
    for (auto [rate, low, high, corner] : cases)
    {
        chowdsp::FirstOrderShelf shelf;
        shelf.prepare ((float) rate);
        shelf.setParameters (low, high, corner);
        // The corner gain in decibels is the mean of the two shelf levels, which is the geometric
        // mean sqrt (L H). For 0.5 and 2 that is 1, or 0 dB.
        EXPECT_NEAR (measure (shelf, corner, rate), 0.5 * (to_db (low) + to_db (high)), 0.01) << low << ".." << high << " at " << rate;

        // Exactly L at DC and H at Nyquist.
        const auto c = chowdsp::FirstOrderShelf::calcCoefs (low, high, corner, (float) rate);
        // Each tolerance scales with its own gain, and the Nyquist check gets the looser factor of
        // 1e-4.
        EXPECT_NEAR ((c.b0 + c.b1) / (1.0f + c.a1), low, 1.0e-5f * low);
        EXPECT_NEAR ((c.b0 - c.b1) / (1.0f - c.a1), high, 1.0e-4f * high);
    }
}

TEST (FirstOrderShelf, EqualGainsAreAPlainGain)
{
    const auto c = chowdsp::FirstOrderShelf::calcCoefs (0.7f, 0.7f, 1000.0f, 48000.0f);
    // Equal gains need no frequency dependence, so the coefficients reduce to b0 = gain, with b1
    // and a1 exactly zero.
    EXPECT_EQ (c.b0, 0.7f);
    EXPECT_EQ (c.b1, 0.0f);
    EXPECT_EQ (c.a1, 0.0f);
}

TEST (HighShelfFilter, RisesFromUnityToItsGainWithHalfTheDecibelsAtTheCorner)
{
    struct ShelfCase { double sampleRate; float corner, gain; };
    constexpr ShelfCase cases[] = {
        { 44100.0, 3000.0f, 3.981072f },
        { 96000.0, 3000.0f, 3.981072f },
        { 44100.0, 800.0f, 0.125f },
        { 96000.0, 12000.0f, 7.943282f },
    };
    constexpr float q = 0.70710677f;
    for (auto [rate, corner, gain] : cases)
    {
        chowdsp::HighShelfFilter shelf;
        shelf.prepare ((float) rate);
        shelf.setParameters (corner, q, gain);
        // The corner carries half the shelf's decibels. A gain of 3.981072 (+12 dB) gives +6 dB,
        // and 0.125 (about -18.06 dB) gives about -9.03 dB.
        EXPECT_NEAR (measure (shelf, corner, rate), 0.5 * to_db (gain), 0.01) << gain << " at " << rate;

        // Prototype A (A s^2 + (sqrt A / Q) s + 1) / (s^2 + (sqrt A / Q) s + A) elsewhere.
        for (auto f : { corner / 8.0, corner * 1.5 })
        {
            // This guards against frequencies near Nyquist. In these cases every tested frequency
            // lies below the limit, the highest being 18 kHz at 96 kHz.
            if (f >= 0.45 * rate)
                continue;
            const auto A = std::sqrt ((double) gain);
            const std::complex<double> s { 0.0, warped_ratio (f, corner, rate) };
            // The leading A makes DC unity and the top gain A^2 = gain. At s = 0 the ratio is A
            // times 1/A = 1, and as s grows it tends to A times A.
            const auto h = A * (A * s * s + std::sqrt (A) / q * s + 1.0) / (s * s + std::sqrt (A) / q * s + A);
            EXPECT_NEAR (measure (shelf, f, rate), to_db (std::abs (h)), 0.01) << f;
        }
    }
}

TEST (HighShelfFilter, UnityGainPassesTheSignalUnchanged)
{
    chowdsp::HighShelfFilter shelf;
    shelf.prepare (48000.0f);
    shelf.setParameters (2000.0f, 0.70710677f, 1.0f);
    const auto& b = shelf.getNumerator();
    const auto& a = shelf.getDenominator();
    // With gain 1, A = 1 makes the prototype's numerator and denominator equal, so the digital
    // coefficients must match term by term.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (b[i], a[i]) << i;
}

TEST (FirstOrderAndShelfFilters, StayBoundedWhenAskedForACornerAboveNyquist)
{
    constexpr double rate = 32000.0;
    chowdsp::FirstOrderLowpass lp;
    chowdsp::FirstOrderHighpass hp;
    chowdsp::FirstOrderShelf tilt;
    chowdsp::HighShelfFilter shelf;
    lp.prepare ((float) rate);
    hp.prepare ((float) rate);
    tilt.prepare ((float) rate);
    shelf.prepare ((float) rate);
    lp.setCutoffFrequency (20000.0f);
    hp.setCutoffFrequency (17000.0f);
    tilt.setParameters (0.5f, 2.0f, 20000.0f);
    shelf.setParameters (20000.0f, 0.70710677f, 4.0f);
    // Each bound grows with the filter's possible gain: 4 for the plain low- and high-pass, 8 for
    // the tilt that reaches 2x, and 16 for the shelf that reaches 4x.
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return lp.processSample (x); }, rate), 4.0f);
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return hp.processSample (x); }, rate), 4.0f);
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return tilt.processSample (x); }, rate), 8.0f);
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return shelf.processSample (x); }, rate), 16.0f);
}
} // namespace filters_first_order_test
