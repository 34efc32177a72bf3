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

    /** The power-weighted mean frequency of the bins in [lowHz, highHz]: where a noise band's
        energy is centred, steadier than its single strongest bin. */
    double centroid (double lowHz, double highHz) const;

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

double toDb (double gain);
double fromDb (double db);

// ---- Rings, envelopes and bands, for the voices' sound tests -------------------------------------

/** Times in seconds of the zero crossings of `x` in [fromSeconds, toSeconds), interpolated
    linearly between the samples on either side; `rising` picks upward crossings, otherwise
    downward ones. */
std::vector<double> zeroCrossings (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds, bool rising = true);

/** The mean frequency of a ring between two times: the whole cycles between its first and last
    upward zero crossing over the time between them (0 with fewer than two crossings). A soft clip
    or any other odd, rising curve leaves it unchanged. */
double ringFrequency (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds);

/** How fast a ring dies away between two times, in dB per second (positive while it decays): a
    least-squares line through the dB values of its half-cycle peaks, the largest magnitude between
    two zero crossings. Exact for a damped sine whatever its period. */
double ringDecayRate (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds);

/** The RMS of `x` over `windowMs` windows, one window starting every millisecond. */
std::vector<double> rmsEnvelope (std::span<const float> x, double sampleRate, double windowMs = 5.0);

/** How fast an envelope (one value per `hopSeconds`) falls between two times, in dB per second
    (positive while it decays): a least-squares line through its dB values. */
double fallRate (std::span<const double> envelope, double hopSeconds, double fromSeconds, double toSeconds);

/** Seconds from the start of `x` to the first RMS window (`windowMs` long, one per millisecond)
    after its loudest one that lies `dropDb` below it; negative when the sound never falls that far.
    Where a ring's quiet, linear tail begins. */
double timeBelowPeak (std::span<const float> x, double sampleRate, double dropDb, double windowMs = 5.0);

/** `x` through a second-order Butterworth low-pass or high-pass run forwards, then backwards: no
    phase shift, so crossings and onsets stay where they were (the gain is squared, -6 dB at the
    corner). For taking a ring out of the noise around it before timing it. */
std::vector<float> zeroPhaseLowpass (std::span<const float> x, double sampleRate, double cutoffHz);
std::vector<float> zeroPhaseHighpass (std::span<const float> x, double sampleRate, double cutoffHz);

// ---- A band's decay, for sounds of several partials ----------------------------------------------

/** How fast the energy in [lowHz, highHz] dies away between two times, in dB per second (positive
    while it decays): a least-squares line through the band's RMS in dB over consecutive frames
    `frameSeconds` long. For a sound of several partials, one partial at a time; each frame's Hann
    window weighs an exponential decay alike, so the line's slope is the partial's own. */
double bandDecayRate (std::span<const float> x, double sampleRate, double lowHz, double highHz,
                      double fromSeconds, double toSeconds, double frameSeconds);

/** The amplitude at `atSeconds` of the damped sine of frequency `hz` that falls `fallDbPerSecond`
    and fits `x` best over [fromSeconds, toSeconds) (least squares over its sine and cosine, so its
    phase does not matter): how loud a ring of known pole is, where a window's RMS of a fast decay
    would hang on the ring's phase. */
double ringAmplitude (std::span<const float> x, double sampleRate, double hz, double fallDbPerSecond,
                      double atSeconds, double fromSeconds, double toSeconds);
} // namespace vamba::test::measure
