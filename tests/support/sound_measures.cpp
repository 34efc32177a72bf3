/*
 * Measurements that the sound tests check rendered audio against: spectra, levels, decay times,
 * ring frequencies, band energies and reference filter curves. Every spectral measure goes through
 * one in-place radix-2 FFT. That FFT is fed either by a Hann-windowed frame (spectrumOf,
 * averageSpectrumOf) or by the raw signal zero-padded to a power of two (wholeSpectrumOf,
 * bandEnergy). A Spectrum keeps bin magnitudes together with binHz and powerScale, so its queries
 * can map hertz to bins and scale power without the original signal. Decay measures build RMS
 * envelopes at roughly 1 ms steps, or half-cycle peaks, and fit straight lines in decibels.
 */
#include "tests/support/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

namespace vamba::test::measure
{
namespace
{
/** In-place iterative radix-2 FFT; `data.size()` is a power of two. */
void fft (std::vector<std::complex<double>>& data)
{
    // The first pass reorders the samples into bit-reversed index order. j holds i with its bits
    // reversed, advanced by a carry that runs from the top bit down. Swapping only when i < j
    // exchanges each pair once. For n = 8, i = 1 pairs with j = 4, and i = 3 pairs with j = 6.
    const auto n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }
    // Butterfly stages: each stage merges transforms of length len/2 into transforms of length
    // len. The twiddle factor w is stepped by e^(−2πi/len), so this is a forward transform with no
    // 1/n scaling.
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const auto step = std::polar (1.0, -2.0 * std::numbers::pi / (double) len);
        for (std::size_t start = 0; start < n; start += len)
        {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step)
            {
                const auto a = data[start + k], b = data[start + k + len / 2] * w;
                data[start + k] = a + b;
                data[start + k + len / 2] = a - b;
            }
        }
    }
}

// The smallest power of two not below n: 0 and 1 both give 1, and 1000 gives 1024.
std::size_t powerOfTwoAtLeast (std::size_t n)
{
    std::size_t size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

double hann (std::size_t m, std::size_t length)
{
    // This is a periodic Hann window, because it divides by length and not length − 1: m = 0 gives
    // 0 and m = length/2 gives 1.
    return 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * (double) m / (double) length);
}

/** |FFT|^2 of one windowed frame zero-padded to `size`; adds the window's energy to `windowEnergy`. */
std::vector<double> framePower (std::span<const float> frame, std::size_t size, double& windowEnergy, Window window = Window::hann)
{
    // Entries past frame.size() stay zero, which pads the frame up to size. windowEnergy
    // accumulates Σw² across calls, so an averaging caller shares one sum over all of its frames.
    std::vector<std::complex<double>> data (size);
    for (std::size_t m = 0; m < frame.size(); ++m)
    {
        const auto w = window == Window::hann ? hann (m, frame.size()) : 1.0;
        data[m] = w * (double) frame[m];
        windowEnergy += w * w;
    }
    fft (data);
    // Only bins 0 to size/2 are kept, because for real input the upper half mirrors them.
    std::vector<double> power (size / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (data[k]);
    return power;
}

std::size_t binAt (const Spectrum& s, double hz)
{
    // Rounds to the nearest bin and clamps into the spectrum, so a band reaching below 0 Hz or
    // above the top bin ends at the first or last bin.
    const auto k = (long) std::lround (hz / s.binHz);
    return (std::size_t) std::clamp (k, 0L, (long) s.magnitude.size() - 1);
}

std::size_t strongestBin (const Spectrum& s, double lowHz, double highHz)
{
    // Ties keep the lower bin, since only a strictly larger magnitude replaces best. An inverted
    // range, with lowHz above highHz, returns just the bin at lowHz.
    const auto first = binAt (s, lowHz), last = binAt (s, highHz);
    auto best = first;
    for (auto k = first; k <= last; ++k)
        if (s.magnitude[k] > s.magnitude[best])
            best = k;
    return best;
}
} // namespace

double toDb (double gain) { return 20.0 * std::log10 (gain); }
double fromDb (double db) { return std::pow (10.0, db / 20.0); }

