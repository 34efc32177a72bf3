/*
 * Lays out and paints one group of a calibration page. Its lowercase title sits at the top and its
 * knobs are placed in rows of up to four from fixed x tables. A switch button sits beside either
 * the chosen knob's label or the title. The knobs are built once in the arena. reset_slot clears
 * the switch state between uses, after which the switch knob, pitch switch, attachment or action
 * can be set again.
 */
#include "gui/sections/calibration/calibration_params_section.h"

#include <array>

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/palette.h"
#include "gui/sections/calibration/calibration_slider.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& calibration_params_section_title_colour = colours::panelTextColour;
    constexpr float calibration_params_section_title_font_height = 29.0f;
    // The title is drawn bottom-centred within this height.
    constexpr int title_area_height = 50;
    constexpr float switch_label_font_height = 25.0f;

    // Rows start below the title and repeat every 176, the same step by which group_height grows
    // from 402 to 578.
    constexpr int calibration_params_section_first_row_y = 65;
    constexpr int calibration_params_section_row_pitch = 176;

    /** Knob x positions by knobs in the row; every row is centred on x = 278. */
    constexpr std::array<int, 1> one_knob { 224 };
    constexpr std::array<int, 2> two_knobs { 160, 288 };
    constexpr std::array<int, 3> three_knobs { 98, 224, 350 };
    // Example: four 108-wide knobs from 36 to 520 are centred on (36 + 520) / 2 = 278.
    constexpr std::array<int, 4> four_knobs { 36, 160, 288, 412 };

    constexpr int switch_size = 20;
    constexpr int pitch_switch_size = 21;
    constexpr int pitch_switch_y = 25;

    float calibration_params_section_text_width (const juce::Font& font, std::string_view text)
    {
        // Measured in lowercase, as the title is drawn, so positions match the drawn text.
        return font.getStringWidthFloat (juce::String (text.data(), text.size()).toLowerCase());
    }
} // namespace

Calibration_Params_Section::Calibration_Params_Section (Context& c)
    : context (c), switch_button (c, "Vamba_Icon_Switch.svg")
{
    // The button's own action never changes: a switch action may rebuild the page, which
    // replaces `switch_action`, so it runs from a copy that outlives the replacement.
    switch_button.onClick = [this] {
        if (auto action = switch_action)
            action();
    };
}

Calibration_Params_Section::~Calibration_Params_Section()
{
    // Connection, then attachment, are released while the switch button they act on still exists.
    switch_connection.reset();
    switch_attachment.reset();
}

void Calibration_Params_Section::build_knobs()
{
    // Each knob is made with the context, and all ten are added hidden.
    knobs = context.arena.allocate_n<Calibration_Slider> (max_knobs, context);
    knob_count = max_knobs;
    for (auto& knob : knobs)
        addChildComponent (knob);

    addAndMakeVisible (switch_button);
    // A click flips the toggle state, which an attachment follows; switch_action runs on the same
    // click.
    switch_button.setClickingTogglesState (true);
}

void Calibration_Params_Section::reset_slot()
{
    // The previous knob loses its mark, so its label no longer leaves room for the switch.
    if (switch_knob != nullptr)
        switch_knob->switchable = false;
    switch_knob = nullptr;
    pitch_switch = false;
    switch_action = nullptr;
    switch_connection.reset();
    switch_attachment.reset();
    switch_parameter = nullptr;
}

void Calibration_Params_Section::set_switch_knob (Calibration_Slider* knob)
{
    switch_knob = knob;
    if (knob != nullptr)
        knob->switchable = true;
}

void Calibration_Params_Section::attach_switch (chowdsp::BoolParameter& parameter)
{
    // Any earlier attachment is dropped first, so the button is bound to one parameter at a time.
    switch_attachment.reset();
    switch_attachment.emplace (parameter, context.state, switch_button);
    switch_parameter = &parameter;
}

std::span<const int> Calibration_Params_Section::row_positions (size_t k) noexcept
{
    switch (k)
    {
        case 1: return one_knob;
        case 2: return two_knobs;
        case 3: return three_knobs;
        // Counts above 3, and 0, take the four-knob table; resized never asks for 0, since each
        // row holds at least one knob.
        default: return four_knobs;
    }
}

void Calibration_Params_Section::paint (juce::Graphics& g)
{
    g.setColour (calibration_params_section_title_colour);
    g.setFont (juce::Font (context.font).withHeight (calibration_params_section_title_font_height));
    // Drawn in the top 50 pixels, or the whole height if smaller, centred at the bottom.
    g.drawText (juce::String (title.data(), title.size()).toLowerCase(),
                0, 0, getWidth(), std::min (getHeight(), title_area_height),
                juce::Justification::centredBottom,
                true);
}

void Calibration_Params_Section::resized()
{
    const auto shown = current_knobs();
    // Example: 10 knobs make rows of 4, 4 and 2 at y 65, 241 and 417, and the last row uses the
    // two-knob table.
    for (size_t first = 0, row = 0; first < shown.size(); first += knobs_per_row, ++row)
    {
        const auto in_row = std::min (knobs_per_row, shown.size() - first);
        const auto xs = row_positions (in_row);
        for (size_t i = 0; i < in_row; ++i)
            shown[first + i].setBounds (xs[i], calibration_params_section_first_row_y + calibration_params_section_row_pitch * static_cast<int> (row), knob_width, knob_height);
    }

    if (switch_knob != nullptr)
    {
        // Just left of the label's first letter: the label is centred in the knob's width less the room.
        const auto& knob = *switch_knob;
        const auto w = calibration_params_section_text_width (juce::Font (context.font).withHeight (switch_label_font_height), knob.label);
        const auto s = std::min (knob.getWidth(), Calibration_Slider::switch_room);
        // Centres the label's width in the knob's width less the room s, then the switch goes 26
        // to the left of it. Example: x 36, width 108, s 28, w 40 gives 36 + 28 + 40 − 20 = 84,
        // putting the switch at 58, level with the knob's bottom.
        const auto c = juce::roundToInt (static_cast<float> (knob.getX() + s) + static_cast<float> (knob.getWidth() - s) / 2.0f - w / 2.0f);
        switch_button.setBounds (c - 26, knob.getBottom() - switch_size, switch_size, switch_size);
    }
    else if (pitch_switch)
    {
        // Just right of the centred title.
        const auto w = static_cast<int> (calibration_params_section_text_width (juce::Font (context.font).withHeight (calibration_params_section_title_font_height), title));
        // The centred title starts at (width − w) / 2, so this is its right edge plus 4. Example:
        // width 556, w 100 gives 100 + 228 + 4 = 332.
        const auto x = w + (getWidth() - w) / 2 + 4;
        switch_button.setBounds (x, pitch_switch_y, pitch_switch_size, pitch_switch_size);
    }
    else
    {
        // Empty bounds keep the button in the tree but out of sight and beyond reach of clicks.
        switch_button.setBounds ({});
    }
}
} // namespace vamba::gui
