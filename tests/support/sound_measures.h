#pragma once

#include <span>
#include <vector>

/** Measurements of a rendered sound, the way a listener or an analyser meets it: where its
    strongest partial sits, how long it takes to die away, where a noise band's edges fall and how
    much energy lies in a band. Plain double-precision code; slow is fine, exact matters. */
namespace vamba::test::measure
{
/** Magnitude spectrum of `x` (Hann window, zero-padded to at least `minSize` and a power of two),
    bins 0 .. N/2; bin k sits at k * sampleRate / N. */
struct Spectrum
{
    std::vector<double> magnitude;
    double binHz = 0.0;

    /** The frequency of the strongest bin between `lowHz` and `highHz`, refined by a parabola
        through the log magnitudes of it and its two neighbours (exact for a Gaussian peak, within
        a few hundredths of a bin for a Hann-windowed sine). */
    double peakFrequency (double lowHz, double highHz) const;

    /** The frequencies on either side of the strongest bin in [lowHz, highHz] where the magnitude
        first falls `dropDb` below that bin's, interpolated linearly in dB between bins. */
    struct Edges
    {
        double lowHz = 0.0, highHz = 0.0;
    };
    Edges edgesBelowPeak (double lowHz, double highHz, double dropDb = 3.0) const;

    /** The mean square that the bins in [lowHz, highHz] carry, scaled so that over the whole
        band it is the windowed signal's mean square (Parseval). */
    double power (double lowHz, double highHz) const;

    /** The spectrum with each bin's power averaged over the band `octaves` wide around it, as
        analysers smooth a noise spectrum (a noise band's edges then stand out of its scatter);
        never fewer than three bins either side. Bin 0 (DC) stays as it is. */
    Spectrum smoothed (double octaves) const;

    double powerScale = 0.0; // 2 / (N * sum of the squared window)
};

Spectrum spectrumOf (std::span<const float> x, double sampleRate, std::size_t minSize = 1 << 16);

/** The average spectrum of `x` cut into Hann-windowed frames of `frameSize` samples that overlap by
    half (Welch's method): a steady noise band shows its shape without the single frame's scatter. */
Spectrum averageSpectrumOf (std::span<const float> x, double sampleRate, std::size_t frameSize = 4096);

/** The strongest partial between `lowHz` and `highHz` over samples [fromSeconds, toSeconds). */
double peakFrequency (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds,
                      double lowHz = 20.0, double highHz = 20000.0);

/** Seconds from the loudest point of the sound's envelope (RMS over `windowMs` windows, one per
    millisecond) to the first window after it that lies `dropDb` lower; a negative value when the
    sound never falls that far. */
double decayTime (std::span<const float> x, double sampleRate, double dropDb, double windowMs = 5.0);

/** RMS over the whole of `x`, and its level in dB (-inf for silence). */
double rms (std::span<const float> x);
double rmsDb (std::span<const float> x);

/** Largest magnitude in `x`. */
double peak (std::span<const float> x);

/** The RMS of `x` in the band [lowHz, highHz], from its spectrum (Parseval over the window). */
double bandRms (std::span<const float> x, double sampleRate, double lowHz, double highHz);

/** Samples [fromSeconds, toSeconds) of `x`, clipped to its length. */
std::span<const float> slice (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds);

// Rings: one decaying partial followed through time. A damped sinusoid's zero crossings and its
// peaks keep their spacing whatever its decay, so these read a resonator's pole directly.

/** The frequency of the ring in samples [fromSeconds, toSeconds), from the spacing of its upward
    zero crossings (each interpolated linearly between its two samples); 0 with fewer than two. */
double ringFrequency (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds);

/** How fast the ring in [fromSeconds, toSeconds) dies away, in dB per second (negative while it
    decays): the least-squares slope through its successive positive peaks in dB, each peak refined
    by a parabola through its sample and their two neighbours. */
double ringDecayRate (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds);

/** How fast the energy in [lowHz, highHz] dies away, in dB per second: the least-squares slope of
    the band's RMS in dB over consecutive frames `frameSeconds` long from fromSeconds to toSeconds.
    For a sound of several partials, one partial at a time; each frame's Hann window weighs an
    exponential decay alike, so the slope is the partial's own. */
double bandDecayRate (std::span<const float> x, double sampleRate, double lowHz, double highHz,
                      double fromSeconds, double toSeconds, double frameSeconds);

double toDb (double gain);
double fromDb (double db);
} // namespace vamba::test::measure