double Spectrum::peakFrequency (double lowHz, double highHz) const
{
    const auto k = strongestBin (*this, lowHz, highHz);
    // At either end of the spectrum one neighbour is missing, so the bin's own frequency is
    // returned without interpolation.
    if (k == 0 || k + 1 >= magnitude.size())
        return (double) k * binHz;
    // Parabolic interpolation on log magnitudes. With logs 0, 1 and 0.5, the denominator is −1.5
    // and the offset is 0.5·(−0.5)/(−1.5) ≈ 0.17 bin, toward the larger upper neighbour. Equal
    // neighbours give an offset of 0.
    const auto a = std::log (magnitude[k - 1]), b = std::log (magnitude[k]), c = std::log (magnitude[k + 1]);
    const auto denominator = a - 2.0 * b + c;
    const auto offset = denominator == 0.0 ? 0.0 : 0.5 * (a - c) / denominator;
    return ((double) k + offset) * binHz;
}

Spectrum::Edges Spectrum::edgesBelowPeak (double lowHz, double highHz, double dropDb) const
{
    const auto top = strongestBin (*this, lowHz, highHz);
    const auto threshold = toDb (magnitude[top]) - dropDb;
    const auto db = [this] (std::size_t k) { return toDb (magnitude[k]); };
    const auto crossing = [&] (std::size_t inside, std::size_t outside)
    {
        // t is the fraction of the step from inside to outside where the dB line meets the
        // threshold. For example, inside at −3 dB, outside at −9 dB and a threshold of −6 dB give
        // t = 0.5, half a bin outward.
        const auto t = (db (inside) - threshold) / (db (inside) - db (outside));
        return ((double) inside + t * ((double) outside - (double) inside)) * binHz;
    };

    // A side that never falls below the threshold keeps the spectrum's own limit: 0 Hz, or the top
    // bin's frequency.
    Edges edges { 0.0, (double) (magnitude.size() - 1) * binHz };
    // Walks outward from the strongest bin to the first bin more than dropDb below it, on each
    // side separately.
    for (auto k = top; k > 0; --k)
        if (db (k - 1) < threshold)
        {
            edges.lowHz = crossing (k, k - 1);
            break;
        }
    for (auto k = top; k + 1 < magnitude.size(); ++k)
        if (db (k + 1) < threshold)
        {
            edges.highHz = crossing (k, k + 1);
            break;
        }
    return edges;
}

double Spectrum::power (double lowHz, double highHz) const
{
    double sum = 0.0;
    for (auto k = binAt (*this, lowHz), last = binAt (*this, highHz); k <= last; ++k)
        sum += magnitude[k] * magnitude[k];
    // powerScale turns the summed squared magnitudes into the band's share of the mean square, so
    // bandRms is simply the square root of this value.
    return sum * powerScale;
}

double Spectrum::centroid (double lowHz, double highHz) const
{
    double weighted = 0.0, total = 0.0;
    for (auto k = binAt (*this, lowHz), last = binAt (*this, highHz); k <= last; ++k)
    {
        const auto p = magnitude[k] * magnitude[k];
        weighted += p * (double) k * binHz;
        total += p;
    }
    // This is the power-weighted mean frequency; a band with no energy gives 0 rather than
    // dividing by zero.
    return total > 0.0 ? weighted / total : 0.0;
}

Spectrum Spectrum::smoothed (double octaves) const
{
    // Running sums of power make each bin's band average one subtraction.
    std::vector<double> cumulative (magnitude.size() + 1, 0.0);
    for (std::size_t k = 0; k < magnitude.size(); ++k)
        cumulative[k + 1] = cumulative[k] + magnitude[k] * magnitude[k];

    Spectrum s = *this;
    // At least three bins either side, so the lowest bins are averaged too.
    constexpr std::size_t minimumReach = 3;
    // The band runs from k/halfWidth to k·halfWidth, `octaves` wide around k on a log scale. With
    // octaves = 1, halfWidth is about 1.414, and bin 100 averages bins 70 to 142. At bin 4, the
    // three-bin minimum widens the band to bins 1 to 7.
    const auto halfWidth = std::exp2 (octaves / 2.0);
    for (std::size_t k = 1; k < magnitude.size(); ++k)
    {
        // first is never below 1 and the loop starts at bin 1, so the DC bin is left as it was and
        // never enters any average.
        const auto first = std::min (k > minimumReach ? k - minimumReach : 1, (std::size_t) std::floor ((double) k / halfWidth));
        const auto last = std::min (magnitude.size() - 1, std::max (k + minimumReach, (std::size_t) std::ceil ((double) k * halfWidth)));
        // The new magnitude is the RMS of the band's magnitudes, that is, the square root of its
        // mean power.
        s.magnitude[k] = std::sqrt ((cumulative[last + 1] - cumulative[first]) / (double) (last + 1 - first));
    }
    return s;
}

