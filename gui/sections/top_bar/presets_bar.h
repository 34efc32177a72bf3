#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
class PresetsUIState;
}

namespace vamba::gui
{
class Context;
class Icon_Button;

/** The middle of the top bar: the loaded preset's name (with "*" while it has unsaved changes), an
    icon that opens the preset browser (a close icon while it is open), save, previous and next. A
    press on the name opens or closes the browser; elsewhere between the icons the bar lets presses
    through to the top bar. Message thread. */
class Presets_Bar : public juce::Component
{
public:
    static constexpr float name_height = 28.0f;

    Presets_Bar (Context& context, presets::PresetsUIState& presets_state);
    ~Presets_Bar() override;

    void mouseDown (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The name, followed by "*" while "preset_dirty_state" is set. */
    std::string preset_text_rule() const;

    Context& context;
    /** The preset browser's controller: the name shown, the browser's open state, the steps. */
    presets::PresetsUIState& presets_state;
    /** Built in the context's arena, which owns them. */
    Icon_Button* close_button = nullptr;
    Icon_Button* browser_button = nullptr;
    Icon_Button* save_button = nullptr;
    Icon_Button* previous_button = nullptr;
    Icon_Button* next_button = nullptr;
    juce::Font name_font;
    /** What `paint` draws, UTF-8. */
    std::string preset_text;

private:
    void save();
    void step_preset (bool forwards);
    void set_browser_shown (bool shown);
};
} // namespace vamba::gui
