#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/host_position.h"
#include "dsp/params/swing_params.h"

namespace vamba::dsp
{
/** Moves incoming MIDI later so that notes on the off-beats of the swing grid land late while
    notes on the grid's beats stay put. Works in the host's musical time: an event's place x in
    its swing cycle (a quarter note for "1/8", an eighth for "1/16") counted from the song start
    becomes floor (x) + frac (x)^e with e = 1 - 0.6 * amount, so amount 0 moves nothing and
    amount 1 puts the half-cycle off-beat at 0.758 of its cycle. Events pushed past the block end
    wait here and are handed out in the block they fall into. Audio thread, except prepare(). */
class DrumSwing
{
public:
    explicit DrumSwing (SwingParams& swingParams);
    ~DrumSwing();

    /** Stores the sample rate and reserves both MIDI buffers. Pending events stay as they are. */
    void prepare (double sampleRate);

    /** Re-times the block's MIDI. On return `midi` holds exactly the events that fall into this
        block of `numSamples`, at their new offsets; later ones wait. Allocates only when more than
        the reserved bytes of events are pending. */
    void process (juce::MidiBuffer& midi, int numSamples, const HostPosition& position) noexcept;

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

    /** The new offset of an event at offset `t`: never earlier than `t` (nor than 0). An event before the song
        start, or a frame without a usable rate, leaves the event where it is. */
    static int retime (int t, const Timing& timing) noexcept;

    /** The exponent of the curve for a swing amount (computed in 32-bit float as the curve asks). */
    static double exponent_for (float amount) noexcept;

    /** Events waiting for later blocks, at offsets relative to the next block's start. */
    const juce::MidiBuffer& get_pending() const noexcept { return pending; }

    double get_sample_rate() const noexcept { return sample_rate; }

    static constexpr size_t reserved_bytes = 4096;

private:
    SwingParams& params;
    juce::MidiBuffer pending;
    juce::MidiBuffer carry_over;
    double sample_rate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (DrumSwing)
};
} // namespace vamba::dsp
