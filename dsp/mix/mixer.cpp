#include "dsp/mix/mixer.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/broken_signal.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/maths/simd4.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr float sqrt2 = 1.4142135f;

    /** One sample buffer from the scratch arena. */
    float* take_buffer (ScratchArena& scratch, int numSamples) noexcept
    {
        return scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    }

    /** One output channel of a voice, y[n] = ((x[n] trim) gain[n]) pan[n], with the gain and the
        pan a ramp or, where null, their settled value. One pass four lanes wide, in the order the
        stages apply, so each sample is the same float as trimming, gaining and panning in turn. */
    struct VoiceStrand
    {
        const float* x;
        float trim;
        const float* gains;
        float gain;
        const float* pans;
        float pan;

        void write_to (float* out, int numSamples) const noexcept { dispatch<false> (out, numSamples); }
        void add_to (float* out, int numSamples) const noexcept { dispatch<true> (out, numSamples); }

    private:
        template <bool accumulate>
        void dispatch (float* out, int numSamples) const noexcept
        {
            if (gains != nullptr)
                pans != nullptr ? run<accumulate, true, true> (out, numSamples) : run<accumulate, true, false> (out, numSamples);
            else
                pans != nullptr ? run<accumulate, false, true> (out, numSamples) : run<accumulate, false, false> (out, numSamples);
        }

        template <bool accumulate, bool gainRamp, bool panRamp>
        void run (float* out, int numSamples) const noexcept
        {
            const float4 trims (trim), gainLanes (gain), panLanes (pan);
            int n = 0;
            for (; n + 4 <= numSamples; n += 4)
            {
                auto y = float4::load_unaligned (x + n) * trims;
                y = y * (gainRamp ? float4::load_unaligned (gains + n) : gainLanes);
                y = y * (panRamp ? float4::load_unaligned (pans + n) : panLanes);
                if constexpr (accumulate)
                    y = float4::load_unaligned (out + n) + y;
                y.store_unaligned (out + n);
            }
            for (; n < numSamples; ++n)
            {
                const auto y = ((x[n] * trim) * (gainRamp ? gains[n] : gain)) * (panRamp ? pans[n] : pan);
                out[n] = accumulate ? out[n] + y : y;
            }
        }
    };
} // namespace

std::pair<float, float> pan_gains (float pan) noexcept
{
    const auto q = (pan + 1.0f) * 0.5f;
    return { sqrt2 * std::sqrt (1.0f - q), sqrt2 * std::sqrt (q) };
}

size_t mixer_scratch_bytes (int maxBlockSize, size_t largestChainNeed) noexcept
{
    if (maxBlockSize <= 0)
        return 0;
    // Each buffer occupies whole groups of four samples once 16-byte aligned, and each live
    // allocation may lose up to 15 bytes to alignment; sixteen is more than are ever live at once.
    const auto paddedBytesPerBuffer = scratch_bytes_for_buffers (1, maxBlockSize);
    constexpr size_t alignmentSlack = 16 * scratchAlignment;
    return std::max (5 * paddedBytesPerBuffer, largestChainNeed) + 4 * paddedBytesPerBuffer + 128 + alignmentSlack;
}

Mixer::Mixer (const juce::AudioProcessor& owner,
              MixerParams& mixerParams,
              const Voices& drumVoices,
              chowdsp::ParameterListeners& listeners,
              const std::atomic<bool>& editorOpen)
    : params (mixerParams),
      output_stage (construction_arena, mixerParams),
      processor (owner),
      ducking (drumVoices),
      voices (drumVoices),
      send_rack (mixerParams.send_effects, construction_arena),
      editor_open (editorOpen)
{
    for (auto& strip : pan_strips)
    {
        strip.left.setFillsSettledBlocks (false);
        strip.right.setFillsSettledBlocks (false);
        // Centre gains until the first block computes the strip's own, so nothing fades in.
        strip.left.reset (strip.left_gain);
        strip.right.reset (strip.right_gain);
    }

    for (size_t v = 0; v < num_voices; ++v)
    {
        if (voices[v] == nullptr)
            continue;
        voice_sends[v].emplace (voices[v]->mixerParams->sends, mixerParams.send_effects, send_rack);
        auto& smoother = gain_smoothers[v];
        smoother.setFillsSettledBlocks (false); // read through isSmoothing() / getCurrentValue()
        smoother.setRampLength (gain_ramp_seconds);
        smoother.reset();
        smoother.setParameterHandle (voices[v]->mixerParams->gain.get());
        smoother.mappingFunction = [this, v] (float faderDb) { return voice_gain (v, faderDb); };
    }

    duck_release_connection = listeners.connectParameterListener (*params.duck_release,
                                                                  chowdsp::BroadcastThread::Audio,
                                                                  [this] { apply_duck_release(); });

    juce::Logger::writeToLog (fmt::format ("Mixer Allocator: used {} out of {} bytes",
                                           construction_arena.get_bytes_used(),
                                           construction_arena.get_total_num_bytes()));
}