Spectrum spectrumOf (std::span<const float> x, double sampleRate, std::size_t minSize, Window window)
{
    // The frame is the whole signal, padded to a power of two of at least minSize; a larger
    // minSize only narrows the bin spacing. For example, 1000 samples at 48 kHz with minSize 4096
    // gives binHz ≈ 11.72.
    const auto size = powerOfTwoAtLeast (std::max (minSize, x.size()));
    double windowEnergy = 0.0;
    const auto power = framePower (x, size, windowEnergy, window);

    Spectrum s;
    s.binHz = sampleRate / (double) size;
    // The factor 2 folds the mirrored negative frequencies into the one-sided bins. Dividing by
    // size·Σw² undoes the window, so power() of a sine of amplitude A comes out near A²/2.
    s.powerScale = 2.0 / ((double) size * windowEnergy);
    for (auto p : power)
        s.magnitude.push_back (std::sqrt (p));
    return s;
}

Spectrum averageSpectrumOf (std::span<const float> x, double sampleRate, std::size_t frameSize)
{
    std::vector<double> sum (frameSize / 2 + 1);
    double windowEnergy = 0.0;
    int frames = 0;
    // Frames advance by half a frame, for 50 % overlap, and a trailing partial frame is dropped.
    // frameSize must be a power of two, since each frame is transformed at exactly that size.
    for (std::size_t start = 0; start + frameSize <= x.size(); start += frameSize / 2, ++frames)
    {
        const auto power = framePower (x.subspan (start, frameSize), frameSize, windowEnergy);
        for (std::size_t k = 0; k < sum.size(); ++k)
            sum[k] += power[k];
    }

    Spectrum s;
    s.binHz = sampleRate / (double) frameSize;
    // windowEnergy was summed over all frames, so dividing by frames gives one frame's share. A
    // signal shorter than one frame gives frames = 0, a scale of 0 and an all-zero spectrum.
    s.powerScale = frames == 0 ? 0.0 : 2.0 / ((double) frameSize * windowEnergy / frames);
    for (auto p : sum)
        s.magnitude.push_back (std::sqrt (frames == 0 ? 0.0 : p / frames));
    return s;
}

double peakFrequency (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds,
                      double lowHz, double highHz)
{
    return spectrumOf (slice (x, sampleRate, fromSeconds, toSeconds), sampleRate).peakFrequency (lowHz, highHz);
}

double decayTime (std::span<const float> x, double sampleRate, double dropDb, double windowMs)
{
    // The envelope is an RMS over windowMs, stepped every millisecond with at least one sample per
    // step. At 48 kHz, 10 ms gives a 480-sample window and a 48-sample hop.
    const auto window = std::max<std::size_t> (1, (std::size_t) (windowMs * 0.001 * sampleRate));
    const auto hop = std::max<std::size_t> (1, (std::size_t) (0.001 * sampleRate));
    std::vector<double> envelope;
    for (std::size_t start = 0; start + window <= x.size(); start += hop)
        envelope.push_back (rms (x.subspan (start, window)));
    if (envelope.empty())
        return -1.0;

    const auto loudest = (std::size_t) (std::max_element (envelope.begin(), envelope.end()) - envelope.begin());
    const auto threshold = envelope[loudest] * fromDb (-dropDb);
    // The time is counted from the loudest envelope point to the first later point at or below the
    // peak minus dropDb. −1 means the signal was shorter than one window or never fell that far.
    for (auto i = loudest; i < envelope.size(); ++i)
        if (envelope[i] <= threshold)
            return (double) ((i - loudest) * hop) / sampleRate;
    return -1.0;
}

double rms (std::span<const float> x)
{
    if (x.empty())
        return 0.0;
    double sum = 0.0;
    for (auto v : x)
        sum += (double) v * (double) v;
    return std::sqrt (sum / (double) x.size());
}

double rmsDb (std::span<const float> x)
{
    const auto r = rms (x);
    // Silence gives −∞ dB rather than passing zero to log10.
    return r > 0.0 ? toDb (r) : -std::numeric_limits<double>::infinity();
}

double peak (std::span<const float> x)
{
    double p = 0.0;
    for (auto v : x)
    {
        // A NaN or infinity anywhere makes the peak infinite, so a blown-up render fails any level
        // check. Without this check, std::max(p, NaN) would keep the old peak.
        if (! std::isfinite (v))
            return std::numeric_limits<double>::infinity();
        p = std::max (p, (double) std::abs (v));
    }
    return p;
}

