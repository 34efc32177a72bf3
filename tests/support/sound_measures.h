#pragma once

#include <cmath>
#include <numbers>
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

/** How a frame is weighed before its transform: Hann tames the leakage of a steady tone; a
    rectangular window weighs every sample alike, so a decaying ring's loud start counts in full. */
enum class Window
{
    hann,
    rectangular,
};

Spectrum spectrumOf (std::span<const float> x, double sampleRate, std::size_t minSize = 1 << 16, Window window = Window::hann);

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

/** Largest magnitude in `x`; infinity when any sample is not finite. */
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

// ---- Whole-sound energy, decay slope and the change between two renders ----------------------

/** The energy (sum of squares) of `x` within [lowHz, highHz], from the unwindowed spectrum of the
    whole of `x` zero-padded (Parseval). For a sound that has died away inside `x`, a linear filter
    applied to it scales each bin's energy by exactly the filter's power response there. */
double bandEnergy (std::span<const float> x, double sampleRate, double lowHz, double highHz);

/** The spectrum of the whole of `x`, unwindowed and zero-padded to at least `minSize` (a power of
    two): for a sound that dies away inside `x`, its own envelope is the window, and its loud start
    is not faded out as a Hann window across `x` would fade it. */
Spectrum wholeSpectrumOf (std::span<const float> x, double sampleRate, std::size_t minSize = 1 << 16);

/** 10 log10 of the energy `changed` carries within [lowHz, highHz] over the energy `reference`
    carries there: for two renders that differ only in one linear stage, that stage's change of
    response, averaged over the band by energy. */
double bandGainDb (std::span<const float> reference, std::span<const float> changed, double sampleRate, double lowHz,
                   double highHz);

/** Seconds the sound takes to fall by `toDropDb - fromDropDb` dB, from the slope of a straight line
    fitted (least squares) to its envelope in dB (RMS over `windowMs` windows, one per millisecond)
    between where it first lies `fromDropDb` and `toDropDb` below its loudest point: the rate of an
    exponential decay, wherever the peak sits and however a noise's level scatters from window to
    window. Negative when it never falls that far. */
double decayBetween (std::span<const float> x, double sampleRate, double fromDropDb, double toDropDb, double windowMs = 5.0);

/** The lag in samples, refined by a parabola through its neighbours, at which the autocorrelation
    of `x` is largest between `minLag` and `maxLag`: the period of a repetition in the sound (a
    comb's delay), however its spectrum is tilted by the filters around it. */
double autocorrelationPeakLag (std::span<const float> x, double minLag, double maxLag);

/** 10 log10 of the energy of `x - expected` over the energy of `expected` (over their common
    length): how far below an expected sound a rendered one strays from it, sample for sample. */
double strayDb (std::span<const double> expected, std::span<const float> x);

// ---- Reference curves the measurements are held against -------------------------------------

/** Magnitude at `hz` of the second-order low-pass 1 / (s^2 + s / q + 1) with its corner at
    `cornerHz`, bilinear with pre-warping at the corner (a state-variable filter's low-pass output
    or the matching biquad): the analog response at tan (pi f / fs) / tan (pi fc / fs). */
double lowPassGain (double hz, double cornerHz, double q, double sampleRate);

/** The same for the high-pass s^2 / (s^2 + s / q + 1). */
double highPassGain (double hz, double cornerHz, double q, double sampleRate);

/** The pole exp (-1000 / (fs t)) of a one-pole follower with a time constant of `ms`. */
double followerPole (double ms, double sampleRate);

/** The level of a one-pole follower, y += (1 - pole) (x - y), over `length` samples: a rectangular
    pulse of `pulseSamples` at `height` from rest, then silence. It takes `attackPole` while it
    rises and `releasePole` once the pulse has ended; with `firstFallAtAttack` the first sample
    after the pulse still moves at the attack (a follower that keeps the direction of its last
    step), otherwise at the release (one that compares the input with its level). */
std::vector<double> pulseFollower (int pulseSamples, double height, double attackPole, double releasePole, int length,
                                   bool firstFallAtAttack);

/** The value a knob position x (0..1) gives on a range from `start` to `end` skewed so that
    `centre` sits at the middle: start + (end - start) x^(1/s), s = ln 0.5 / ln ((centre - start) / (end - start)). */
double centredRangeValue (double start, double end, double centre, double x);