void Mixer::prepare (double sampleRate, int maxBlockSize)
{
    for (auto& send : voice_sends)
        if (send)
            send->prepare (sampleRate, maxBlockSize);
    for (auto* effect : send_rack.send_effects)
        effect->prepareSendEffect (sampleRate, maxBlockSize);

    apply_duck_release();

    // The gains jump to their targets here, and a target reads the solo switches: they must be the
    // present ones, or a strip soloed before the start would still sound in the first block.
    sample_solos();
    for (auto& smoother : gain_smoothers)
        smoother.prepare (sampleRate, maxBlockSize, false);
    silent_strips = {};
    ducking.forget_sources();

    for (size_t v = 0; v < num_voices; ++v)
    {
        if (voices[v] == nullptr)
            continue;
        auto& strip = pan_strips[v];
        std::tie (strip.left_gain, strip.right_gain) = pan_gains (voices[v]->mixerParams->pan->getCurrentValue());
        // Setting the ramp ends a glide at its target; the next block glides to the new gains.
        for (auto* smoother : { &strip.left, &strip.right })
        {
            smoother->setRampLength (pan_ramp_seconds);
            smoother->prepare (sampleRate, maxBlockSize, true);
        }
    }

    const auto largestChainNeed = output_stage.prepare (sampleRate, maxBlockSize);

    const auto scratchBytes = mixer_scratch_bytes (maxBlockSize, largestChainNeed);
    scratch_arena.reset (scratchBytes);
    scratch_misses = 0;
    block_size = 0;
    juce::Logger::writeToLog (fmt::format ("Mixer DSP arena allocated: {}", scratchBytes));
}

void Mixer::begin_block (int numSamples) noexcept
{
    block_size = numSamples;
    scratch_arena.clear();
    send_rack.prepareForNewBlock (ScratchArena { scratch_arena }, numSamples);
    for (auto* effect : send_rack.send_effects)
        if (effect->send_bus.getNumChannels() == 0)
            ++scratch_misses;

    bus_layout = OutputBusLayout::of (processor);
    sample_solos();
    output_voice_counts = {};
    ducking.refresh_sources();
}

void Mixer::sample_solos() noexcept
{
    any_solo = false;
    for (size_t v = 0; v < num_voices; ++v)
    {
        solo[v] = voices[v] != nullptr && voices[v]->mixerParams->solo->get();
        any_solo = any_solo || solo[v];
    }
}

void Mixer::mix_voice (int voiceIndex, bool sounding, juce::AudioBuffer<float>& output) noexcept
{
    const auto v = (size_t) voiceIndex;
    if (voices[v] == nullptr)
        return;
    auto& voice = *voices[v];
    auto& strip = *voice.mixerParams;
    auto& pan = pan_strips[v];
    const auto numSamples = std::min (block_size, voice.blockView.getNumSamples());
    const chowdsp::BufferView<float> block { voice.blockView.getArrayOfWritePointers(), voice.blockView.getNumChannels(), numSamples };

    // Ducking keeps moving whether the voice sounds or not.
    ducking.advance (v, block_size);

    if (! sounding || block.getNumChannels() == 0)
    {
        // A silent voice's block is silence, which no trim or gain changes: only its smoothers
        // settle, ready for its next hit.
        settle_silent_voice (v);
        return;
    }
    silent_strips[v].knob_changes.forget();

    std::tie (pan.left_gain, pan.right_gain) = pan_gains (strip.pan->getCurrentValue());

    ScratchArena scratch { scratch_arena };
    const auto frame = scratch.create_frame();
    auto& gain = gain_smoothers[v];
    auto* gains = take_buffer (scratch, numSamples);
    if (gains == nullptr)
    {
        ++scratch_misses;
        gain.reset();
        return;
    }
    gain.process (numSamples, gains);
    pan.left.process (pan.left_gain, numSamples);
    pan.right.process (pan.right_gain, numSamples);

    // Trim, gain and pan in one pass, each channel ((x trim) gain) pan as the stages apply them.
    const auto strand = [&] (const chowdsp::SmoothedBufferValue<float>& panSmoother)
    {
        return VoiceStrand { block.getReadPointer (0),
                             voice_tweak_gains[v],
                             gain.isSmoothing() ? gains : nullptr,
                             gain.getCurrentValue(),
                             panSmoother.isSmoothing() ? panSmoother.getSmoothedBuffer() : nullptr,
                             panSmoother.getCurrentValue() };
    };
    const VoiceStrand strands[2] { strand (pan.left), strand (pan.right) };

    auto bus = strip.bus->getIndex();
    if (bus < 0 || bus >= bus_layout.bus_count)
        bus = 0;
    // A disabled bus has no channels: the voice is then heard only through its send.
    const auto destination = bus_layout.channels (output, bus);

    // Post-fader and post-pan, whatever the routing. A send resting at its floor takes nothing,
    // so the voice goes straight onto its bus.
    auto& send = *voice_sends[v];
    if (send.is_resting())
    {
        for (int c = 0; c < destination.getNumChannels(); ++c)
            strands[c].add_to (destination.getWritePointer (c), numSamples);
    }
    else
    {
        float* stereoChannels[2] = { take_buffer (scratch, numSamples), take_buffer (scratch, numSamples) };
        if (stereoChannels[0] == nullptr || stereoChannels[1] == nullptr)
        {
            ++scratch_misses;
            return;
        }
        for (int c = 0; c < 2; ++c)
            strands[c].write_to (stereoChannels[c], numSamples);
        send.add_buffer (scratch, chowdsp::BufferView<float> { stereoChannels, 2, numSamples });
        for (int c = 0; c < destination.getNumChannels(); ++c)
            juce::FloatVectorOperations::add (destination.getWritePointer (c), stereoChannels[c], numSamples);
    }
    ++output_voice_counts[(size_t) bus];
}

