#include "dsp/effects/disperser_filter_bank.h"

#include <cmath>
#include <cstring>

namespace vamba::dsp
{
namespace
{
    /** `Width` float lanes as one vector register (SSE for four, AVX for eight); the compiler's
        own vectoriser leaves this loop scalar at our optimisation level. */
    typedef float Lanes4 __attribute__ ((vector_size (16)));
    typedef float Lanes8 __attribute__ ((vector_size (32)));

    // Spelled out per width: GCC drops a vector_size that depends on a template parameter.
    template <int Width>
    struct LanesOf;
    template <>
    struct LanesOf<4>
    {
        using type = Lanes4;
    };
    template <>
    struct LanesOf<8>
    {
        using type = Lanes8;
    };

    template <int Width>
    using Lanes = typename LanesOf<Width>::type;
    static_assert (sizeof (Lanes<4>) == 4 * sizeof (float) && sizeof (Lanes<8>) == 8 * sizeof (float));

    // Vectors pass by reference only: an eight-lane value crossing a call would need the AVX ABI.
    template <typename Vector>
    [[gnu::always_inline]] inline void load (Vector& v, const float* source) noexcept
    {
        std::memcpy (&v, source, sizeof (v));
    }

    template <typename Vector>
    [[gnu::always_inline]] inline void store (float* destination, const Vector& v) noexcept
    {
        std::memcpy (destination, &v, sizeof (v));
    }

    /** One sample through the whole bank, `Width` stages at a time. Every lane does the same
        arithmetic in the same order whatever the width, so the widths differ only in which
        stages hear the current sample: a group loads all its inputs before it stores any output. */
    template <int Width>
    [[gnu::always_inline]] inline void advance_bank (DisperserFilterBank& bank, float x) noexcept
    {
        static_assert (DisperserFilterBank::numStages % Width == 0);

        bank.taps[0] = x;
        for (int first = 0; first < DisperserFilterBank::numStages; first += Width)
        {
            float* ic1State = bank.ic1.data() + first;
            float* ic2State = bank.ic2.data() + first;
            float* taps = bank.taps.data() + first;

            Lanes<Width> in, ic1, ic2;
            load (in, taps);
            load (ic1, ic1State);
            load (ic2, ic2State);

            const auto t = in - ic2;
            const auto band = bank.a1 * ic1 + bank.a2 * t;
            const auto low = ic2 + bank.a2 * ic1 + bank.a3 * t;
            const auto high = bank.a1 * t - bank.ak * ic1;
            store (ic1State, 2.0f * band - ic1);
            store (ic2State, 2.0f * low - ic2);
            store (taps + 1, low + high - bank.k * band);
        }
    }

    template <int Width>
    [[gnu::always_inline]] inline void process_bank (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            advance_bank<Width> (bank, samples[n]);
            samples[n] = bank.tap (stages[n]);
        }
    }
} // namespace

void DisperserFilterBank::clear() noexcept
{
    ic1.fill (0.0f);
    ic2.fill (0.0f);
    taps.fill (0.0f);
}

void DisperserFilterBank::set_coefficients (float fc, float q, float fs) noexcept
{
    const float g = std::tan (3.1415927f * fc / fs);
    k = 1.0f / q;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    ak = (k + g) * a1;
}

void process_filter_bank_4 (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept
{
    process_bank<4> (bank, samples, stages, numSamples);
}

// AVX only (no FMA): fused multiply-adds would round differently from the four-wide path.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::target ("avx")]]
#endif
void process_filter_bank_8 (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept
{
    process_bank<8> (bank, samples, stages, numSamples);
}
} // namespace vamba::dsp
