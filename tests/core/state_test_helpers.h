#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/logger.h"
#include "testing/test_processor.h"

namespace vamba::test
{
/** A processor that only owns parameters: what the plug-in state needs of one. */
using ParameterOwner = TestProcessor;

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

/** Equal within a small relative tolerance: a reset goes through the normalised default, which
    comes back a few float steps off the plain default. */
inline bool near (double a, double b)
{
    return std::abs (a - b) <= 1.0e-5 * std::max ({ 1.0, std::abs (a), std::abs (b) });
}

/** Documents equal, numbers `near` each other. */
inline bool sameDocument (const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.is_number() && b.is_number())
        return near (a.get<double>(), b.get<double>());
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object())
    {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (! b.contains (it.key()) || ! sameDocument (it.value(), b.at (it.key())))
                return false;
        return true;
    }
    if (a.is_array())
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (! sameDocument (a[i], b[i]))
                return false;
        return true;
    }
    return a == b;
}

/** Collects the program's log lines while it lives. */
struct CapturedLog : chowdsp::BaseLogger
{
    CapturedLog() { chowdsp::current_logger::set (this); }
    ~CapturedLog() override { chowdsp::current_logger::set (nullptr); }

    void logMessage (const juce::String& message) override { lines.push_back (message.toStdString()); }

    bool contains (const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find (text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;
};

/** Counts host notifications of every parameter of a processor. */
struct HostNotifications : juce::AudioProcessorListener
{
    explicit HostNotifications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostNotifications() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changed.push_back (index);
        values.push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::vector<int> changed;
    std::vector<float> values;
};
} // namespace vamba::test
