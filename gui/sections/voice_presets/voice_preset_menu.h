#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/icon_button.h"

namespace vamba::presets
{
class VoicePresets;
}

namespace vamba::gui
{
class Context;

/** The scrolling list of the edited voice's preset files, "init" first: a click on a row loads it;
    the hovered row (never the first) offers deletion, which waits for a confirm. Built hidden by the
    mix page and shown over its controls by the voice-preset box. Message thread. */
class Voice_Preset_Menu : public juce::Viewport
{
public:
    static constexpr int row_height = 35;

    /** The rows: names, the delete button on the hovered row, confirm and cancel of a pending deletion. */
    class Internal : public juce::Component
    {
    public:
        Internal (Context& context, Voice_Preset_Menu& menu);

        void paint (juce::Graphics& g) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;

        /** Makes row `row` the hovered one (-1: none); rows from 1 on show the delete button. */
        void set_hover_cell_idx (int row);
        /** No row hovered, no deletion pending, all three buttons hidden. */
        void reset_rows();

        Context& context;
        Voice_Preset_Menu& menu;
        Icon_Button delete_button;
        Icon_Button confirm_button;
        Icon_Button cancel_button;
        int hover_row = -1;
        int pending_row = -1;

    private:
        /** The row under a point of the content, or -1 off the rows. */
        int row_at (juce::Point<float> position) const;
        void delete_clicked();
        void confirm_clicked();
        void cancel_clicked();
    };

    Voice_Preset_Menu (Context& context, vamba::presets::VoicePresets& voice_presets);
    ~Voice_Preset_Menu() override;

    /** Lists the edited voice's preset files again and lays the rows out. */
    void refresh_list();

    /** Loads the file after (or before) the one the edited voice has loaded, without wrapping
        round; the first file when the loaded one is not in the list. */
    void next_preset (bool forward);

    /** Loads the file of a row; a file that can't be loaded is reported with its reason. */
    void load_row (int row);

    /** Hands a failure (a title and its reason) to on_problem. */
    void report (const juce::String& title, const juce::String& reason);

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    vamba::presets::VoicePresets& voice_presets;
    std::vector<juce::File> files;
    Internal content;
    /** Shows a failure of a load or a delete where the person looks; installed by the box. */
    std::function<void (const juce::String& title, const juce::String& reason)> on_problem;
};
} // namespace vamba::gui