double bandRms (std::span<const float> x, double sampleRate, double lowHz, double highHz)
{
    // The spectrum is sized to the signal itself, so the only padding comes from rounding up to a
    // power of two.
    return std::sqrt (spectrumOf (x, sampleRate, x.size()).power (lowHz, highHz));
}

std::span<const float> slice (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds)
{
    // Times become sample indices by truncation and are clamped into the signal. Negative or
    // past-the-end times shorten the span, and an end time before the start time gives an empty
    // span.
    const auto first = std::min (x.size(), (std::size_t) std::max (0.0, fromSeconds * sampleRate));
    const auto last = std::clamp ((std::size_t) std::max (0.0, toSeconds * sampleRate), first, x.size());
    return x.subspan (first, last - first);
}
// ---- Rings, envelopes and bands, for the voices' sound tests -------------------------------------

namespace
{
/** Slope of the least-squares line through (t, y). */
double fittedSlope (const std::vector<double>& t, const std::vector<double>& y)
{
    const auto n = (double) t.size();
    // Fewer than two points give a slope of 0. Callers negate the slope of dB against seconds to
    // get a fall rate in dB per second.
    if (t.size() < 2)
        return 0.0;
    double st = 0.0, sy = 0.0, stt = 0.0, sty = 0.0;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        st += t[i];
        sy += y[i];
        stt += t[i] * t[i];
        sty += t[i] * y[i];
    }
    return (n * sty - st * sy) / (n * stt - st * st);
}

/** One pass of a second-order Butterworth section (bilinear, prewarped), in double. */
std::vector<double> butterworthPass (const std::vector<double>& x, double sampleRate, double cutoffHz, bool highpass)
{
    // k is the prewarped tan(π·fc/fs), so the corner lands exactly on cutoffHz, and q = 1/√2 gives
    // the Butterworth shape. The numerator is 1, −2, 1 for highpass or k², 2k², k² for lowpass,
    // both times norm, with b0 reused as b2 in the z2 line.
    const auto k = std::tan (std::numbers::pi * cutoffHz / sampleRate);
    const auto q = std::numbers::sqrt2 / 2.0;
    const auto norm = 1.0 / (1.0 + k / q + k * k);
    const auto b0 = (highpass ? 1.0 : k * k) * norm;
    const auto b1 = (highpass ? -2.0 : 2.0) * b0;
    const auto a1 = 2.0 * (k * k - 1.0) * norm, a2 = (1.0 - k / q + k * k) * norm;

    std::vector<double> y (x.size());
    double z1 = 0.0, z2 = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        // Transposed direct form II: z1 and z2 carry the filter state from one sample to the next.
        y[n] = b0 * x[n] + z1;
        z1 = b1 * x[n] - a1 * y[n] + z2;
        z2 = b0 * x[n] - a2 * y[n];
    }
    return y;
}

std::vector<float> zeroPhase (std::span<const float> x, double sampleRate, double cutoffHz, bool highpass)
{
    // Running forward, then again over the reversed signal, cancels the phase shift, so peaks stay
    // where they were. The magnitude response is squared, so the corner is 6 dB down instead of 3
    // dB.
    std::vector<double> v (x.begin(), x.end());
    v = butterworthPass (v, sampleRate, cutoffHz, highpass);
    std::reverse (v.begin(), v.end());
    v = butterworthPass (v, sampleRate, cutoffHz, highpass);
    std::reverse (v.begin(), v.end());
    return { v.begin(), v.end() };
}
} // namespace

std::vector<double> zeroCrossings (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds, bool rising)
{
    std::vector<double> times;
    // Starts at sample 1 at the earliest, because each test looks one sample back.
    const auto first = (std::size_t) std::max (1.0, std::ceil (fromSeconds * sampleRate));
    const auto last = std::min (x.size(), (std::size_t) std::max (0.0, toSeconds * sampleRate));
    for (auto n = first; n < last; ++n)
    {
        const auto a = (double) x[n - 1], b = (double) x[n];
        // The crossing time is interpolated linearly: a = −0.2 and b = 0.6 place the crossing 0.25
        // sample past n − 1.
        if (rising ? (a < 0.0 && b >= 0.0) : (a > 0.0 && b <= 0.0))
            times.push_back (((double) (n - 1) + a / (a - b)) / sampleRate);
    }
    return times;
}

