#pragma once

#include <array>
#include <atomic>
#include <cstddef>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/voices/drum_humanizer.h"
#include "dsp/voices/velocity_params.h"
#include "dsp/params/voice.h"

namespace vamba::dsp
{
class DrumVoice;

/** Turns a voice's hits (a pad press, matching MIDI note-ons) into the rectangular pulses that
    drive its model. A pulse has the trigger's pulse length (1 ms unless the voice sets its own),
    a height from the voice's velocity curve times the humaniser's accent, and starts at the hit's
    offset plus the humaniser's delay; one that runs past the block end continues at the start of
    the next block. Four slots let hits overlap; a fifth hit found while all four are busy takes
    the slot `nextSlot` names and drops the pulse that was there.

    Lives inside its voice's fixed storage. `pendingVelocity` is the only datum another thread
    touches; everything else belongs to the thread that renders the voice. */
class BaseTrigger
{
public:
    /** One pulse, waiting or running. */
    struct PulseSlot
    {
        /** Samples from the current block's start until the pulse begins; 0 once it runs. */
        int start = 0;
        /** Pulse samples still to write; 0 means the slot is empty. */
        int remaining = 0;
        /** Value added to each pulse sample. */
        float height = 1.0f;
        /** The pulse has written at least one sample. */
        bool started = false;
    };

    static constexpr size_t numSlots = 4;

    BaseTrigger() = default;
    virtual ~BaseTrigger() = default;

    BaseTrigger (const BaseTrigger&) = delete;
    BaseTrigger& operator= (const BaseTrigger&) = delete;

    /** Takes the rate, works out the pulse length and empties the slots. */
    virtual void prepareToPlay (double sampleRate, int blockSize);

    /** Empties every slot; a pending pad press, `nextSlot` and `firstPulseOffset` stay. */
    virtual void reset();

    /** Adds this block's pulses into `block` (one channel, zeros on entry) and answers whether
        any pulse sample was written. Opens a pulse for a pending pad press (at sample 0) and for
        every matching note-on of `midi` (at its position); each new pulse is humanised when
        `humanizer` is not null and then asks `drumVoice` to draw new parameter offsets. */
    virtual bool processBlock (const chowdsp::BufferView<float>& block,
                               const juce::MidiBuffer& midi,
                               DrumHumanizer* humanizer,
                               Velocity_Params velocityParams,
                               Voice voice,
                               DrumVoice* drumVoice);

    /** The slot of a new hit: at `offset`, `pulseLength` long, as high as the velocity curve says. */
    virtual PulseSlot createTrigger (int offset, int velocity, Velocity_Params params, Voice voice);

    /** The velocity curve's height, without the humaniser: floor + (v/127)^2 (sqrt(high) - floor)
        with the floor a per-voice power of sqrt(low) when the mode is `On`, else 1. */
    static float velocityHeight (int velocity, Velocity_Params params, Voice voice) noexcept;

    /** Pulse length in milliseconds; voices with a pulse-width parameter store it here in every
        block, and it takes effect from the trigger's next block. */
    double pulseLengthMs = 1.0;
    /** A pad press waiting for the next block: its velocity, or -1. The processor hands over the
        editor's press here at its block start with release ordering; the rendering thread takes it
        by exchanging it with -1. */
    std::atomic<int> pendingVelocity { -1 };
    /** Whether MIDI notes play the voice; the voice set and the previews switch it on. */
    bool midiEnabled = false;
    float sampleRate = 48000.0f;
    /** Pulse length in samples, recomputed at preparation and at every block start. */
    int pulseLength = 0;
    /** Offset in this block of the pulse that started here in the lowest-numbered slot, or -1.
        Models that restart an envelope where a hit begins read it. */
    int firstPulseOffset = -1;
    std::array<PulseSlot, numSlots> slots {};
    /** The slot the next hit takes. */
    size_t nextSlot = 0;
    /** While set, a pending pad press is left waiting: the voice renders its warm-up and its
        settling pre-roll with this raised, so a press that arrives meanwhile plays in the next
        real block instead of vanishing into discarded output. */
    bool holdPadPresses = false;

protected:
    /** Everything of a block after the pulse length is known: hits, then the slot pass. */
    bool processHits (const chowdsp::BufferView<float>& block,
                      const juce::MidiBuffer& midi,
                      DrumHumanizer* humanizer,
                      Velocity_Params velocityParams,
                      Voice voice,
                      DrumVoice* drumVoice);

private:
    void openPulse (int offset, int velocity, DrumHumanizer* humanizer, Velocity_Params velocityParams, Voice voice, DrumVoice* drumVoice);
    bool writePulses (const chowdsp::BufferView<float>& block) noexcept;
};
} // namespace vamba::dsp