void Mixer::settle_silent_voice (size_t v) noexcept
{
    // The settled values follow the knobs (fader, pan, mute, solo, duck depth, send level) and
    // the ducking envelope; when none of them moved, settling again would change nothing.
    auto& record = silent_strips[v];
    const auto envelope = voices[v]->duckLevel.getCurrentValue();
    const auto moved = record.knob_changes.moved();
    if (! moved && record.envelope == envelope)
        return;
    record.envelope = envelope;

    auto& pan = pan_strips[v];
    std::tie (pan.left_gain, pan.right_gain) = pan_gains (voices[v]->mixerParams->pan->getCurrentValue());
    gain_smoothers[v].reset();
    pan.left.reset (pan.left_gain);
    pan.right.reset (pan.right_gain);
    voice_sends[v]->reset_levels();
}

void Mixer::end_block (juce::AudioBuffer<float>& output, double tempoBpm) noexcept
{
    const auto main = bus_layout.channels (output, 0);
    for (auto* effect : send_rack.send_effects)
    {
        const auto& bus = effect->send_bus;
        if (bus.getNumChannels() == 0 || bus.getNumSamples() != output.getNumSamples())
            continue;
        effect->processSendEffect (bus, tempoBpm);
        if (! effect->has_output)
            continue; // resting: its bus is silence
        // The return goes to the main output only, ahead of the master chain.
        for (int c = 0; c < std::min (main.getNumChannels(), bus.getNumChannels()); ++c)
            juce::FloatVectorOperations::add (main.getWritePointer (c), bus.getReadPointer (c), output.getNumSamples());
    }

    const auto mainSilent = output_stage.process (output, bus_layout, output_voice_counts, editor_open.load (std::memory_order_acquire), ScratchArena { scratch_arena });
    scratch_arena.clear();

    // A main output that stayed silent holds only zeros: the guard looks at the other channels.
    const auto firstChecked = mainSilent ? main.getNumChannels() : 0;
    bool broken = false;
    for (int ch = firstChecked; ch < output.getNumChannels() && ! broken; ++ch)
        broken = channel_is_broken (output.getReadPointer (ch), output.getNumSamples());

    if (broken)
    {
        output_guard_trips.fetch_add (1, std::memory_order_relaxed);
        output.clear();
        // Every recursive state that may hold the bad value starts over, or a single NaN would
        // keep the reverb's network or a bus limiter silent until the plug-in is reloaded.
        output_stage.reset_chains();
        // The meter measured the broken block before it was cleared: it shows the silence instead.
        output_stage.reset_meter();
        for (auto* effect : send_rack.send_effects)
            effect->reset();
        // The sends' filters may hold it too.
        for (auto& send : voice_sends)
            if (send)
                send->reset();
    }
}

float Mixer::voice_gain (size_t v, float faderDb) noexcept
{
    const auto& voice = *voices[v];
    const auto& strip = *voice.mixerParams;

    // A soloed voice plays even when muted.
    if (! solo[v] && (any_solo || strip.mute->get()))
        return 0.0f;

    const auto fader = faderDb <= strip.gain->negative_infinity_db ? 0.0f : fast_db_to_gain (faderDb);
    return fader * VoiceDucking::gain (voice);
}

void Mixer::apply_duck_release() noexcept
{
    ducking.set_release (params.duck_release->getCurrentValue());
}
} // namespace vamba::dsp