double ringFrequency (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds)
{
    const auto times = zeroCrossings (x, sampleRate, fromSeconds, toSeconds);
    if (times.size() < 2)
        return 0.0;
    // Crossings in one direction are one period apart, so count − 1 periods span from the first
    // crossing to the last. For example, 11 crossings over 0.01 s give 1000 Hz; fewer than two
    // crossings give 0.
    return (double) (times.size() - 1) / (times.back() - times.front());
}

double ringDecayRate (std::span<const float> x, double sampleRate, double fromSeconds, double toSeconds)
{
    // Merging rising and falling crossings splits the signal into half cycles. The largest
    // |sample| of each half cycle gives one (time, dB) point for the fit.
    auto crossings = zeroCrossings (x, sampleRate, fromSeconds, toSeconds, true);
    const auto falling = zeroCrossings (x, sampleRate, fromSeconds, toSeconds, false);
    crossings.insert (crossings.end(), falling.begin(), falling.end());
    std::sort (crossings.begin(), crossings.end());

    std::vector<double> times, levels;
    for (std::size_t c = 1; c < crossings.size(); ++c)
    {
        const auto from = (std::size_t) std::ceil (crossings[c - 1] * sampleRate);
        const auto to = std::min (x.size(), (std::size_t) std::ceil (crossings[c] * sampleRate));
        auto top = from;
        for (auto n = from; n < to; ++n)
            if (std::abs (x[n]) > std::abs (x[top]))
                top = n;
        // A half cycle whose peak is exactly zero is skipped, because its level would be −∞ dB.
        if (top < to && x[top] != 0.0f)
        {
            times.push_back ((double) top / sampleRate);
            levels.push_back (toDb (std::abs ((double) x[top])));
        }
    }
    return -fittedSlope (times, levels);
}

std::vector<double> rmsEnvelope (std::span<const float> x, double sampleRate, double windowMs)
{
    const auto window = std::max<std::size_t> (1, (std::size_t) (windowMs * 0.001 * sampleRate));
    const auto hop = std::max<std::size_t> (1, (std::size_t) (0.001 * sampleRate));
    std::vector<double> envelope;
    // Point i starts at sample i·hop, so hop/sampleRate, about 1 ms, converts an index to seconds,
    // as fallRate and decayBetween expect.
    for (std::size_t start = 0; start + window <= x.size(); start += hop)
        envelope.push_back (rms (x.subspan (start, window)));
    return envelope;
}

double fallRate (std::span<const double> envelope, double hopSeconds, double fromSeconds, double toSeconds)
{
    std::vector<double> times, levels;
    for (std::size_t i = 0; i < envelope.size(); ++i)
    {
        const auto t = (double) i * hopSeconds;
        // Only points in [fromSeconds, toSeconds) with a positive level enter the fit, since a
        // zero level has no finite dB value.
        if (t >= fromSeconds && t < toSeconds && envelope[i] > 0.0)
        {
            times.push_back (t);
            levels.push_back (toDb (envelope[i]));
        }
    }
    return -fittedSlope (times, levels);
}

double timeBelowPeak (std::span<const float> x, double sampleRate, double dropDb, double windowMs)
{
    const auto envelope = rmsEnvelope (x, sampleRate, windowMs);
    if (envelope.empty())
        return -1.0;
    const auto loudest = (std::size_t) (std::max_element (envelope.begin(), envelope.end()) - envelope.begin());
    const auto threshold = envelope[loudest] * fromDb (-dropDb);
    const auto hop = std::max<std::size_t> (1, (std::size_t) (0.001 * sampleRate));
    for (auto i = loudest; i < envelope.size(); ++i)
        if (envelope[i] <= threshold)
            return (double) (i * hop) / sampleRate;
    return -1.0;
}

std::vector<float> zeroPhaseLowpass (std::span<const float> x, double sampleRate, double cutoffHz)
{
    return zeroPhase (x, sampleRate, cutoffHz, false);
}

std::vector<float> zeroPhaseHighpass (std::span<const float> x, double sampleRate, double cutoffHz)
{
    return zeroPhase (x, sampleRate, cutoffHz, true);
}

// ---- Whole-sound energy, decay slope and the change between two renders ----------------------

