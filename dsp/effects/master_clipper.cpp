#include "dsp/effects/master_clipper.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

#include <cmath>

namespace vamba::dsp
{
namespace
{
    /** One pole, y = a x - b y[-1]: gain 1 at DC and sqrt2 at Nyquist, undoing the clipper's
        interpolation droop (0.5 at Nyquist) across the pre- and post-filter pair. */
    void one_pole (float* data, int numSamples, float& y) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            y = MasterClipper::filterA * data[n] - MasterClipper::filterB * y;
            data[n] = y;
        }
    }

    /** The same one pole over two channels in one pass: their chains are independent, and the
        processor overlaps them where one channel after the other would wait on each in turn. */
    void one_pole_pair (float* left, float* right, int numSamples, float& yLeft, float& yRight) noexcept
    {
        auto l = yLeft, r = yRight;
        for (int n = 0; n < numSamples; ++n)
        {
            l = MasterClipper::filterA * left[n] - MasterClipper::filterB * l;
            r = MasterClipper::filterA * right[n] - MasterClipper::filterB * r;
            left[n] = l;
            right[n] = r;
        }
        yLeft = l;
        yRight = r;
    }

    /** Holds each sample within +-c of its ceiling, four at a time. The operand order of the
        lane minimum and maximum lets a NaN through, as a plain comparison would, so the output
        guard still sees it. */
    void hard_limit (float* data, int numSamples, const float* ceiling) noexcept
    {
        int n = 0;
        for (; n + 4 <= numSamples; n += 4)
        {
            const auto c = float4::load_unaligned (ceiling + n);
            xsimd::min (c, xsimd::max (-c, float4::load_unaligned (data + n))).store_unaligned (data + n);
        }
        for (; n < numSamples; ++n)
            data[n] = juce::jlimit (-ceiling[n], ceiling[n], data[n]);
    }

    /** sqrt (1 + k u^2): the soft curve's denominator. */
    template <typename T>
    T curve_root (T u, T k) noexcept
    {
        using std::sqrt;
        using xsimd::sqrt;
        return sqrt (T (1.0f) + k * (u * u));
    }

    /** Two points of f(u) = u / sqrt (1 + k u^2) a quarter sample before and after p0, each halved,
        with the root averaged between p0 and the half-way point; for large inputs each half
        tends to +-c/2, so their sum tends to +-c. */
    template <typename T>
    T clip_between_samples (T x, T p0, T p1, T k) noexcept
    {
        const auto rootP0 = curve_root (p0, k);
        const auto later = (T (0.25f) * x + T (0.75f) * p0) / (rootP0 + curve_root ((p0 + x) * T (0.5f), k));
        const auto earlier = (T (0.75f) * p0 + T (0.25f) * p1) / (rootP0 + curve_root ((p0 + p1) * T (0.5f), k));
        return later + earlier;
    }
} // namespace

MasterClipper::MasterClipper (MasterClipperParams& clipperParams) : params (clipperParams)
{
    gain_smoother.setParameterHandle (params.gain.get());
    gain_smoother.setFillsSettledBlocks (false); // read through isSmoothing() / getCurrentValue()
    gain_smoother.mappingFunction = [] (float gainDb) { return fast_db_to_gain (gainDb); };

    ceiling_smoother.setParameterHandle (params.ceiling.get());
    ceiling_smoother.mappingFunction = [] (float ceilingDb) { return fast_db_to_gain (ceilingDb); };

    // k = 1 / c^2 puts the soft curve's asymptote at the ceiling; it glides by constant ratios.
    curve_smoother.setParameterHandle (params.ceiling.get());
    curve_smoother.mappingFunction = [] (float ceilingDb)
    {
        const auto c = fast_db_to_gain (ceilingDb);
        return 1.0f / (c * c);
    };
}

MasterClipper::~MasterClipper() = default;