// ---- A band's decay, for sounds of several partials ----------------------------------------------

/** How fast the energy in [lowHz, highHz] dies away between two times, in dB per second (positive
    while it decays): a least-squares line through the band's RMS in dB over consecutive frames
    `frameSeconds` long. For a sound of several partials, one partial at a time; each frame's Hann
    window weighs an exponential decay alike, so the line's slope is the partial's own. */
double bandDecayRate (std::span<const float> x, double sampleRate, double lowHz, double highHz,
                      double fromSeconds, double toSeconds, double frameSeconds);

// ---- Steady tones and responses, for the effects' sound tests --------------------------------

/** The amplitude of the partial at exactly `hz` in `x`: the Hann-windowed correlation of `x` with
    a complex tone at `hz`, scaled so that a steady sine of amplitude a reads a. Other steady
    partials leak nothing measurable when `x` holds many of their cycles. */
double toneAmplitude (std::span<const float> x, double sampleRate, double hz);

/** The amplitude of harmonic `harmonic` of curve (amplitude sin theta): the Fourier sine
    coefficient of a static, odd curve driven by a sine, summed over one period (exact for a
    smooth curve). What a waveshaper does to a steady tone, from its curve alone. */
template <typename Curve>
double sineHarmonic (Curve&& curve, double amplitude, int harmonic)
{
    constexpr int points = 4096;
    double sum = 0.0;
    for (int m = 0; m < points; ++m)
    {
        const auto theta = 2.0 * std::numbers::pi * (m + 0.5) / points;
        sum += curve (amplitude * std::sin (theta)) * std::sin (harmonic * theta);
    }
    return std::abs (2.0 * sum / points);
}

/** The frequency in [lowHz, highHz] at which `gainDbAt (hz)`, monotonic there, crosses `levelDb`:
    bisection on a logarithmic frequency scale, to a few parts per million. Where a filter's
    corner or a shelf's pivot lies, from its measured response. */
template <typename Response>
double crossingFrequency (Response&& gainDbAt, double lowHz, double highHz, double levelDb)
{
    const auto below = [&] (double hz) { return gainDbAt (hz) < levelDb; };
    const auto lowIsBelow = below (lowHz);
    for (int step = 0; step < 24; ++step)
    {
        const auto middle = std::sqrt (lowHz * highHz);
        (below (middle) == lowIsBelow ? lowHz : highHz) = middle;
    }
    return std::sqrt (lowHz * highHz);
}

/** The amplitude at `atSeconds` of the damped sine of frequency `hz` that falls `fallDbPerSecond`
    and fits `x` best over [fromSeconds, toSeconds) (least squares over its sine and cosine, so its
    phase does not matter): how loud a ring of known pole is, where a window's RMS of a fast decay
    would hang on the ring's phase. */
double ringAmplitude (std::span<const float> x, double sampleRate, double hz, double fallDbPerSecond,
                      double atSeconds, double fromSeconds, double toSeconds);

// ---- The voices' own level conversion, for references worked through a voice's stages ----------

/** The instrument's fast decibel-to-gain conversion, written out: t = dB 0.1660964, i = floor t,
    f = t - i, (1 + f (0.660234 + 0.33976606 f)) 2^i (within about 0.1 % of 10^(dB / 20)). */
double fastDbToGain (double db);

// ---- Reverberant tails: the energy still to come --------------------------------------------------

/** How fast the energy of a reverberant tail dies away, in dB per second (positive while it
    decays): Schroeder's backward integral, the energy of all `channels` from each sample to the end
    of the render, in dB, fitted by a least-squares line between where it first lies `fromDropDb`
    and `toDropDb` below its value at the start. The integral averages away the beating of a
    reverberator's many modes, so a tail whose modes all die at one rate gives that rate. The render
    must run on until its energy lies some 20 dB below `toDropDb`, or its end bends the curve down. */
double energyDecayRate (std::span<const std::vector<float>> channels, double sampleRate, double fromDropDb, double toDropDb);
/** The whole number of samples, between `minLag` and `maxLag`, by which `delayed` lags `reference`:
    the lag at which their cross-correlation is largest. Where a delay line holds a sound back, even
    when a few of the paths through it sway and the first arrival alone would mislead. */
long delayBetween (std::span<const float> reference, std::span<const float> delayed, long minLag, long maxLag);
} // namespace vamba::test::measure
