#pragma once

#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/context/display_poll.h"

namespace vamba::gui
{
class Context;
class Voice_Mix_Section;

/** The eighteen-channel mixer that takes the pads' place while "mix_mode" is on: one strip per
    voice in voice order, two rows of nine. It draws nothing itself (the editor's mixer background
    lies behind it). One 24 ms timer drives every strip's meter, shown or hidden, so the bars are
    current the moment the view opens. When every meter has settled and nothing sounds the timer
    stops; the audio side's wake starts it again with the next hit. */
class Mix_Section : public juce::Component,
                    public Display_Poll
{
public:
    static constexpr int meter_period_ms = 24;

    explicit Mix_Section (Context& context);
    ~Mix_Section() override;

    void resized() override;

    Context& context;
    /** Strip v serves voice v; an entry the arena could not build is null. */
    std::span<Voice_Mix_Section*> strips;

private:
    /** One meter tick of every strip, in voice order; at rest when every meter has settled. */
    bool tick() override;
};
} // namespace vamba::gui
