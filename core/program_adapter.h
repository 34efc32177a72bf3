#pragma once

#include <juce_core/juce_core.h>

namespace chowdsp::ProgramAdapter
{
/** The host's program list of an instrument that keeps its sounds as presets instead: one
    program, always current, with an empty name that cannot be changed. */
class BaseProgramAdapter
{
public:
    virtual ~BaseProgramAdapter() = default;

    virtual int getNumPrograms() { return 1; }
    virtual int getCurrentProgram() { return 0; }
    virtual void setCurrentProgram (int) {}
    virtual const juce::String getProgramName (int) { return {}; }
    virtual void changeProgramName (int, const juce::String&) {}
};
} // namespace chowdsp::ProgramAdapter
