#pragma once

#include <array>
#include <cmath>
#include <vector>

#include <xsimd/xsimd.hpp>

namespace vamba::dsp
{
/** Two-times up- and down-sampling of one channel by half-band polyphase IIR filters, as JUCE's
    Oversampling2TimesPolyphaseIIR builds them at maximum quality: up-sampling with transition
    width 0.05 and -90 dB stop band (four all-pass sections on the direct path, three on the
    delayed one), down-sampling with 0.06 and -75 dB (three and three). Each section is
        y = a x + s,  s = x - a y
    and the states are flushed to zero below 1e-8 after every block, exactly as JUCE does, so the
    samples equal those of juce::dsp::Oversampling<float> (one channel, factor 2, polyphase IIR,
    maximum quality, no integer latency). The states stay in registers over a block instead of
    being read and written back in memory per sample.

    `up` writes 2N samples into the own buffer; the caller works on them in place; `down` reads
    them back and writes N samples. Latency is left uncompensated. */
class SaturationOversampler
{
public:
    static constexpr int upDirectStages = 4;
    static constexpr int upDelayedStages = 3;
    static constexpr int downDirectStages = 3;
    static constexpr int downDelayedStages = 3;

    /** Takes the coefficients of JUCE's filter design (computed once per process). */
    SaturationOversampler();

    /** Sizes the buffer for blocks of up to `maxBlockSize` samples and clears the filters.
        Allocates: not for the audio thread. */
    void prepare (int maxBlockSize);

    /** Clears every filter state. */
    void reset() noexcept;

    /** Every filter state, to be put back later by set_state. */
    struct State
    {
        std::array<float, upDirectStages + upDelayedStages> up {};
        std::array<float, downDirectStages + downDelayedStages> down {};
        float delay = 0.0f;
    };

    State get_state() const noexcept { return { up_state, down_state, down_delay }; }

    void set_state (const State& state) noexcept
    {
        up_state = state.up;
        down_state = state.down;
        down_delay = state.delay;
    }

    /** Up-samples `numSamples` samples of `input` into the buffer and returns it (2 numSamples
        long). Inlined, so that a caller built for a wider instruction set runs it in that set. */
    [[gnu::always_inline]] inline float* up (const float* input, int numSamples) noexcept;

    /** Down-samples the buffer's 2 numSamples samples into `output` (numSamples long). */
    [[gnu::always_inline]] inline void down (float* output, int numSamples) noexcept;

    /** False when the last up-sampled block held an infinite or undefined sample: such a sample
        leaves the first section's state undefined for the rest of the block. */
    bool last_input_finite() const noexcept { return input_finite; }

    struct Coefficients
    {
        std::array<float, upDirectStages + upDelayedStages> up {};
        std::array<float, downDirectStages + downDelayedStages> down {};
    };

    /** The all-pass coefficients in JUCE's order: the direct path's sections, then the delayed path's. */
    static const Coefficients& coefficients();

private:
    Coefficients coeffs;
    std::array<float, upDirectStages + upDelayedStages> up_state {};
    std::array<float, downDirectStages + downDelayedStages> down_state {};
    float down_delay = 0.0f;
    bool input_finite = true;
    std::vector<float> buffer;
};

namespace saturation_oversampler_detail
{
    using float4 = xsimd::make_sized_batch_t<float, 4>;

    /** One all-pass section on every lane: y = a x + s, s = x - a y. */
    [[gnu::always_inline]] inline float4 allpass (float4 x, float4 a, float4& s) noexcept
    {
        const auto y = a * x + s;
        s = x - a * y;
        return y;
    }

    /** JUCE's flush after a block: a state within 1e-8 of zero (or not a number) becomes 0. */
    [[gnu::always_inline]] inline float snap_to_zero (float x) noexcept
    {
        return (x < -1.0e-8f || x > 1.0e-8f) ? x : 0.0f;
    }
} // namespace saturation_oversampler_detail

inline float* SaturationOversampler::up (const float* input, int numSamples) noexcept
{
    using namespace saturation_oversampler_detail;

    // Lane 0 runs the direct path, lane 1 the delayed one; the direct path's fourth section has
    // no partner (its lane-1 coefficient is 0) and its lane-1 result is not used.
    const auto& c = coeffs.up;
    const float4 a0 { c[0], c[4], 0.0f, 0.0f }, a1 { c[1], c[5], 0.0f, 0.0f };
    const float4 a2 { c[2], c[6], 0.0f, 0.0f }, a3 { c[3], 0.0f, 0.0f, 0.0f };
    float4 s0 { up_state[0], up_state[4], 0.0f, 0.0f }, s1 { up_state[1], up_state[5], 0.0f, 0.0f };
    float4 s2 { up_state[2], up_state[6], 0.0f, 0.0f }, s3 { up_state[3], 0.0f, 0.0f, 0.0f };
    auto* out = buffer.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto threeSections = allpass (allpass (allpass (float4 (input[i]), a0, s0), a1, s1), a2, s2);
        const auto direct = allpass (threeSections, a3, s3);
        out[2 * i] = direct.get (0);
        out[2 * i + 1] = threeSections.get (1);
    }

    input_finite = std::isfinite (s0.get (0));
    up_state = { s0.get (0), s1.get (0), s2.get (0), s3.get (0), s0.get (1), s1.get (1), s2.get (1) };
    for (auto& s : up_state)
        s = snap_to_zero (s);
    return out;
}

inline void SaturationOversampler::down (float* output, int numSamples) noexcept
{
    using namespace saturation_oversampler_detail;

    // Lane 0 runs the direct path on the even samples, lane 1 the delayed one on the odd ones.
    const auto& c = coeffs.down;
    const float4 a0 { c[0], c[3], 0.0f, 0.0f }, a1 { c[1], c[4], 0.0f, 0.0f }, a2 { c[2], c[5], 0.0f, 0.0f };
    float4 s0 { down_state[0], down_state[3], 0.0f, 0.0f }, s1 { down_state[1], down_state[4], 0.0f, 0.0f };
    float4 s2 { down_state[2], down_state[5], 0.0f, 0.0f };
    auto delay = down_delay;
    const auto* in = buffer.data();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto paths = allpass (allpass (allpass (float4 { in[2 * i], in[2 * i + 1], 0.0f, 0.0f }, a0, s0), a1, s1), a2, s2);
        output[i] = (delay + paths.get (0)) * 0.5f;
        delay = paths.get (1);
    }

    down_delay = delay;
    down_state = { s0.get (0), s1.get (0), s2.get (0), s0.get (1), s1.get (1), s2.get (1) };
    for (auto& s : down_state)
        s = snap_to_zero (s);
}
} // namespace vamba::dsp
