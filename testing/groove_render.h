#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/params/voice.h"

namespace vamba::test
{
/** One hit of the groove: a voice on a sixteenth of the bar at a velocity. */
struct GrooveHit
{
    Voice voice;
    int sixteenth;
    int velocity;
};

/** One bar that plays every voice at least once, the way a kit is heard: kicks on the downbeats,
    snares and clap on the backbeats, hats through the bar, the toms in a fill at its end, the
    percussion between, the ride and the crash once each. */
inline constexpr std::array<GrooveHit, 36> groove_bar { {
    { Voice::Kick_A, 0, 120 },              { Voice::Crash, 0, 100 },             { Voice::High_Hat_Closed_A, 0, 90 },
    { Voice::High_Hat_Closed_B, 2, 70 },    { Voice::Ride, 2, 80 },               { Voice::Rimshot, 3, 80 },
    { Voice::Snare_A, 4, 110 },             { Voice::High_Hat_Closed_A, 4, 90 },  { Voice::Conga_High, 5, 85 },
    { Voice::High_Hat_Closed_B, 6, 70 },    { Voice::Kick_B, 7, 100 },            { Voice::Block, 7, 75 },
    { Voice::Kick_A, 8, 120 },              { Voice::High_Hat_Closed_A, 8, 90 },  { Voice::Conga_Low, 9, 90 },
    { Voice::Kick_A, 10, 100 },             { Voice::High_Hat_Closed_B, 10, 70 }, { Voice::Cowbell, 10, 80 },
    { Voice::Tonal, 11, 90 },               { Voice::Snare_B, 12, 110 },          { Voice::Clap, 12, 100 },
    { Voice::High_Hat_Closed_A, 12, 90 },   { Voice::Tom_High, 13, 100 },         { Voice::Tom_High, 14, 95 },
    { Voice::High_Hat_Open, 14, 85 },       { Voice::Tom_Low, 15, 110 },          { Voice::Conga_High, 15, 70 },
    { Voice::High_Hat_Closed_A, 2, 60 },    { Voice::High_Hat_Closed_A, 6, 60 },  { Voice::High_Hat_Closed_A, 10, 60 },
    { Voice::Snare_A, 15, 60 },             { Voice::Kick_B, 3, 80 },             { Voice::Rimshot, 11, 70 },
    { Voice::Block, 13, 60 },               { Voice::Cowbell, 14, 60 },           { Voice::Conga_Low, 1, 70 },
} };

inline constexpr double groove_tempo = 120.0;

/** The sample at which a sixteenth of the bar begins. */
inline int sample_of_sixteenth (int sixteenth, double sampleRate)
{
    return (int) std::lround (sixteenth * sampleRate * 60.0 / groove_tempo / 4.0);
}

/** Renders the groove bar and `tailSeconds` after it through a prepared instrument's main output,
    block by block, each hit as a note-on (the voice's own note) in the block that holds it. */
inline juce::AudioBuffer<float> render_groove (juce::AudioProcessor& instrument, double sampleRate, int blockSize, double tailSeconds)
{
    const auto barLength = sample_of_sixteenth (16, sampleRate);
    const auto length = barLength + (int) std::lround (tailSeconds * sampleRate);

    juce::AudioBuffer<float> out (2, length);
    juce::AudioBuffer<float> block (instrument.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    for (int done = 0; done < length; done += blockSize)
    {
        const auto n = std::min (blockSize, length - done);
        midi.clear();
        for (const auto& hit : groove_bar)
        {
            const auto at = sample_of_sixteenth (hit.sixteenth, sampleRate);
            if (at >= done && at < done + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, constants::voice_notes[voice_index (hit.voice)], (juce::uint8) hit.velocity), at - done);
        }
        block.setSize (block.getNumChannels(), n, false, false, true);
        instrument.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, done, block, std::min (ch, block.getNumChannels() - 1), 0, n);
    }
    return out;
}
} // namespace vamba::test
