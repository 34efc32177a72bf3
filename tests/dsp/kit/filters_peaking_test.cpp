/*
 * Tests the peaking biquad in its bilinear and decramped coefficient modes, the EQ band that
 * glides its settings, and the three-band EQ processor. Each response check builds a filter and
 * passes a per-sample lambda to measured_gain_db, then compares the dB it returns with a target.
 * The lambda captures the filter by reference, so its state carries from one sample to the next.
 * The EQBand tests rely on call order: prepare starts a band at its targets, and settings made
 * after prepare begin a glide that only reset or enough processed samples will end.
 */
#include "dsp/kit/filters/eq_processor.h"
#include "dsp/kit/filters/peaking_filter.h"
#include "testing/filter_response.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace filters_peaking_test
{
using chowdsp::PeakingCoefficientMode;
using vamba::test::measured_gain_db;

// One design point; gainDb is in decibels and reaches the filter only after db_to_gain.
struct PeakCase
{
    PeakingCoefficientMode mode;
    double sampleRate;
    float centre, q, gainDb;
};

// Amplitude decibels to a linear factor, 20 dB per decade: 12 dB gives 10^0.6 ≈ 3.981 and 6 dB
// gives about 1.995.
float db_to_gain (float db) { return std::pow (10.0f, db / 20.0f); }

// Builds a fresh filter for each measurement, so every reading starts from zeroed state at the
// case's rate.
template <PeakingCoefficientMode mode>
double measure_at (const PeakCase& c, double frequency)
{
    chowdsp::PeakingFilter<mode> filter;
    filter.prepare ((float) c.sampleRate);
    filter.setParameters (c.centre, c.q, db_to_gain (c.gainDb));
    return measured_gain_db ([&] (float x) { return filter.processSample (x); }, frequency, c.sampleRate);
}

// Maps the runtime mode onto the two template instantiations; any mode other than Bilinear is
// measured as Decramped.
double measure_at (const PeakCase& c, double frequency)
{
    return c.mode == PeakingCoefficientMode::Bilinear ? measure_at<PeakingCoefficientMode::Bilinear> (c, frequency)
                                                      : measure_at<PeakingCoefficientMode::Decramped> (c, frequency);
}

constexpr auto bilinear = PeakingCoefficientMode::Bilinear;
constexpr auto decramped = PeakingCoefficientMode::Decramped;

TEST (PeakingFilter, HasItsGainAtItsCentre)
{
    // The cases cover boosts and cuts at both rates, with centres up to 18 kHz, which at 44.1 kHz
    // sits close to Nyquist at 22.05 kHz.
    constexpr PeakCase cases[] = {
        { bilinear, 44100.0, 500.0f, 1.0f, 9.0f },
        { bilinear, 96000.0, 9000.0f, 1.6f, -9.0f },
        { decramped, 44100.0, 500.0f, 0.7071f, 6.0f }, // below 1 kHz: the bilinear design
        { decramped, 44100.0, 2250.0f, 1.6f, 22.5f },
        { decramped, 96000.0, 2250.0f, 1.6f, -22.5f },
        { decramped, 44100.0, 9000.0f, 1.6f, -9.0f },
        { decramped, 96000.0, 9000.0f, 1.6f, 12.0f },
        { decramped, 44100.0, 18000.0f, 0.9f, 12.0f },
        { decramped, 96000.0, 18000.0f, 0.9f, -12.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (measure_at (c, c.centre), c.gainDb, 0.02) << (int) c.mode << ": " << c.centre << " Hz at " << c.sampleRate;
}

TEST (PeakingFilter, PassesDcUnchanged)
{
    for (auto mode : { bilinear, decramped })
        for (auto centre : { 300.0f, 2250.0f, 18000.0f })
        {
            chowdsp::IIRFilter<2>::Coefficients b, a;
            chowdsp::calc_peaking_coefficients (b, a, centre, 1.6f, db_to_gain (15.0f), 44100.0f, mode);
            // At DC z = 1, so H(1) = sum(b) / sum(a); even with a +15 dB peak this ratio must be
            // 1.
            EXPECT_NEAR ((b[0] + b[1] + b[2]) / (a[0] + a[1] + a[2]), 1.0f, 1.0e-4f) << centre;
        }
}

TEST (PeakingFilter, MatchedDesignKeepsAHighBandItsAnalogShape)
{
    // An octave below an 16 kHz band at 44.1 kHz: the bilinear design squeezes the band toward
    // Nyquist and loses gain there; the matched design stays near the analog prototype.
    const PeakCase matchedCase { decramped, 44100.0, 16000.0f, 0.9f, 12.0f };
    const PeakCase bilinearCase { bilinear, 44100.0, 16000.0f, 0.9f, 12.0f };
    // A is the square root of the linear gain: for 12 dB, sqrt(3.981) ≈ 1.995.
    const auto A = std::sqrt ((double) db_to_gain (12.0f));
    // 8 kHz is half the 16 kHz centre, so the analog prototype is evaluated at the normalised
    // frequency j0.5.
    const std::complex<double> s { 0.0, 0.5 };
    // The analog peaking prototype (s^2 + sA/Q + 1) / (s^2 + s/(AQ) + 1) with Q = 0.9.
    const auto analog = vamba::test::to_db (std::abs ((s * s + s * A / 0.9 + 1.0) / (s * s + s / (A * 0.9) + 1.0)));

    const auto matchedError = std::abs (measure_at (matchedCase, 8000.0) - analog);
    const auto bilinearError = std::abs (measure_at (bilinearCase, 8000.0) - analog);
    EXPECT_LT (matchedError, 1.0);
    // The matched error must also be under half the bilinear error, so two modes giving the same
    // response fail here.
    EXPECT_LT (matchedError, 0.5 * bilinearError);
}

TEST (PeakingFilter, StaysBoundedWhenItsCentreLiesAboveNyquist)
{
    // Nyquist is 16 kHz, so the 18 kHz centre lies above it.
    constexpr double rate = 32000.0;
    for (auto mode : { bilinear, decramped })
        for (auto [q, gainDb] : { std::pair { 0.9f, 22.5f }, std::pair { 30.0f, 22.5f }, std::pair { 0.1f, -22.5f } })
        {
            const PeakCase c { mode, rate, 18000.0f, q, gainDb };
            // Both filters are built for every case, but only the one that matches mode is fed
            // noise.
            chowdsp::PeakingFilter<decramped> matchedFilter;
            chowdsp::PeakingFilter<bilinear> bilinearFilter;
            matchedFilter.prepare ((float) rate);
            bilinearFilter.prepare ((float) rate);
            matchedFilter.setParameters (c.centre, q, db_to_gain (gainDb));
            bilinearFilter.setParameters (c.centre, q, db_to_gain (gainDb));
            auto peak = mode == decramped ? vamba::test::peak_on_noise ([&] (float x) { return matchedFilter.processSample (x); }, rate)
                                          : vamba::test::peak_on_noise ([&] (float x) { return bilinearFilter.processSample (x); }, rate);
            // The bound only rules out a blow-up; it says nothing about the shape of the response.
            EXPECT_LT (peak, 100.0f) << (int) mode << " q " << q << " gain " << gainDb;
        }
}

TEST (EQBand, GlidesItsGainWithAConstantRatioOverFiftyMilliseconds)
{
    chowdsp::EQ::EQBand<chowdsp::PeakingFilter<>> band;
    band.setCutoffFrequency (2250.0f);
    band.setQValue (1.6f);
    // Settings made before prepare are taken as the starting point, so only the setGain below
    // glides.
    band.prepare (48000.0); // starts at its targets: gain 1
    EXPECT_FALSE (band.isGliding());

    // The glide runs from 1 to 4, that is to about +12.04 dB.
    band.setGain (4.0f);
    // 1200 samples at 48 kHz are 25 ms, half of the 50 ms glide; silence is enough, because only
    // the gain state is checked.
    std::vector<float> samples (1200, 0.0f);
    band.processBlock (chowdsp::BufferView<float> { samples.data(), 1200 });
    EXPECT_TRUE (band.isGliding());
    // A constant-ratio glide is geometric, so at half time the gain is 2, where a linear glide
    // would give 2.5.
    EXPECT_NEAR (band.getCurrentGain(), 2.0f, 1.0e-3f); // half way in ratio: sqrt (1 x 4)

    band.processBlock (chowdsp::BufferView<float> { samples.data(), 1200 }); // 2400 = 0.05 x 48000
    EXPECT_FALSE (band.isGliding());
    // Once the glide has finished, the gain equals the target exactly, not just within a
    // tolerance.
    EXPECT_EQ (band.getCurrentGain(), 4.0f);

    band.setGain (4.0f * (1.0f + 1.0e-8f)); // within float tolerance: no new glide
    EXPECT_FALSE (band.isGliding());

    // One-sample blocks processed in place turn processBlock into a per-sample function for
    // measured_gain_db.
    const auto db = measured_gain_db ([&] (float x) {
        band.processBlock (chowdsp::BufferView<float> { &x, 1 });
        return x;
    }, 2250.0, 48000.0);
    // 20 log10 4 = 12.0412 dB at the centre.
    EXPECT_NEAR (db, 12.0412, 0.02);
}

TEST (EQBand, ResetEndsTheGlideAtTheTarget)
{
    chowdsp::EQ::EQBand<chowdsp::PeakingFilter<>> band;
    band.prepare (44100.0);
    // Both settings come after prepare, so both start glides.
    band.setGain (0.5f);
    band.setCutoffFrequency (4000.0f);
    EXPECT_TRUE (band.isGliding());
    band.reset();
    EXPECT_FALSE (band.isGliding());
    EXPECT_EQ (band.getCurrentGain(), 0.5f);
    EXPECT_EQ (band.getCurrentCutoffFrequency(), 4000.0f);
}

TEST (EQProcessor, RunsItsBandsInSeriesOnEveryChannel)
{
    struct Band { float centre, q, gainDb; };
    // Only the 9 kHz band has gain; the other two sit at 0 dB.
    constexpr Band bands[] = { { 2250.0f, 1.6f, 0.0f }, { 9000.0f, 1.6f, 9.0f }, { 18000.0f, 0.9f, 0.0f } };
    for (double rate : { 44100.0, 96000.0 })
    {
        chowdsp::EQ::EQProcessor<3, chowdsp::EQ::EQBand<chowdsp::PeakingFilter<>>> eq;
        for (int i = 0; i < 3; ++i)
        {
            eq.setCutoffFrequency (i, bands[i].centre);
            eq.setQValue (i, bands[i].q);
            eq.setGain (i, db_to_gain (bands[i].gainDb));
        }
        // Settings come before prepare, so the bands start at their targets.
        eq.prepare (rate);

        // Unity bands are flat, so at 9 kHz only the middle band's +9 dB shows, on both channels.
        for (int channel = 0; channel < 2; ++channel)
        {
            eq.reset();
            const auto db = measured_gain_db ([&] (float x) {
                // Only the measured channel gets the signal and the other gets zeros; the view
                // holds two channels of one sample each.
                float frame[2] { 0.0f, 0.0f };
                frame[channel] = x;
                float* channels[] = { &frame[0], &frame[1] };
                eq.processBlock (chowdsp::BufferView<float> { channels, 2, 1 });
                return frame[channel];
            }, 9000.0, rate);
            EXPECT_NEAR (db, 9.0, 0.05) << rate << " channel " << channel;
        }
    }
}

TEST (EQProcessor, SteadyBlocksGiveTheSamplesOfTheBandsInTurn)
{
    // Without a glide the processor runs each sample through all bands before the next sample; per
    // band and sample the arithmetic is the filter's own, so the result is identical.
    using Band = chowdsp::EQ::EQBand<chowdsp::PeakingFilter<>>;
    // The processor and the three reference bands get the same centres and gains; Q is left at its
    // default in both.
    chowdsp::EQ::EQProcessor<3, Band> eq;
    std::array<Band, 3> reference;
    constexpr float centres[] = { 300.0f, 2250.0f, 12000.0f }, gains[] = { 2.0f, 0.25f, 3.0f };
    for (int i = 0; i < 3; ++i)
    {
        eq.setCutoffFrequency (i, centres[i]);
        eq.setGain (i, gains[i]);
        reference[(std::size_t) i].setCutoffFrequency (centres[i]);
        reference[(std::size_t) i].setGain (gains[i]);
    }
    eq.prepare (48000.0);
    for (auto& band : reference)
        band.prepare (48000.0);

    std::vector<float> left (512), right (512);
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        // A sine in which every seventh sample is at full level and the rest at 0.3, giving an
        // irregular input.
        left[n] = std::sin (0.05f * (float) n) * (n % 7 == 0 ? 1.0f : 0.3f);
        // The right channel is a scaled, inverted copy, so a channel mix-up changes the result.
        right[n] = -0.5f * left[n];
    }
    auto expectedLeft = left, expectedRight = right;
    for (auto& band : reference)
    {
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            // The second argument selects the channel, so each channel keeps its own filter state
            // in the reference band.
            expectedLeft[n] = band.getFilter().processSample (expectedLeft[n], 0);
            expectedRight[n] = band.getFilter().processSample (expectedRight[n], 1);
        }
    }

    float* channels[] = { left.data(), right.data() };
    // 200 + 312 = 512: the split means filter state must carry across a block boundary.
    eq.processBlock (chowdsp::BufferView<float> { channels, 2, 200 });
    float* rest[] = { left.data() + 200, right.data() + 200 };
    eq.processBlock (chowdsp::BufferView<float> { rest, 2, 312 });
    // Compares every float exactly, not within a tolerance.
    EXPECT_EQ (left, expectedLeft);
    EXPECT_EQ (right, expectedRight);
}

TEST (EQBand, PrepareAtANewRateRecomputesTheCoefficients)
{
    // A reset keeps the coefficients when no setting moved; a new rate must still reach them.
    chowdsp::EQ::EQBand<chowdsp::PeakingFilter<>> band, fresh;
    for (auto* b : { &band, &fresh })
    {
        b->setCutoffFrequency (9000.0f);
        b->setGain (4.0f);
    }
    // band is prepared at 44.1 kHz, reset with no setting changed, then prepared at 96 kHz; fresh
    // is prepared only at 96 kHz.
    band.prepare (44100.0);
    band.reset();
    band.prepare (96000.0);
    fresh.prepare (96000.0);
    EXPECT_EQ (band.getFilter().getNumerator(), fresh.getFilter().getNumerator());
    EXPECT_EQ (band.getFilter().getDenominator(), fresh.getFilter().getDenominator());
}
} // namespace filters_peaking_test
