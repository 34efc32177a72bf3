#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/timing/host_position.h"
#include "dsp/params/swing_params.h"

namespace vamba::dsp
{
/** Moves incoming MIDI later so that notes on the off-beats of the swing grid land late while
    notes on the grid's beats stay put. Works in the host's musical time: an event's place x in
    its swing cycle (a quarter note for "1/8", an eighth for "1/16") counted from the song start
    becomes floor (x) + frac (x)^e with e = 1 - 0.6 * amount, so amount 0 moves nothing and
    amount 1 puts the half-cycle off-beat at 0.758 of its cycle; no event moves by more than one
    cycle. Events pushed past the block end wait here and are handed out in the block they fall
    into.

    The re-timed events of a block go into a buffer the swing owns, and the voices read that one:
    the host's buffer is never written, so it never has to grow. All three buffers are sized by
    prepare(); an event that finds no room passes on where the host put it, so a burst of any size
    is never dropped and never takes memory on the audio thread. Audio thread, except prepare(). */
class DrumSwing
{
public:
    explicit DrumSwing (SwingParams& swingParams);
    ~DrumSwing();

    /** Stores the sample rate and reserves the three buffers. Pending events stay as they are. */
    void prepare (double sampleRate);

    /** Re-times the block's MIDI and answers the buffer the voices read for this block: normally
        the swing's own, holding exactly the events that fall into this block of `numSamples` at
        their new offsets (later ones wait). An event beyond the room of the waiting buffer keeps
        its place. When the host's events would not fit beside what waits, the answer is the host's
        own buffer, untouched, and the waiting events move on by the block (those due now play at
        the start of the next block). Never allocates, never drops an event. */
    juce::MidiBuffer& process (juce::MidiBuffer& midi, int numSamples, const HostPosition& position) noexcept;

    /** The musical frame of one block: the sample rate, tempo in beats per second, song position
        in quarter notes at the block start, swing cycles per quarter note (1 or 2) and the curve's
        exponent. */
    struct Timing
    {
        double sample_rate = 0.0;
        double beats_per_second = 2.0;
        double quarter_notes = 0.0;
        double cycles_per_quarter = 2.0;
        double exponent = 1.0;
    };

    /** The new offset of an event at offset `t`: never earlier than `t` (nor than 0), never later
        than one swing cycle after it. An event before the song start, or a frame without a usable
        rate, leaves the event where it is. */
    static int retime (int t, const Timing& timing) noexcept;

    /** The exponent of the curve for a swing amount (computed in 32-bit float as the curve asks). */
    static double exponent_for (float amount) noexcept;

    /** Events waiting for later blocks, at offsets relative to the next block's start. */
    const juce::MidiBuffer& get_pending() const noexcept { return pending; }

    /** The swing's own buffer of the last block's events (see process). */
    const juce::MidiBuffer& get_block_events() const noexcept { return block_events; }

    double get_sample_rate() const noexcept { return sample_rate; }

    /** Room of the waiting buffer (and of the carry-over buffer, which takes part of it). */
    static constexpr size_t reserved_bytes = 4096;
    /** Room of the block's buffer: everything that can come due from the waiting buffer, and as
        much again of the host's events. */
    static constexpr size_t block_reserved_bytes = 2 * reserved_bytes;

private:
    SwingParams& params;
    juce::MidiBuffer pending;
    juce::MidiBuffer carry_over;
    juce::MidiBuffer block_events;
    /** How many bytes each buffer may hold without growing; 0 until prepared. */
    size_t pending_capacity = 0;
    size_t block_capacity = 0;
    double sample_rate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (DrumSwing)
};
} // namespace vamba::dsp
