#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

namespace vamba::test
{
/** The lines of a start-up log (the diagnostics and the audio device's line) that hold an empty
    field or a rate of nothing: two joining words with nothing between them ("on  with"), a line
    that ends in a joining word or mark, or a sample rate or block size of zero. Empty when every
    field says something. */
inline juce::StringArray lines_with_empty_fields (const juce::String& log)
{
    static const juce::StringArray start_up_words { "Version: ", "Commit: ", "JUCE version: ", "Build: ", "System: ", "Plugin Info: ", "Audio device: " };
    static const juce::StringArray line_ends { ":", " on", " with", " running in", "-", ",", " (" };

    juce::StringArray faulty;
    for (const auto& line : juce::StringArray::fromLines (log))
    {
        if (! std::any_of (start_up_words.begin(), start_up_words.end(), [&] (const auto& word) { return line.contains (word); }))
            continue;
        const auto text = line.fromFirstOccurrenceOf ("] [info] ", false, false).trimEnd();
        const auto body = text.isEmpty() ? line.trimEnd() : text;
        const bool empty_between = body.contains ("  ") || body.contains (": ,") || body.contains ("( )") || body.contains ("()");
        const bool empty_end = std::any_of (line_ends.begin(), line_ends.end(), [&] (const auto& end) { return body.endsWith (end); });
        const bool no_rate = body.contains (" 0.0 kHz") || body.endsWith ("block size 0") || body.contains ("block size 0 ");
        if (empty_between || empty_end || no_rate)
            faulty.add (line);
    }
    return faulty;
}
} // namespace vamba::test
