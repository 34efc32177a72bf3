#pragma once

#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/params/voice.h"

namespace vamba::gui
{
class Context;
class Pad;
class Voice_Previews;

/** The grid of eighteen pads, one per voice, laid out as a honeycomb. It keeps exactly the edited
    voice's pad selected, and on every tick of the trigger counters flashes the pads whose voices
    were hit. It draws nothing itself. Built once by the root editor; message thread. */
class Pads_Section : public juce::Component
{
public:
    Pads_Section (Context& context, Voice_Previews& previews);

    void resized() override;

    /** Selects exactly the edited voice's pad: it shows the dice, the others their edit icons. */
    void update_selection();
    /** One tick of the trigger counters: flashes the pads of the voices hit since the last one, and
        asks for the next tick while a flash runs. */
    void count_hits();

    Pad& pad (Voice voice) const;

    Context& context;
    Voice_Previews& previews;
    /** In voice order, one contiguous run in the component arena. */
    std::span<Pad> pads;
};
} // namespace vamba::gui
