#pragma once

#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba::test
{
/** Records what reaches the host from one parameter, in order: "begin" and "end" of each change
    gesture and "value" for each value change. */
struct HostLog : juce::AudioProcessorParameter::Listener
{
    explicit HostLog (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
    ~HostLog() override { param.removeListener (this); }

    void parameterValueChanged (int, float) override { events.push_back ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.push_back (starting ? "begin" : "end"); }

    size_t count (const std::string& event) const
    {
        size_t n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    juce::AudioProcessorParameter& param;
    std::vector<std::string> events;
};
} // namespace vamba::test
