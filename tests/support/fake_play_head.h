#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace vamba::test
{
/** A host transport the test sets by hand: `position` is what the processor reads next; an empty
    one stands for a host that gives no position. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

/** A transport position; a missing value stays unset, as some hosts leave it. */
inline juce::AudioPlayHead::PositionInfo transport (std::optional<double> bpm, std::optional<double> quarterNotes, std::optional<double> barStart, bool playing)
{
    juce::AudioPlayHead::PositionInfo info;
    if (bpm)
        info.setBpm (*bpm);
    if (quarterNotes)
        info.setPpqPosition (*quarterNotes);
    if (barStart)
        info.setPpqPositionOfLastBarStart (*barStart);
    info.setIsPlaying (playing);
    return info;
}
} // namespace vamba::test