namespace
{
    /** The unwindowed FFT of `x` zero-padded to a power of two of at least `minSize`. */
    std::vector<std::complex<double>> wholeTransform (std::span<const float> x, std::size_t minSize)
    {
        // The size is never below two points, so even an empty or one-sample signal has a Nyquist
        // bin of its own.
        std::vector<std::complex<double>> data (powerOfTwoAtLeast (std::max (std::max<std::size_t> (x.size(), 2), minSize)));
        std::copy (x.begin(), x.end(), data.begin());
        fft (data);
        return data;
    }
} // namespace

Spectrum wholeSpectrumOf (std::span<const float> x, double sampleRate, std::size_t minSize)
{
    const auto data = wholeTransform (x, minSize);
    const auto size = data.size();
    Spectrum s;
    s.binHz = sampleRate / (double) size;
    // Without a window, the window energy is just the sample count, so a sine of amplitude A again
    // gives power near A²/2. An empty signal gets a scale of 0.
    s.powerScale = x.empty() ? 0.0 : 2.0 / ((double) size * (double) x.size());
    for (std::size_t k = 0; k <= size / 2; ++k)
        s.magnitude.push_back (std::abs (data[k]));
    return s;
}

double bandEnergy (std::span<const float> x, double sampleRate, double lowHz, double highHz)
{
    const auto data = wholeTransform (x, 2);
    const auto size = data.size();

    // Parseval over the one-sided spectrum: every bin but DC and Nyquist stands for two.
    const auto binHz = sampleRate / (double) size;
    // Only bins whose centres lie inside [lowHz, highHz] count, using ceil for the first and floor
    // for the last.
    const auto first = (std::size_t) std::max (0.0, std::ceil (lowHz / binHz));
    const auto last = std::min (size / 2, (std::size_t) std::floor (highHz / binHz));
    double sum = 0.0;
    for (auto k = first; k <= last; ++k)
        sum += std::norm (data[k]) * (k == 0 || k == size / 2 ? 1.0 : 2.0);
    // Dividing by size completes Parseval, so over the full band the result equals Σx², a total
    // energy and not a mean.
    return sum / (double) size;
}

double bandGainDb (std::span<const float> reference, std::span<const float> changed, double sampleRate, double lowHz,
                   double highHz)
{
    // These are energies, so 10·log10 is used: doubling the amplitude in the band gives 10·log10 4
    // ≈ +6.02 dB.
    return 10.0 * std::log10 (bandEnergy (changed, sampleRate, lowHz, highHz) / bandEnergy (reference, sampleRate, lowHz, highHz));
}

double decayBetween (std::span<const float> x, double sampleRate, double fromDropDb, double toDropDb, double windowMs)
{
    // The times of the two drops bound the fitted span. If the second drop never comes after the
    // first, the result is −1.
    const auto from = timeBelowPeak (x, sampleRate, fromDropDb, windowMs), to = timeBelowPeak (x, sampleRate, toDropDb, windowMs);
    if (from < 0.0 || to <= from)
        return -1.0;
    const auto hopSeconds = (double) std::max<std::size_t> (1, (std::size_t) (0.001 * sampleRate)) / sampleRate;
    // Extending the end by half a hop puts the envelope point at `to` inside fallRate's half-open
    // range. The fitted rate is then rescaled to the span between the drops: 5 to 35 dB at 60 dB/s
    // gives 0.5 s.
    const auto rate = fallRate (rmsEnvelope (x, sampleRate, windowMs), hopSeconds, from, to + 0.5 * hopSeconds);
    return rate > 0.0 ? (toDropDb - fromDropDb) / rate : -1.0;
}

double autocorrelationPeakLag (std::span<const float> x, double minLag, double maxLag)
{
    // at() sums x[n]·x[n − lag] over the overlap of the signal with its shifted self. Lags are in
    // samples.
    const auto at = [&] (long lag)
    {
        double sum = 0.0;
        for (auto n = (std::size_t) std::max (lag, 0L); n < x.size(); ++n)
            sum += (double) x[n] * (double) x[n - (std::size_t) lag];
        return sum;
    };
    auto best = (long) std::ceil (minLag);
    auto bestValue = at (best);
    // The best integer lag in [ceil(minLag), floor(maxLag)] wins, and ties keep the smaller lag.
    for (auto lag = best + 1; lag <= (long) std::floor (maxLag); ++lag)
        if (const auto value = at (lag); value > bestValue)
            best = lag, bestValue = value;

    // The same parabolic vertex as in peakFrequency refines the lag, here applied to the raw sums
    // rather than their logs.
    const auto a = at (best - 1), c = at (best + 1);
    const auto denominator = a - 2.0 * bestValue + c;
    return (double) best + (denominator == 0.0 ? 0.0 : 0.5 * (a - c) / denominator);
}

