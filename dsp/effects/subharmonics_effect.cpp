#include "dsp/effects/subharmonics_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{} // namespace

SubharmonicsEffect::SubharmonicsEffect (SubharmonicsParams& subParams) : params (subParams)
{
    const auto* depth = params.depth.get();
    level_smoother.setParameterHandle (params.amount.get());
    level_smoother.mappingFunction = [depth] (float amount)
    {
        // A product of 0 gives exactly -100 dB, which the conversion's floor turns into silence.
        const auto levelDb = 106.0f * std::pow (amount * depth->get_modulated_value(), 0.2f) - 100.0f;
        return fast_db_to_gain (levelDb);
    };
    level_smoother.setRampLength (0.05);
}

SubharmonicsEffect::~SubharmonicsEffect() = default;

size_t SubharmonicsEffect::scratchBytesFor (int numSamples) noexcept
{
    return scratch_bytes_for_buffers (3, numSamples) + 16;
}

bool SubharmonicsEffect::isOn() const noexcept
{
    return params.amount->get_modulated_value() > 0.0f;
}

size_t SubharmonicsEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    divider.reset();
    input_lpf.prepare (sampleRate);
    input_hpf.prepare (sampleRate);
    output_lpf.prepare (sampleRate);
    envelope = 0.0f;
    sample_rate = (float) sampleRate;
    level_smoother.prepare (sampleRate, maxBlockSize, false);
    bypass.reset (isOn());

    return scratchBytesFor (maxBlockSize);
}

void SubharmonicsEffect::reset()
{
    divider.reset();
    input_lpf.reset();
    input_hpf.reset();
    output_lpf.reset();
    envelope = 0.0f;
    level_smoother.reset();
    bypass.reset (isOn());
}

void SubharmonicsEffect::updateParametersInactive()
{
    level_smoother.reset();
}

void SubharmonicsEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() < 1)
        return;

    const auto on = isOn();
    // While the amount stays at 0 the effect rests in its starting state, so turning it up
    // always starts the divider at +1 with cleared filters.
    if (! on && ! bypass.isOn())
    {
        reset();
        return;
    }
    // An arena smaller than this effect reported is the owner's sizing fault; the voice then
    // passes unprocessed rather than writing through a null buffer.
    if (scratch.get_total_num_bytes() - scratch.get_bytes_used() < scratchBytesFor (numSamples))
        return;

    // Voices are mono: channel 0 is the signal.
    const chowdsp::BufferView<float> mono { block.getWritePointer (0), numSamples };
    bypass.processBlockIn (mono, on, scratch);

    auto* data = mono.getWritePointer (0);
    const auto count = (size_t) numSamples;
    auto* sub = scratch.allocate<float> (count, 16);

    // The divider only sees the band it should track: the fundamental of a kick, not its click
    // nor its rumble below the audible range.
    input_lpf.setCutoffFrequency (params.in_lpf->get_modulated_value());
    input_hpf.setCutoffFrequency (params.in_hpf->get_modulated_value());
    output_lpf.setCutoffFrequency (params.out_lpf->get_modulated_value());
    trackInput (sub, data, numSamples);

    {
        const auto frame = scratch.create_frame();
        level_smoother.process (numSamples, scratch.allocate<float> (count, 16));
        vec::apply_gain (sub, sub, level_smoother.getRamp(), level_smoother.getCurrentValue(), numSamples);
    }

    vec::add (data, data, sub, numSamples);
    bypass.processBlockOut (mono, on);
}

void SubharmonicsEffect::trackInput (float* sub, const float* input, int numSamples) noexcept
{
    const auto attack = one_pole_coefficient (params.attack->get_modulated_value(), sample_rate);
    const auto release = one_pole_coefficient (params.release->get_modulated_value(), sample_rate);
    const auto oneMinusAttack = 1.0f - attack;
    const auto oneMinusRelease = 1.0f - release;

    // Band filters, divider, follower and output filter are chains of their own from sample to
    // sample; in one loop the processor overlaps them.
    auto lowpass = input_lpf.loadCores (0);
    auto highpass = input_hpf.loadCores (0);
    auto smoothing = output_lpf.loadCores (0);
    auto flipFlop = divider;
    auto env = envelope;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = input[n];
        const auto band = FourthOrderHighpass::processSample (highpass, SixthOrderLowpass::processSample (lowpass, x));

        const auto level = std::abs (x);
        env += (level > env ? oneMinusAttack : oneMinusRelease) * (level - env);

        sub[n] = SixthOrderLowpass::processSample (smoothing, flipFlop.step (band) * env);
    }
    input_lpf.storeCores (0, lowpass);
    input_hpf.storeCores (0, highpass);
    output_lpf.storeCores (0, smoothing);
    divider = flipFlop;
    envelope = env;
}

void SubharmonicsEffect::OctaveDivider::process (float* data, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        data[n] = step (data[n]);
}

VoiceEffect::MainParams SubharmonicsEffect::getParams() const
{
    return { params.amount.get() };
}

VoiceEffect::TweakGroups SubharmonicsEffect::getTweakParams() const
{
    return { TweakParams { "Subharmonics",
                           { params.depth.get(), params.in_hpf.get(), params.in_lpf.get(), params.out_lpf.get(), params.attack.get(), params.release.get() } } };
}
} // namespace vamba::dsp
