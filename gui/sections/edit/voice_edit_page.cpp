/*
 * Builds one edit page from a design. Five sliders and two icon buttons are allocated once from
 * the context's arena and laid out by the design. edit_voice_changed rebinds them to the edited
 * voice's parameters, and a calibration-changed signal keeps the settings button's light current.
 * The constructor binds no parameter, so edit_voice_changed must run before the sliders show
 * anything, and the design, held by reference, must outlive the page.
 */
#include "gui/sections/edit/voice_edit_page.h"

#include "gui/context/context.h"
#include "gui/controls/icon_button.h"
#include "gui/controls/vertical_slider.h"
#include "gui/look/palette.h"
#include "gui/sections/calibration/calibration_pages.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& voice_edit_page_title_colour = colours::panelTextColour;
    constexpr float voice_edit_page_title_height = 29.0f;
    /** The voice-coloured rule under the title, as on the mix page beside it. */
    constexpr float voice_edit_page_rule_y = 54.0f;
    constexpr float rule_thickness = 6.0f;
    constexpr int slider_pitch = 78;
    constexpr int slider_y = 80;
    constexpr int slider_width = 75;
    constexpr int slider_height = 275;

    size_t edited_voice_index (const Context& context) noexcept
    {
        // An index outside the voice list falls back to voice 0, so lookups and colours stay
        // inside the voice arrays; v equal to num_voices reads as 0.
        const auto v = voice_index (context.edit_voice->get());
        return v < num_voices ? v : 0;
    }
} // namespace

Voice_Edit_Page::Voice_Edit_Page (Context& c, const Voice_Edit_Page_Design& d) : context (c), design (d)
{
    // The arena owns the sliders and the span only views them, so the defaulted destructor frees
    // nothing.
    sliders = context.arena.allocate_n<Vertical_Slider> (num_sliders, context);
    for (auto& slider : sliders)
        addAndMakeVisible (slider);

    random_button = context.arena.allocate<Icon_Button> (context, "Vamba_Icon_Random.svg");
    addAndMakeVisible (random_button);
    random_button->tooltip_id = Tooltip_Id::Randomize_Voice;
    random_button->onClick = [this] { randomise(); };

    settings_button = context.arena.allocate<Icon_Button> (context, "Vamba_Icon_Settings.svg");
    settings_button->tooltip_id = design.settings_tooltip;
    settings_button->onClick = [this] { toggle_calibration_page(); };
    addAndMakeVisible (settings_button);

    // The connection lives in the context's list, so the light follows calibration changes made
    // anywhere, not only this button's clicks.
    context.connections.append (context.on_calibration_changed.connect ([this] { show_calibration_page_state(); }));
}

Voice_Edit_Page::~Voice_Edit_Page() = default;

void Voice_Edit_Page::edit_voice_changed()
{
    const auto v = edited_voice_index (context);
    const auto voice = context.link.voice_parameters (static_cast<Voice> (v));
    const auto colour = constants::voice_colour (v);
    // Slot i of the returned array feeds slider i; a null slot gets default flags below.
    const auto parameters = design.parameters (voice);

    for (size_t i = 0; i < num_sliders; ++i)
    {
        auto& slider = sliders[i];
        auto* parameter = parameters[i];
        slider.colour = colour;
        slider.connect_parameter (parameter);
        slider.set_name (parameter, voice.name);
        // Written after the binding, so a slider never keeps the previous voice's drawing.
        const auto flags = parameter != nullptr ? design.flags (parameter->paramID.toRawUTF8()) : Slider_Flags {};
        slider.bipolar = flags.bipolar;
        slider.inverted = flags.inverted;
        slider.repaint();
    }
    repaint();
}

void Voice_Edit_Page::randomise()
{
    context.link.randomise_voice (static_cast<Voice> (edited_voice_index (context)), design.random_set, random_button->mouse_down_modifiers.isAltDown());
}

void Voice_Edit_Page::toggle_calibration_page()
{
    toggle_voice_calibration_page (context, design.calibration_page);
}

void Voice_Edit_Page::show_calibration_page_state()
{
    const auto open = is_calibration_page_open (context, design.calibration_page);
    // dontSendNotification sets the light without running onClick, so showing the state never
    // toggles the page again.
    settings_button->setToggleState (open, juce::dontSendNotification);
    // The open page's button stays at full strength, so it reads as "on" without the pointer over it.
    settings_button->hover_dimming = ! open;
    settings_button->repaint();
}

void Voice_Edit_Page::paint (juce::Graphics& g)
{
    g.setColour (voice_edit_page_title_colour);
    g.setFont (juce::Font (context.font).withHeight (voice_edit_page_title_height));
    // The title view need not end in a null character, so it is copied with its explicit length.
    g.drawText (juce::String (design.title.data(), design.title.size()), design.title_area, juce::Justification::centredTop, true);

    g.setColour (constants::voice_colour (edited_voice_index (context)));
    // The rule takes the edited voice's colour and, 6 thick about y 54, covers y 51 to 57 across
    // the full width.
    g.drawLine (0.0f, voice_edit_page_rule_y, static_cast<float> (getWidth()), voice_edit_page_rule_y, rule_thickness);
}

void Voice_Edit_Page::resized()
{
    for (size_t i = 0; i < num_sliders; ++i)
        sliders[i].setBounds (design.first_slider_x + slider_pitch * static_cast<int> (i), slider_y, slider_width, slider_height);
    random_button->setBounds (design.random_button);
    settings_button->setBounds (design.settings_button);
}
} // namespace vamba::gui
