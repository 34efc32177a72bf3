/*
 * Turns pad presses and matching MIDI note-ons into rectangular pulses that are added into a
 * one-channel block. Each block refreshes the pulse length and opens a pulse for each hit in the
 * slot that nextSlot names, humanising its start, height and the voice's parameters when a
 * humaniser is given. It then walks all four slots to write, defer or finish each pulse, and
 * points nextSlot at a free slot.
 */
#include "dsp/voices/base_trigger.h"

#include <algorithm>
#include <cmath>

#include "dsp/params/humanizer_params.h"
#include "dsp/params/voice_notes.h"
#include "dsp/voices/drum_voice.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{
    /** The float nearest 1/127: MIDI velocity to 0..1. */
    constexpr float velocityScale = 0.0078740157f;

    // Truncates toward zero: 1 ms at 44100 Hz gives 44 samples, and at 48000 Hz gives 48.
    int pulseSamples (double lengthMs, float sampleRate) noexcept
    {
        return static_cast<int> (lengthMs * 0.001 * static_cast<double> (sampleRate));
    }

    float modulatedOrZero (const vamba::FloatParameterBase* param) noexcept
    {
        return param != nullptr ? param->get_modulated_value() : 0.0f;
    }
} // namespace

void BaseTrigger::prepareToPlay (double fs, int /*blockSize*/)
{
    sampleRate = static_cast<float> (fs);
    pulseLength = pulseSamples (pulseLengthMs, sampleRate);
    reset();
}

void BaseTrigger::reset()
{
    slots.fill (PulseSlot {});
}

bool BaseTrigger::processBlock (const chowdsp::BufferView<float>& block,
                                const juce::MidiBuffer& midi,
                                DrumHumanizer* humanizer,
                                Velocity_Params velocityParams,
                                Voice voice,
                                DrumVoice* drumVoice)
{
    // Recomputed here so that a pulseLengthMs stored since the last block applies to pulses opened
    // now; slots already running keep their remaining count.
    pulseLength = pulseSamples (pulseLengthMs, sampleRate);
    return processHits (block, midi, humanizer, velocityParams, voice, drumVoice);
}

bool BaseTrigger::processHits (const chowdsp::BufferView<float>& block,
                               const juce::MidiBuffer& midi,
                               DrumHumanizer* humanizer,
                               Velocity_Params velocityParams,
                               Voice voice,
                               DrumVoice* drumVoice)
{
    // Cleared first so that only a pulse beginning in this block can set it.
    firstPulseOffset = -1;

    // Two presses before one block make one hit: the slot holds one velocity.
    if (! holdPadPresses)
    {
        // The exchange takes the press and clears it in one step, so each press opens at most one
        // pulse; while presses are held they stay pending.
        const auto padVelocity = pendingVelocity.exchange (-1, std::memory_order_acq_rel);
        if (padVelocity >= 0)
            openPulse (0, padVelocity, humanizer, velocityParams, voice, drumVoice);
    }

    if (midiEnabled && ! midi.isEmpty())
    {
        // Negative event positions are clamped to the block start.
        for (const auto event : midi)
            if (const auto strike = strike_of (event); strike && note_plays (strike->note, voice))
                openPulse (std::max (0, event.samplePosition), strike->velocity, humanizer, velocityParams, voice, drumVoice);
    }

    return writePulses (block);
}

