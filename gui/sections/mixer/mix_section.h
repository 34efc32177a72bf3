#pragma once

#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;
class Voice_Mix_Section;

/** The eighteen-channel mixer that takes the pads' place while "mix_mode" is on: one strip per
    voice in voice order, two rows of nine. It draws nothing itself (the editor's mixer background
    lies behind it). One 24 ms timer drives every strip's meter for the editor's whole life, shown
    or hidden, so the bars are current the moment the view opens. */
class Mix_Section : public juce::Component,
                    public juce::Timer
{
public:
    static constexpr int meter_period_ms = 24;

    explicit Mix_Section (Context& context);
    ~Mix_Section() override;

    void resized() override;

    /** One meter tick of every strip, in voice order. */
    void timerCallback() override;

    Context& context;
    /** Strip v serves voice v; an entry the arena could not build is null. */
    std::span<Voice_Mix_Section*> strips;
};
} // namespace vamba::gui
