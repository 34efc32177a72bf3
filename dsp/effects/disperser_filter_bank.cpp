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

    /** [carry's last lane, previous lanes 0 .. Width - 2]: a group's inputs, its first stage fed by
        the last stage of the group before. */
    [[gnu::always_inline]] inline void shift_in (Lanes4& in, const Lanes4& previousOutputs, const Lanes4& carry) noexcept
    {
        in = __builtin_shufflevector (previousOutputs, carry, 7, 0, 1, 2);
    }

    [[gnu::always_inline]] inline void shift_in (Lanes8& in, const Lanes8& previousOutputs, const Lanes8& carry) noexcept
    {
        in = __builtin_shufflevector (previousOutputs, carry, 15, 0, 1, 2, 3, 4, 5, 6);
    }

    /** One group of `Width` stages advanced by one sample. Its inputs are the tap written by the
        group before it in this sample (the last lane of `carry`) and its own outputs of the
        previous sample, shifted up by one stage; they are assembled in registers, since reloading
        them from the taps would read across two recent overlapping stores and stall. On return
        `carry` holds the group's new outputs. Every lane does the same arithmetic in the same
        order whatever the width, so the widths differ only in which stages hear the current
        sample. */
    template <int Width>
    [[gnu::always_inline]] inline void advance_group (DisperserFilterBank& bank, int first, Lanes<Width>& carry) noexcept
    {
        float* ic1State = bank.ic1.data() + first;
        float* ic2State = bank.ic2.data() + first;
        float* outputs = bank.taps.data() + first + 1;

        Lanes<Width> previousOutputs, in, ic1, ic2;
        load (previousOutputs, outputs);
        shift_in (in, previousOutputs, carry);
        load (ic1, ic1State);
        load (ic2, ic2State);

        const auto t = in - ic2;
        const auto band = bank.a1 * ic1 + bank.a2 * t;
        const auto low = ic2 + bank.a2 * ic1 + bank.a3 * t;
        const auto high = bank.a1 * t - bank.ak * ic1;
        store (ic1State, 2.0f * band - ic1);
        store (ic2State, 2.0f * low - ic2);
        carry = low + high - bank.k * band;
        store (outputs, carry);
    }

    /** The carry that feeds a sample `x` into the first group. */
    template <typename Vector>
    [[gnu::always_inline]] inline void set_input (Vector& carry, float x) noexcept
    {
        carry = Vector {};
        carry[sizeof (Vector) / sizeof (float) - 1] = x;
    }

    /** The group whose outputs complete the tap after `stages`: the upper of its two neighbours. */
    template <int Width>
    [[gnu::always_inline]] inline int tap_group (float stages) noexcept
    {
        const float limited = stages < 87.0f ? stages : 87.0f;
        return (int) limited / Width;
    }

    /** Advances the bank sample by sample and replaces each sample by its tap.

        A sample's groups form one long chain (each waits for the group before it), so samples go
        four at a time with their groups staggered: in step s sample j runs group s - j, one group
        behind the sample before it, with exactly what that sample left in the group, and the four
        chains overlap in the processor. A sample's tap is read as soon as its upper group is done,
        before the next sample overwrites either neighbour. The arithmetic of every group and
        sample is the one of a sample-by-sample run, so the result is identical. */
    template <int Width>
    [[gnu::always_inline]] inline void process_bank (DisperserFilterBank& bank, float* samples, const float* stages, int numSamples) noexcept
    {
        static_assert (DisperserFilterBank::numStages % Width == 0);
        constexpr int numGroups = DisperserFilterBank::numStages / Width;
        constexpr int inFlight = 4;

        int n = 0;
        for (; n + inFlight <= numSamples; n += inFlight)
        {
            const float x0 = samples[n], x1 = samples[n + 1], x2 = samples[n + 2], x3 = samples[n + 3];
            const int tap0 = tap_group<Width> (stages[n]), tap1 = tap_group<Width> (stages[n + 1]);
            const int tap2 = tap_group<Width> (stages[n + 2]), tap3 = tap_group<Width> (stages[n + 3]);
            Lanes<Width> c0, c1, c2, c3;
            set_input (c0, x0);
            set_input (c1, x1);
            set_input (c2, x2);
            set_input (c3, x3);

            // Sample j's part of a step: its group, if it has one in this step, then its tap.
            auto run = [&] (Lanes<Width>& carry, int group, float x, int tapGroup, int j)
            {
                if (group < 0 || group >= numGroups)
                    return;
                if (group == 0)
                    bank.taps[0] = x;
                advance_group<Width> (bank, group * Width, carry);
                if (group == tapGroup)
                    samples[n + j] = bank.tap (stages[n + j]);
            };
            for (int step = 0; step < numGroups + inFlight - 1; ++step)
            {
                run (c0, step, x0, tap0, 0);
                run (c1, step - 1, x1, tap1, 1);
                run (c2, step - 2, x2, tap2, 2);
                run (c3, step - 3, x3, tap3, 3);
            }
        }

        for (; n < numSamples; ++n)
        {
            bank.taps[0] = samples[n];
            Lanes<Width> carry;
            set_input (carry, samples[n]);
            for (int group = 0; group < numGroups; ++group)
                advance_group<Width> (bank, group * Width, carry);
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