void BaseTrigger::openPulse (int offset, int velocity, DrumHumanizer* humanizer, Velocity_Params velocityParams, Voice voice, DrumVoice* drumVoice)
{
    // The slot is overwritten whatever it holds, which drops any pulse still running there.
    auto& slot = slots[nextSlot];
    slot = createTrigger (offset, velocity, velocityParams, voice);

    if (humanizer != nullptr)
    {
        const auto* params = humanizer->params;
        const auto amount = params != nullptr ? modulatedOrZero (params->humanize.get()) : 0.0f;
        const auto timeScale = params != nullptr ? modulatedOrZero (params->time_x.get()) : 0.0f;
        const auto accentScale = params != nullptr ? modulatedOrZero (params->accent_x.get()) : 0.0f;

        // Draw order per hit: delay, accent, then the voice's parameters. With "humanize" at 0
        // everything comes out neutral but the generator still advances, so later hits draw
        // the same numbers whatever the amount.
        slot.start += humanizer->delaySamples (humanizer->next(), timeScale, amount);

        // Example: an accent draw of 0.75 with accentScale 1 and amount 0.5 multiplies the height
        // by 1.125.
        const auto accent = humanizer->next();
        slot.height *= ((accent - 0.5f) * accentScale) * amount + 1.0f;

        // The parameter spread follows the stored scale, without modulation offsets.
        const auto paramsScale = params != nullptr && params->params_x.get() != nullptr ? params->params_x->get() : 0.0f;
        // Example: params_x 1 and amount 1 ask for a spread of 0.1.
        if (drumVoice != nullptr)
            drumVoice->updateVoiceModulation (paramsScale * 0.1f * amount);
    }

    nextSlot = (nextSlot + 1) % numSlots;
}

bool BaseTrigger::writePulses (const chowdsp::BufferView<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    // Without a channel, slots still advance and the result can still report a write, but no
    // sample changes.
    auto* data = block.getNumChannels() > 0 ? block.getWritePointer (0) : nullptr;
    bool wrote = false;

    for (size_t k = 0; k < numSlots; ++k)
    {
        auto& slot = slots[k];
        if (slot.remaining == 0)
        {
            // After the pass, nextSlot names the highest-numbered slot that is empty or has just
            // finished, or keeps its round-robin value when all slots are busy.
            nextSlot = k;
            continue;
        }

        if (slot.start >= n)
        {
            slot.start -= n; // begins in a later block
            continue;
        }

        if (! slot.started && firstPulseOffset == -1)
            firstPulseOffset = slot.start;

        // Example: n 64, start 40 and remaining 48 write 24 samples now and the last 24 from
        // sample 0 of the next block.
        const auto count = std::min (n - slot.start, slot.remaining);
        if (data != nullptr)
            vec::offset (data + slot.start, data + slot.start, slot.height, count);
        wrote = true;

        slot.started = true;
        slot.start = 0;
        slot.remaining -= count;
        if (slot.remaining == 0)
            nextSlot = k;
    }

    return wrote;
}

BaseTrigger::PulseSlot BaseTrigger::createTrigger (int offset, int velocity, Velocity_Params params, Voice voice)
{
    return PulseSlot { offset, pulseLength, velocityHeight (velocity, params, voice), false };
}

float BaseTrigger::velocityHeight (int velocity, Velocity_Params params, Voice voice) noexcept
{
    if (params.mode != Velocity_Mode::On)
        return 1.0f;

    // The floor is a power of sqrt(low) chosen per voice: the fifth power for Kick_A, 1.5 for the
    // snare group, the third for congas and block, the square for Tonal, and the first otherwise.
    const auto s = std::sqrt (params.low);
    float floor = s;
    switch (voice)
    {
        case Voice::Kick_A:
            floor = s * ((s * s) * (s * s));
            break;
        case Voice::Snare_B:
        case Voice::Tom_Low:
        case Voice::Tom_High:
        case Voice::Clap:
        case Voice::Rimshot:
            floor = s * std::sqrt (s);
            break;
        case Voice::Conga_Low:
        case Voice::Conga_High:
        case Voice::Block:
            floor = s * (s * s);
            break;
        case Voice::Tonal:
            floor = s * s;
            break;
        default:
            break;
    }

    // Example: low 0.25, high 1, Tonal, velocity 64: floor 0.25, v² ≈ 0.254, height ≈ 0.25 + 0.254
    // × 0.75 ≈ 0.44.
    auto v = static_cast<float> (velocity) * velocityScale;
    v *= v;
    return floor + v * (std::sqrt (params.high) - floor);
}
} // namespace vamba::dsp
