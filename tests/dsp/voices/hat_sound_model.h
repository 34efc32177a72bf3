#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

/** The hats' shared stages as their definitions spell them, in double precision, for the sound
    tests to hold a rendered hit against: the differentiated-parabola sawtooth lane, the hat
    resonator from its circuit, and the trapezoidal state-variable high-pass. */
namespace vamba::test::hat_model
{
/** One lane of a differentiated-parabola sawtooth: out = (phase^2 - previous phase^2) k, then the
    phase moves on by d and wraps by 2 at 1; d = 2 f / fs, k = fs / (4 f) (0 at 0 Hz). */
struct SawLane
{
    double phase = 0.0, previous = 0.0, d = 0.0, k = 0.0;

    explicit SawLane (double startPhase) : phase (startPhase), previous (startPhase * startPhase) {}

    void setFrequency (double hz, double sampleRate)
    {
        d = 2.0 * hz / sampleRate;
        k = hz == 0.0 ? 0.0 : sampleRate / (4.0 * hz);
    }

    double step()
    {
        const auto out = (phase * phase - previous) * k;
        previous = phase * phase;
        phase += d;
        if (phase >= 1.0)
            phase -= 2.0;
        return out;
    }
};

/** The hats' envelope over one rectangular pulse of `pulseSamples` at `height` from rest, in single
    precision as the voices run it: c is the attack coefficient while the last step rose, else the
    release's, each 1 - exp ((-1000 / fs) / t); y' = y + c (x - y), rising = y' > y. A level that
    has come so close to the height that it can no longer move stops rising, so its first fall
    then comes at the release. */
inline std::vector<double> envelope (int pulseSamples, float height, float attackMs, float releaseMs, double sampleRate, int length)
{
    const auto factor = -1000.0f / (float) sampleRate;
    const auto attack = 1.0f - std::exp (factor / attackMs), release = 1.0f - std::exp (factor / releaseMs);
    std::vector<double> level ((size_t) length);
    float y = 0.0f;
    bool rising = true;
    for (int n = 0; n < length; ++n)
    {
        const auto x = n < pulseSamples ? height : 0.0f;
        const auto next = y + (rising ? attack : release) * (x - y);
        rising = next > y;
        y = next;
        level[(size_t) n] = y;
    }
    return level;
}

/** The metal of hat b and the open hat: four square waves at f_i P (P = 6^pitch), each switched
    between f_i P (1 - D/2) and f_i P (1 + D/2) (D = 0.5 + 1.25 depth) by one square at 2500 P Hz;
    every square the second of two sawtooths (phases 0 and -1) minus the first, the carriers retuned
    every sample, the four summed. */
inline std::vector<double> metal (const std::array<double, 4>& frequencies, double pitch, double depth, double sampleRate, int length)
{
    const auto P = std::pow (6.0, pitch), D = 0.5 + 1.25 * depth;
    SawLane modulatorDown { -1.0 }, modulatorUp { 0.0 };
    modulatorDown.setFrequency (2500.0 * P, sampleRate);
    modulatorUp.setFrequency (2500.0 * P, sampleRate);
    std::vector<SawLane> down (4, SawLane { -1.0 }), up (4, SawLane { 0.0 });

    std::vector<double> sum ((size_t) length, 0.0);
    for (auto& out : sum)
    {
        const auto first = modulatorDown.step();
        const auto m = modulatorUp.step() - first;
        for (size_t i = 0; i < 4; ++i)
        {
            const auto centre = frequencies[i] * P;
            const auto hz = centre + centre * 0.5 * D * m;
            down[i].setFrequency (hz, sampleRate);
            up[i].setFrequency (hz, sampleRate);
            const auto low = down[i].step();
            out += up[i].step() - low;
        }
    }
    return sum;
}

/** The hats' soft clipper, x / sqrt (1 + x^2), in place. */
inline void softClip (std::vector<double>& x)
{
    for (auto& v : x)
        v /= std::sqrt (1.0 + v * v);
}

/** The hat resonator as its circuit's transfer, bilinear at the rate, one sample late. Nodal
    analysis of the amplifier (gain A = 100) with the bridged-T in its feedback (C from X to M and
    from M to Y, Rg from M to ground, Rfb from Y to X), with a = s C Rg, b = s C Rfb, gives
        V_Y = A V_P / (1 + A T),  T = (1 + 2a + ab) / (1 + 2a + b + ab),  V_M = a (1 + T) V_Y / (1 + 2a).
    The output is read after the capacitors have taken their new waves, when C2's two waves are
    both the one the junction just sent it: its port voltage plus R3 i3, so
        y = 2 V_M - V_Y + (s / 2fs) (V_M - V_Y)
    (R i = -(s / 2fs) u for a bilinear capacitor), -A / (1 + A) far below the tuning. The tuning:
    Rg = 100 x 100^(scale^0.37), C = 1 / (2 pi f sqrt (Rg Rfb)). */
inline std::vector<double> resonate (const std::vector<double>& x, double brightness, double scale, double feedback, double sampleRate)
{
    constexpr double A = 100.0;
    const auto rg = 100.0 * std::pow (100.0, std::pow (scale, 0.37));
    const auto c = 1.0 / (2.0 * std::numbers::pi * brightness * std::sqrt (rg * feedback));
    const auto alpha = c * rg, beta = c * feedback;
    const auto K = 2.0 * sampleRate;

    // Numerator and denominator as polynomials in s.
    const double num[4] = { -A, -A * (beta + 1.0 / K), A * (4.0 * alpha * alpha - alpha * beta - (2.0 * alpha + beta) / K),
                            A * (2.0 * alpha * alpha * beta - 2.0 * alpha * beta / K) };
    const double q[3] = { 1.0 + A, 2.0 * alpha * (1.0 + A) + beta, (1.0 + A) * alpha * beta };
    const double den[4] = { q[0], q[1] + 2.0 * alpha * q[0], q[2] + 2.0 * alpha * q[1], 2.0 * alpha * q[2] };

    // s = K (1 - w) / (1 + w), w = 1/z: each s^k term becomes K^k (1 - w)^k (1 + w)^(3 - k).
    const auto toZ = [&] (const double (&p)[4])
    {
        std::array<double, 4> out {};
        for (int k = 0; k < 4; ++k)
        {
            std::array<double, 4> term { 1.0, 0.0, 0.0, 0.0 };
            for (int i = 0; i < 3; ++i)
            {
                const auto sign = i < k ? -1.0 : 1.0;
                for (size_t j = 3; j > 0; --j)
                    term[j] += sign * term[j - 1];
            }
            for (size_t j = 0; j < 4; ++j)
                out[j] += p[k] * std::pow (K, k) * term[j];
        }
        return out;
    };
    const auto b = toZ (num), a = toZ (den);

    std::vector<double> y (x.size(), 0.0);
    std::array<double, 4> xs {}, ys {};
    for (size_t n = 0; n < x.size(); ++n)
    {
        xs = { x[n], xs[0], xs[1], xs[2] };
        const auto out = (b[0] * xs[0] + b[1] * xs[1] + b[2] * xs[2] + b[3] * xs[3] - a[1] * ys[0] - a[2] * ys[1] - a[3] * ys[2]) / a[0];
        ys = { out, ys[0], ys[1], ys[2] };
        if (n + 1 < y.size())
            y[n + 1] = out;
    }
    return y;
}

/** The trapezoidal state-variable high-pass, k = sqrt 2, in place:
        g = tan (pi fc / fs),  a1 = 1 / (1 + g (g + k)),  a2 = g a1,  a3 = g a2,
        w = x - s2,  out = a1 w - (g + k) a1 s1,  s1 = 2 (a1 s1 + a2 w) - s1,  s2 = 2 (s2 + a2 s1 + a3 w) - s2. */
inline void highPass (std::vector<double>& x, double cutoff, double sampleRate)
{
    const auto g = std::tan (std::numbers::pi * cutoff / sampleRate), k = 1.4142135;
    const auto a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    double s1 = 0.0, s2 = 0.0;
    for (auto& v : x)
    {
        const auto w = v - s2;
        const auto out = a1 * w - (g + k) * a1 * s1;
        const auto bp = a1 * s1 + a2 * w, lp = s2 + a2 * s1 + a3 * w;
        s1 = 2.0 * bp - s1;
        s2 = 2.0 * lp - s2;
        v = out;
    }
}

} // namespace vamba::test::hat_model
