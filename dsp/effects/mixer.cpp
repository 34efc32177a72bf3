#include "dsp/effects/mixer.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/float_equality.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr float sqrt2 = 1.4142135f;
    /** Ducking deeper than this is silence. */
    constexpr float duck_floor_db = -100.0f;


    /** One sample buffer from the scratch arena. */
    float* take_buffer (Mixer::ScratchArena& scratch, int numSamples) noexcept
    {
        return scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    }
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
      voices (drumVoices),
      send_rack (mixerParams.send_effects, construction_arena),
      editor_open (editorOpen)
{
    for (auto& strip : pan_strips)
    {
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

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (block.getWritePointer (ch), voice_tweak_gains[v], numSamples);

    std::tie (pan.left_gain, pan.right_gain) = pan_gains (strip.pan->getCurrentValue());

    if (! sounding || block.getNumChannels() == 0)
    {
        // Settling, not silencing: the gain function still runs, so ducking keeps moving.
        gain_smoothers[v].reset();
        pan.left.reset (pan.left_gain);
        pan.right.reset (pan.right_gain);
        voice_sends[v]->reset_levels();
        return;
    }

    ScratchArena scratch { scratch_arena };
    const auto frame = scratch.create_frame();
    if (! apply_voice_gain (v, block, scratch))
        return;

    float* stereoChannels[2] = { take_buffer (scratch, numSamples), take_buffer (scratch, numSamples) };
    if (stereoChannels[0] == nullptr || stereoChannels[1] == nullptr)
    {
        ++scratch_misses;
        return;
    }
    const chowdsp::BufferView<float> stereo { stereoChannels, 2, numSamples };

    const auto* mono = block.getReadPointer (0);
    pan.left.process (pan.left_gain, numSamples);
    pan.right.process (pan.right_gain, numSamples);
    int ch = 0;
    for (auto* smoother : { &pan.left, &pan.right })
    {
        if (smoother->isSmoothing())
            juce::FloatVectorOperations::multiply (stereoChannels[ch], mono, smoother->getSmoothedBuffer(), numSamples);
        else
            juce::FloatVectorOperations::multiply (stereoChannels[ch], mono, smoother->getCurrentValue(), numSamples);
        ++ch;
    }

    // Post-fader and post-pan, whatever the routing.
    voice_sends[v]->add_buffer (scratch, stereo);

    auto bus = strip.bus->getIndex();
    if (bus < 0 || bus >= bus_layout.bus_count)
        bus = 0;
    ++output_voice_counts[(size_t) bus];

    // A disabled bus has no channels: the voice is then heard only through its send.
    const auto destination = bus_layout.channels (output, bus);
    for (int c = 0; c < destination.getNumChannels(); ++c)
        juce::FloatVectorOperations::add (destination.getWritePointer (c), stereoChannels[c], numSamples);
}

bool Mixer::apply_voice_gain (size_t v, const chowdsp::BufferView<float>& block, ScratchArena scratch) noexcept
{
    const auto frame = scratch.create_frame();
    const auto numSamples = block.getNumSamples();
    auto& smoother = gain_smoothers[v];
    auto* gains = take_buffer (scratch, numSamples);
    if (gains == nullptr)
    {
        ++scratch_misses;
        smoother.reset();
        return false;
    }

    smoother.process (numSamples, gains);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        if (smoother.isSmoothing())
            juce::FloatVectorOperations::multiply (block.getWritePointer (ch), gains, numSamples);
        else
            juce::FloatVectorOperations::multiply (block.getWritePointer (ch), smoother.getCurrentValue(), numSamples);
    }
    return true;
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
        // The return goes to the main output only, ahead of the master chain.
        for (int c = 0; c < std::min (main.getNumChannels(), bus.getNumChannels()); ++c)
            juce::FloatVectorOperations::add (main.getWritePointer (c), bus.getReadPointer (c), output.getNumSamples());
    }

    output_stage.process (output, bus_layout, output_voice_counts, editor_open.load (std::memory_order_acquire), ScratchArena { scratch_arena });
    scratch_arena.clear();

    if (outputs_are_broken (output))
    {
        output_guard_trips.fetch_add (1, std::memory_order_relaxed);
        output.clear();
        // Every recursive state that may hold the bad value starts over, or a single NaN would
        // keep the reverb's network or a bus limiter silent until the plug-in is reloaded.
        output_stage.reset_chains();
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
    auto& voice = *voices[v];
    auto& strip = *voice.mixerParams;
    auto& ducker = strip.duck;

    // The loudest voice this one listens to, never itself.
    float key = 0.0f;
    for (size_t j = 0; j < num_voices; ++j)
        if (j != v && voices[j] != nullptr && ducker.switches[j]->get())
            key = std::max (key, voices[j]->blockPeak.load (std::memory_order_acquire));
    key = std::min (key, 1.0f);

    // Instant attack, linear release over "duck_release".
    auto& envelope = voice.duckLevel;
    if (key > envelope.getCurrentValue())
    {
        envelope.setCurrentAndTargetValue (key);
    }
    else
    {
        if (! floats_equal (key, envelope.getTargetValue()))
            envelope.setTargetValue (key);
        envelope.skip (block_size);
    }

    const auto depth = ducker.duck_gain->getCurrentValue();
    const auto envelopeDb = fast_gain_to_db (1.0f - envelope.getCurrentValue(), duck_floor_db);
    const auto duckDb = 10.0f * std::pow (depth, 1.16f) * envelopeDb;

    // A soloed voice plays even when muted.
    if (! solo[v] && (any_solo || strip.mute->get()))
        return 0.0f;

    const auto fader = faderDb <= strip.gain->negative_infinity_db ? 0.0f : fast_db_to_gain (faderDb);
    const auto ducking = duckDb <= duck_floor_db ? 0.0f : fast_db_to_gain (duckDb, duck_floor_db);
    return fader * ducking;
}

void Mixer::apply_duck_release() noexcept
{
    const auto releaseMs = params.duck_release->getCurrentValue();
    for (auto* voice : voices)
        if (voice != nullptr)
            voice->duckLevel.reset ((int) std::floor (releaseMs * 0.001 * voice->sampleRate));
}
} // namespace vamba::dsp
