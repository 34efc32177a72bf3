/*
 * Builds the swing panel's two text sliders and attaches them to the swing amount and rhythm
 * parameters. Each slider gets a text function for what it shows and an arrow function for how its
 * arrows step it. The amount moves in 1% steps held to the parameter's range, and the rhythm flips
 * between its two choices.
 */
#include "gui/sections/menus/swing_menu.h"

#include "core/state.h"
#include "framework/param_utils.h"
#include "gui/context/context.h"
#include "gui/look/menu_background.h"

namespace vamba::gui
{
namespace
{
    const juce::Rectangle<int> amount_area { 160, 60, 75, 30 };
    const juce::Rectangle<int> rhythm_area { 160, 110, 75, 30 };
    const juce::Rectangle<int> swing_menu_title_area { 0, 10, 249, 30 };
    const juce::Rectangle<int> amount_label_area { 20, 60, 120, 30 };
    const juce::Rectangle<int> rhythm_label_area { 20, 110, 120, 30 };
    constexpr float swing_menu_title_height = 25.0f;
    /** A 5-unit drag flips between the two rhythms. */
    constexpr int rhythm_drag_distance = 5;
    constexpr float rhythm_text_height_factor = 0.75f;
    constexpr float amount_step = 0.01f;

    /** Whole percent, cut toward zero: 0.289 reads "28". */
    juce::String amount_text (const Text_Slider<chowdsp::SliderAttachment>& slider)
    {
        // A slider with no parameter attached shows empty text.
        const auto* amount = slider.get_parameter();
        if (amount == nullptr)
            return {};
        return juce::String (vamba::truncate_with_tolerance (amount->get() * 100.0f));
    }

    /** One percent up or down, held to the range; a step that changes nothing sends no gesture. */
    void step_amount (Text_Slider<chowdsp::SliderAttachment>& slider, bool up)
    {
        const auto* amount = slider.get_parameter();
        if (amount == nullptr)
            return;
        const auto& range = amount->getNormalisableRange();
        const auto current = amount->get();
        // A step up from 0.25 gives 0.26; at range.end a step up stays at range.end, and at
        // range.start a step down stays at range.start.
        const auto stepped = juce::jlimit (range.start, range.end, current + (up ? amount_step : -amount_step));
        slider.get_attachment()->setValueAsCompleteGesture (stepped);
    }

    juce::String rhythm_text (const Text_Slider<chowdsp::SliderChoiceAttachment>& slider)
    {
        const auto* rhythm = slider.get_parameter();
        if (rhythm == nullptr)
            return {};
        // An index outside the choices shows empty text rather than reading past the list.
        const auto index = rhythm->getIndex();
        return juce::isPositiveAndBelow (index, rhythm->choices.size()) ? rhythm->choices[index] : juce::String();
    }

    /** Two rhythms: either arrow switches to the other one. */
    void flip_rhythm (Text_Slider<chowdsp::SliderChoiceAttachment>& slider, bool)
    {
        // 1 - index turns 0 into 1 and 1 into 0, whichever arrow was pressed; a slider with no
        // attachment ignores the press.
        if (auto* attachment = slider.get_attachment())
            attachment->setValueAsCompleteGesture (1 - slider.get_parameter()->getIndex());
    }
} // namespace

Swing_Menu::Swing_Menu (Context& c)
    : juce::Component ("Swing_Menu"),
      context (c),
      amount_slider (c),
      rhythm_slider (c)
{
    addAndMakeVisible (amount_slider);
    addAndMakeVisible (rhythm_slider);
    rhythm_slider.setMouseDragSensitivity (rhythm_drag_distance);

    auto& swing = context.state.params.swing;
    // The attachment comes before the functions that read the parameter through the slider.
    amount_slider.attach (swing.amount.get());
    // Plain functions that reach the parameter through the slider they are given, so they need no
    // captures.
    amount_slider.text_function = amount_text;
    amount_slider.arrow_function = step_amount;

    rhythm_slider.text_height_factor = rhythm_text_height_factor;
    rhythm_slider.attach (swing.rhythm.get());
    rhythm_slider.text_function = rhythm_text;
    rhythm_slider.arrow_function = flip_rhythm;
}

Swing_Menu::~Swing_Menu() = default;

void Swing_Menu::paint (juce::Graphics& g)
{
    fill_menu_background (context, g, getLocalBounds());
    g.setFont (context.font.withHeight (swing_menu_title_height));
    g.setColour (menu_colours::light);
    // The labels sit at x 20 to 140, left of the sliders, which start at x 160.
    g.drawText ("Swing", swing_menu_title_area, juce::Justification::centred, true);
    g.drawText ("Amount", amount_label_area, juce::Justification::topLeft, true);
    g.drawText ("Rhythm", rhythm_label_area, juce::Justification::topLeft, true);
}

void Swing_Menu::resized()
{
    amount_slider.setBounds (amount_area);
    rhythm_slider.setBounds (rhythm_area);
}
} // namespace vamba::gui
