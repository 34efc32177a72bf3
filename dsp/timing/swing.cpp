#include "dsp/timing/swing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace vamba::dsp
{
namespace
{
    /** Adds events to a MIDI buffer, appending those that come in time order straight to its
        bytes. The framework's addEvent searches from the buffer's start for every event, which
        makes filling a buffer quadratic in its event count; an event earlier than the last one
        takes that path, so the buffer stays sorted (equal times keep their arrival order). */
    class OrderedMidiWriter
    {
    public:
        explicit OrderedMidiWriter (juce::MidiBuffer& target) noexcept
            : buffer (target),
              last (target.isEmpty() ? std::numeric_limits<int>::min() : target.getLastEventTime())
        {
        }

        void add (const juce::uint8* bytes, int numBytes, int samplePosition) noexcept
        {
            if (samplePosition < last || numBytes <= 0 || numBytes > std::numeric_limits<juce::uint16>::max())
            {
                buffer.addEvent (bytes, numBytes, samplePosition);
                return;
            }

            // The buffer's own layout: 32-bit time, 16-bit size, then the message bytes.
            std::array<juce::uint8, sizeof (juce::int32) + sizeof (juce::uint16)> header {};
            const auto time = (juce::int32) samplePosition;
            const auto size = (juce::uint16) numBytes;
            std::memcpy (header.data(), &time, sizeof (time));
            std::memcpy (header.data() + sizeof (time), &size, sizeof (size));
            buffer.data.addArray (header.data(), (int) header.size());
            buffer.data.addArray (bytes, numBytes);
            last = samplePosition;
        }

    private:
        juce::MidiBuffer& buffer;
        int last;
    };

    /** Bytes an event takes in a MIDI buffer: 32-bit time, 16-bit size, then the message. */
    size_t stored_size (int numBytes) noexcept
    {
        return sizeof (juce::int32) + sizeof (juce::uint16) + (size_t) std::max (numBytes, 0);
    }

    size_t stored_size (const juce::MidiBuffer& buffer) noexcept { return (size_t) buffer.data.size(); }
} // namespace

DrumSwing::DrumSwing (SwingParams& swingParams) : params (swingParams) {}

DrumSwing::~DrumSwing() = default;

void DrumSwing::prepare (double sampleRate)
{
    sample_rate = sampleRate;
    pending.ensureSize (reserved_bytes);
    carry_over.ensureSize (reserved_bytes);
    block_events.ensureSize (block_reserved_bytes);
    pending_capacity = reserved_bytes;
    block_capacity = block_reserved_bytes;
}

double DrumSwing::exponent_for (float amount) noexcept
{
    return (double) (1.0f - 0.6f * amount);
}

int DrumSwing::retime (int t, const Timing& timing) noexcept
{
    // A host's event before the block start plays at its start, never in the past.
    t = std::max (t, 0);

    const auto m = timing.cycles_per_quarter;
    const auto x = m * ((double) t / timing.sample_rate * timing.beats_per_second + timing.quarter_notes);

    // Before the song start the curve has no real value; without a rate there is no frame at all.
    if (! std::isfinite (x) || x < 0.0)
        return t;

    const auto cycle = std::trunc (x);
    const auto place = x - cycle;
    const auto moved = std::trunc (timing.sample_rate * (((cycle + std::pow (place, timing.exponent)) / m - timing.quarter_notes)
                                                         / timing.beats_per_second));

    // The curve never moves an event earlier, but truncating to whole samples can land one sample
    // before it (and before the block start at t = 0): keep it where it was instead.
    if (! std::isfinite (moved) || moved <= (double) t)
        return t;

    // The curve keeps an event inside its cycle; the bound makes that hold against rounding too,
    // so no event ever waits longer than one cycle of the tempo it arrived at.
    const auto cycle_samples = std::floor (timing.sample_rate / (timing.beats_per_second * m));
    // Bounded so the offset stays an int even for absurd tempi; such events simply wait.
    constexpr auto latest = (double) (std::numeric_limits<int>::max() / 2);
    return (int) std::min ({ moved, (double) t + cycle_samples, latest });
}

juce::MidiBuffer& DrumSwing::process (juce::MidiBuffer& midi, int numSamples, const HostPosition& position) noexcept
{
    block_events.clear();

    // Whatever comes due from the waiting buffer plus every host event, moved or not, must fit
    // the block's buffer. A burst that would not plays from the host's buffer as it came.
    if (stored_size (midi) + stored_size (pending) > block_capacity)
    {
        OrderedMidiWriter toCarryOver { carry_over };
        for (const auto event : pending)
            toCarryOver.add (event.data, event.numBytes, std::max (event.samplePosition - numSamples, 0));
        pending.clear();
        pending.swapWith (carry_over);
        return midi;
    }

    if (! midi.isEmpty())
    {
        Timing timing;
        timing.sample_rate = sample_rate;
        timing.beats_per_second = tempo_of (position) / 60.0;
        timing.quarter_notes = quarter_notes_of (position);
        timing.cycles_per_quarter = params.rhythm->getIndex() == 1 ? 2.0 : 1.0;
        timing.exponent = exponent_for (params.amount->get_modulated_value());

        OrderedMidiWriter toPending { pending };
        OrderedMidiWriter unshifted { block_events };
        for (const auto event : midi)
        {
            // Beyond the waiting buffer's room an event keeps its place rather than make it grow.
            if (stored_size (pending) + stored_size (event.numBytes) <= pending_capacity)
                toPending.add (event.data, event.numBytes, retime (event.samplePosition, timing));
            else
                unshifted.add (event.data, event.numBytes, std::max (event.samplePosition, 0));
        }
    }

    // The carry-over buffer takes only events of the waiting buffer, so it always has their room.
    OrderedMidiWriter toBlock { block_events };
    OrderedMidiWriter toCarryOver { carry_over };
    for (const auto event : pending)
    {
        if (event.samplePosition < numSamples)
            toBlock.add (event.data, event.numBytes, event.samplePosition);
        else
            toCarryOver.add (event.data, event.numBytes, event.samplePosition - numSamples);
    }

    pending.clear();
    pending.swapWith (carry_over);
    return block_events;
}
} // namespace vamba::dsp
