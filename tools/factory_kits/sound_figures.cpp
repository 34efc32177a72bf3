/*
 * Turns one rendered stereo buffer into the figures a listener hears first: the peak over the
 * whole render, then power, width, spectral balance and octave levels over the first barLength
 * samples, then the tail after them. It expects at least two channels and barLength no larger than
 * the buffer. octave_distance then compares two results band by band.
 */
#include "factory_kits/sound_figures.h"

#include <cmath>
#include <vector>

#include <juce_dsp/juce_dsp.h>

namespace vamba::factory
{
namespace
{
    // The floor keeps silence finite: zero power gives -300 dB rather than minus infinity.
    double to_db (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-30)); }
} // namespace

SoundFigures measure (const juce::AudioBuffer<float>& render, double sampleRate, int barLength)
{
    SoundFigures figures;
    const auto* left = render.getReadPointer (0);
    const auto* right = render.getReadPointer (1);
    const auto length = render.getNumSamples();

    double peak = 0.0, power = 0.0, mid = 0.0, side = 0.0;
    for (int n = 0; n < length; ++n)
        peak = std::max ({ peak, (double) std::abs (left[n]), (double) std::abs (right[n]) });
    for (int n = 0; n < barLength; ++n)
    {
        power += 0.5 * (left[n] * (double) left[n] + right[n] * (double) right[n]);
        // With identical channels s is zero, so width comes out 0; fully opposite channels make
        // mid zero and width huge.
        const auto m = 0.5 * (left[n] + (double) right[n]), s = 0.5 * (left[n] - (double) right[n]);
        mid += m * m;
        side += s * s;
    }
    figures.peakDb = 20.0 * std::log10 (std::max (peak, 1.0e-15));
    figures.rmsDb = to_db (power / barLength);
    figures.width = side / std::max (mid, 1.0e-30);

    // Hann frames of 4096 samples, hopping by half, over the bar of the mono sum.
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> binPower (size / 2 + 1, 0.0);
    // Twice the frame size because the frequency-only transform works in place and needs that
    // room.
    std::vector<float> frame (2 * size);
    // At 48 kHz a 96000-sample bar gives frames starting 0, 2048, … 90112, which is 45 frames. A
    // bar shorter than 4096 gives none, so every share and level comes out at its floor.
    for (int start = 0; start + size <= barLength; start += size / 2)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int n = 0; n < size; ++n)
            frame[(size_t) n] = 0.5f * (left[start + n] + right[start + n]);
        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);
        for (size_t k = 0; k < binPower.size(); ++k)
            binPower[k] += (double) frame[k] * frame[k];
    }
    double total = 0.0, weighted = 0.0, low = 0.0, high = 0.0;
    // Bin 0 (DC) is left out. Bins are 48000 / 4096 ≈ 11.7 Hz apart, so "low" is bins 1 to 10, up
    // to 117 Hz.
    for (size_t k = 1; k < binPower.size(); ++k)
    {
        const auto hz = (double) k * sampleRate / size;
        total += binPower[k];
        weighted += hz * binPower[k];
        if (hz < 120.0)
            low += binPower[k];
        if (hz > 6000.0)
            high += binPower[k];
    }
    for (size_t band = 0; band < figures.octaveDb.size(); ++band)
    {
        // Centres run 31.25 Hz to 16 kHz, with edges at centre over and times √2, so neighbouring
        // bands meet without overlap. Bins above about 22.6 kHz fall in no band.
        const auto centre = 31.25 * std::pow (2.0, (double) band);
        double bandPower = 0.0;
        for (size_t k = 1; k < binPower.size(); ++k)
        {
            const auto hz = (double) k * sampleRate / size;
            if (hz >= centre / std::sqrt (2.0) && hz < centre * std::sqrt (2.0))
                bandPower += binPower[k];
        }
        figures.octaveDb[band] = to_db (bandPower / std::max (total, 1.0e-30));
    }
    figures.centroidHz = weighted / std::max (total, 1.0e-30);
    figures.lowShare = low / std::max (total, 1.0e-30);
    figures.highShare = high / std::max (total, 1.0e-30);

    // The last 50 ms window after the bar that still reaches -60 dBFS.
    const auto windowLength = (int) (0.05 * sampleRate);
    // Starts at the bar's end, so no loud window means a tail of 0. A quiet window followed by a
    // loud one does not end the tail.
    int lastLoud = barLength;
    for (int start = barLength; start + windowLength <= length; start += windowLength)
    {
        double p = 0.0;
        for (int n = start; n < start + windowLength; ++n)
            p += 0.5 * (left[n] * (double) left[n] + right[n] * (double) right[n]);
        if (to_db (p / windowLength) > -60.0)
            lastLoud = start + windowLength;
    }
    figures.tailSeconds = (lastLoud - barLength) / sampleRate;
    return figures;
}
double octave_distance (const SoundFigures& a, const SoundFigures& b)
{
    double sum = 0.0;
    for (size_t band = 0; band < a.octaveDb.size(); ++band)
    {
        // Below -60 dB of the whole a band is silence either way.
        const auto d = std::max (a.octaveDb[band], -60.0) - std::max (b.octaveDb[band], -60.0);
        sum += d * d;
    }
    // One band 10 dB apart and the rest equal gives √(100 / 10) ≈ 3.2 dB.
    return std::sqrt (sum / (double) a.octaveDb.size());
}
} // namespace vamba::factory