size_t MasterClipper::prepareToPlay (double sampleRate, int maxBlockSize)
{
    gain_smoother.prepare (sampleRate, maxBlockSize, false);
    curve_smoother.prepare (sampleRate, maxBlockSize, false);
    ceiling_smoother.prepare (sampleRate, maxBlockSize, false);
    knob_changes.forget(); // the first skip always follows
    return scratch_bytes_for_buffers (2, maxBlockSize);
}

void MasterClipper::reset()
{
    gain_smoother.reset();
    ceiling_smoother.reset();
    curve_smoother.reset();
    state = {};
}

void MasterClipper::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = std::min (block.getNumChannels(), (int) state.size());
    if (numSamples <= 0 || numChannels <= 0)
        return;

    const auto entry = scratch.create_frame();
    applyGain (block, scratch);

    auto* curve = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    curve_smoother.process (numSamples, curve);
    auto* ceiling = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    ceiling_smoother.process (numSamples, ceiling);

    if (curve == nullptr || ceiling == nullptr)
    {
        // An arena sized below the reported need: keep at least the ceiling's promise.
        const auto c = ceiling_smoother.getCurrentValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* data = block.getWritePointer (ch);
            for (int n = 0; n < numSamples; ++n)
                data[n] = juce::jlimit (-c, c, data[n]);
        }
        return;
    }

    if (numChannels == 2)
    {
        auto* left = block.getWritePointer (0);
        auto* right = block.getWritePointer (1);
        one_pole_pair (left, right, numSamples, state[0].pre, state[1].pre);
        softClip (left, numSamples, curve, state[0]);
        softClip (right, numSamples, curve, state[1]);
        one_pole_pair (left, right, numSamples, state[0].post, state[1].post);
        hard_limit (left, numSamples, ceiling);
        hard_limit (right, numSamples, ceiling);
        return;
    }

    auto* data = block.getWritePointer (0);
    one_pole (data, numSamples, state[0].pre);
    softClip (data, numSamples, curve, state[0]);
    one_pole (data, numSamples, state[0].post);
    hard_limit (data, numSamples, ceiling);
}

void MasterClipper::skip_silence (int numSamples) noexcept
{
    // Settled glides on unchanged knobs would stay where they are.
    const auto moved = knob_changes.moved();
    if (! moved && ! gain_smoother.isSmoothing() && ! curve_smoother.isSmoothing() && ! ceiling_smoother.isSmoothing())
        return;
    gain_smoother.process (numSamples, nullptr);
    curve_smoother.process (numSamples, nullptr);
    ceiling_smoother.process (numSamples, nullptr);
}

void MasterClipper::applyGain (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept
{
    const auto frame = scratch.create_frame();
    auto* gains = scratch.allocate<float> ((size_t) block.getNumSamples(), scratchAlignment);
    gain_smoother.process (block.getNumSamples(), gains);

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        vec::apply_gain (block.getWritePointer (ch), block.getReadPointer (ch), gain_smoother.getRamp(), gain_smoother.getCurrentValue(), block.getNumSamples());
}

void MasterClipper::softClip (float* data, int numSamples, const float* curve, ChannelState& s) noexcept
{
    int n = 0;

    // Four outputs at a time. Each needs its input and the two before it, so the inputs are read
    // into a six-sample window before the outputs overwrite them.
    for (; n + 4 <= numSamples; n += 4)
    {
        alignas (16) float window[8] = { s.p1, s.p0, data[n], data[n + 1], data[n + 2], data[n + 3], 0.0f, 0.0f };
        const auto p1 = float4::load_unaligned (window);
        const auto p0 = float4::load_unaligned (window + 1);
        const auto x = float4::load_unaligned (window + 2);
        const auto k = float4::load_unaligned (curve + n);

        clip_between_samples (x, p0, p1, k).store_unaligned (data + n);
        s.p1 = window[4];
        s.p0 = window[5];
    }

    for (; n < numSamples; ++n)
    {
        const auto x = data[n];
        data[n] = clip_between_samples (x, s.p0, s.p1, curve[n]);
        s.p1 = s.p0;
        s.p0 = x;
    }
}
} // namespace vamba::dsp