double strayDb (std::span<const double> expected, std::span<const float> x)
{
    // Compares over the shorter of the two inputs. The result is the deviation's energy relative
    // to the expected energy: −40 dB means one ten-thousandth.
    double stray = 0.0, energy = 0.0;
    for (std::size_t n = 0; n < expected.size() && n < x.size(); ++n)
    {
        stray += ((double) x[n] - expected[n]) * ((double) x[n] - expected[n]);
        energy += expected[n] * expected[n];
    }
    return 10.0 * std::log10 (stray / energy);
}

// ---- Reference curves the measurements are held against -------------------------------------

namespace
{
    /** The analog frequency, relative to the corner, that the pre-warped bilinear transform maps `hz` onto. */
    double warped (double hz, double cornerHz, double sampleRate)
    {
        // tan(π·f/fs) is the prewarped frequency. Dividing by the corner's value puts the corner
        // at w = 1, where both gain curves equal q.
        return std::tan (std::numbers::pi * hz / sampleRate) / std::tan (std::numbers::pi * cornerHz / sampleRate);
    }

    /** |s^2 + s / q + 1| at s = j w. */
    double secondOrderDenominator (double w, double q) { return std::hypot (1.0 - w * w, w / q); }
} // namespace

double lowPassGain (double hz, double cornerHz, double q, double sampleRate)
{
    return 1.0 / secondOrderDenominator (warped (hz, cornerHz, sampleRate), q);
}

double highPassGain (double hz, double cornerHz, double q, double sampleRate)
{
    const auto w = warped (hz, cornerHz, sampleRate);
    return w * w / secondOrderDenominator (w, q);
}

// This one-pole coefficient covers 1 − 1/e of a step in `ms` milliseconds. For example, 10 ms at
// 48 kHz gives exp(−1/480) ≈ 0.99792.
double followerPole (double ms, double sampleRate) { return std::exp (-1000.0 / (ms * sampleRate)); }

std::vector<double> pulseFollower (int pulseSamples, double height, double attackPole, double releasePole, int length,
                                   bool firstFallAtAttack)
{
    std::vector<double> level ((std::size_t) std::max (length, 0));
    double y = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const auto x = n < pulseSamples ? height : 0.0;
        // The attack pole applies while the input is above the level, and the release pole
        // otherwise. firstFallAtAttack makes the first sample after the pulse still use the attack
        // pole. A negative length gives an empty curve.
        const auto pole = x > y || (firstFallAtAttack && n == pulseSamples) ? attackPole : releasePole;
        y += (1.0 - pole) * (x - y);
        level[(std::size_t) n] = y;
    }
    return level;
}

double centredRangeValue (double start, double end, double centre, double x)
{
    // The skew maps x = 0.5 onto centre. For example, start 20, end 20000 and centre 1000 put x =
    // 0.5 at exactly 1000.
    const auto skew = std::log (0.5) / std::log ((centre - start) / (end - start));
    return start + (end - start) * std::pow (x, 1.0 / skew);
}

double bandDecayRate (std::span<const float> x, double sampleRate, double lowHz, double highHz,
                      double fromSeconds, double toSeconds, double frameSeconds)
{
    std::vector<double> times, levels;
    // Consecutive frames of frameSeconds start at fromSeconds, and each frame must fit before
    // toSeconds. The 1e-12 allowance absorbs rounding from the repeated additions. Each frame's
    // band level is placed at the frame's middle.
    for (auto start = fromSeconds; start + frameSeconds <= toSeconds + 1.0e-12; start += frameSeconds)
    {
        times.push_back (start + 0.5 * frameSeconds);
        levels.push_back (toDb (bandRms (slice (x, sampleRate, start, start + frameSeconds), sampleRate, lowHz, highHz)));
    }
    return -fittedSlope (times, levels);
}

// ---- Steady tones and responses ----------------------------------------------------------------

double toneAmplitude (std::span<const float> x, double sampleRate, double hz)
{
    // A single-bin DFT at exactly hz with a Hann window. Dividing 2|sum| by Σw undoes the window's
    // gain, so a sine of amplitude 0.5 spanning many cycles reads about 0.5.
    const auto w = 2.0 * std::numbers::pi * hz / sampleRate;
    std::complex<double> sum {};
    double windowSum = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const auto window = hann (n, x.size());
        sum += window * (double) x[n] * std::polar (1.0, -w * (double) n);
        windowSum += window;
    }
    return windowSum > 0.0 ? 2.0 * std::abs (sum) / windowSum : 0.0;
}

double ringAmplitude (std::span<const float> x, double sampleRate, double hz, double fallDbPerSecond,
                      double atSeconds, double fromSeconds, double toSeconds)
{
    // x (t) ~ e^(-k (t - at)) (p cos w t + q sin w t): the normal equations of p and q.
    const auto w = 2.0 * std::numbers::pi * hz, k = fallDbPerSecond * std::log (10.0) / 20.0;
    // k converts dB per second into a natural-log rate; 60 dB/s gives about 6.91 per second. The
    // envelope is 1 at atSeconds, so the fitted √(p² + q²) is the amplitude there. A singular
    // system gives 0.
    const auto first = (std::size_t) std::max (0.0, std::ceil (fromSeconds * sampleRate));
    const auto last = std::min (x.size(), (std::size_t) std::max (0.0, toSeconds * sampleRate));
    double cc = 0.0, cs = 0.0, ss = 0.0, xc = 0.0, xs = 0.0;
    for (auto n = first; n < last; ++n)
    {
        const auto t = (double) n / sampleRate;
        const auto envelope = std::exp (-k * (t - atSeconds));
        const auto c = envelope * std::cos (w * t), s = envelope * std::sin (w * t);
        cc += c * c;
        cs += c * s;
        ss += s * s;
        xc += x[n] * c;
        xs += x[n] * s;
    }
    const auto determinant = cc * ss - cs * cs;
    if (determinant == 0.0)
        return 0.0;
    const auto p = (xc * ss - xs * cs) / determinant, q = (xs * cc - xc * cs) / determinant;
    return std::hypot (p, q);
}

// ---- The voices' own level conversion ---------------------------------------------------------

double fastDbToGain (double db)
{
    // t = dB/(20·log10 2), the number of doublings. The integer part goes to exp2, and the
    // fraction goes to a quadratic for 2^f that is 1 at f = 0 and about 2 at f = 1. 6.0206 dB
    // gives t ≈ 1 and a gain of about 2.
    const auto t = db * 0.1660964;
    const auto i = std::floor (t), f = t - i;
    return (1.0 + f * (0.660234 + 0.33976606 * f)) * std::exp2 (i);
}

// ---- Reverberant tails ---------------------------------------------------------------------------

double energyDecayRate (std::span<const std::vector<float>> channels, double sampleRate, double fromDropDb, double toDropDb)
{
    std::size_t length = 0;
    for (const auto& channel : channels)
        length = std::max (length, channel.size());

    // Backward integral: remaining[n] is the energy from sample n to the end.
    std::vector<double> remaining (length + 1, 0.0);
    // Backward (Schroeder) integration over the summed squares of all channels; channels shorter
    // than the longest count as silent past their end.
    for (auto n = length; n-- > 0;)
    {
        double square = 0.0;
        for (const auto& channel : channels)
            if (n < channel.size())
                square += (double) channel[n] * (double) channel[n];
        remaining[n] = remaining[n + 1] + square;
    }
    if (remaining[0] <= 0.0)
        return 0.0;

    // Points between the two drops enter the fit, and the loop stops at the first sample reaching
    // toDropDb. An all-silent input returned 0 above.
    std::vector<double> times, levels;
    for (std::size_t n = 0; n < length; ++n)
    {
        const auto db = 10.0 * std::log10 (remaining[n] / remaining[0]);
        if (db <= -toDropDb)
            break;
        if (db <= -fromDropDb)
        {
            times.push_back ((double) n / sampleRate);
            levels.push_back (db);
        }
    }
    return -fittedSlope (times, levels);
}
// Returns the lag in samples that maximises the correlation of reference[n] with delayed[n + lag]
// over their overlap. A positive result means delayed runs later, and ties keep the smallest lag.
long delayBetween (std::span<const float> reference, std::span<const float> delayed, long minLag, long maxLag)
{
    auto best = minLag;
    auto bestValue = -std::numeric_limits<double>::infinity();
    for (auto lag = minLag; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (std::size_t n = 0; n < reference.size(); ++n)
            if (const auto m = (long) n + lag; m >= 0 && m < (long) delayed.size())
                sum += (double) reference[n] * (double) delayed[(std::size_t) m];
        if (sum > bestValue)
            best = lag, bestValue = sum;
    }
    return best;
}
} // namespace vamba::test::measure
