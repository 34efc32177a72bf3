#include "gui/sections/mixer/voice_mix_section.h"

#include <cmath>
#include <string>

#include "gui/controls/letter_button.h"
#include "gui/sections/mixer/level_slider.h"
#include "gui/sections/mixer/meter_ballistics.h"
#include "gui/context/context.h"
#include "gui/controls/icon_button.h"
#include "gui/look/palette.h"
#include "dsp/params/voice_mixer_params.h"
#include "instrument/editor_link.h"
#include "platform/enum_names.h"

namespace vamba::gui
{
namespace
{
    /** Strip coordinates. */
    const juce::Rectangle<int> fader_bounds { 33, 45, 75, 275 };
    const juce::Rectangle<int> edit_icon_bounds { 17, 302, 21, 21 };
    const juce::Rectangle<int> mute_bounds { 54, 296, 32, 32 };
    const juce::Rectangle<int> solo_bounds { 96, 296, 32, 32 };
    const juce::Rectangle<float> voice_mix_section_label_area { 2.0f, 15.0f, 136.0f, 25.0f };
    constexpr float voice_mix_section_label_height = 25.0f;
    /** The edited voice's mark under the fader. */
    constexpr float edit_line_y = 289.0f, edit_line_left = 1.0f, edit_line_right = 137.0f, edit_line_thickness = 4.0f;
    const juce::Colour& voice_mix_section_text_colour = colours::panelTextColour;

    /** Changes smaller than this share of the meter scale are not worth a repaint. */
    constexpr float meter_repaint_step = 1.0e-4f;

    dsp::VoiceMixerParams& strip_of (Context& context, Voice voice)
    {
        return *context.link.voice_parameters (voice).mixer;
    }

    std::string_view mixer_name (Voice voice)
    {
        const auto v = voice_index (voice);
        return vamba::constants::voice_names[v < vamba::constants::voice_names.size() ? v : 0];
    }
} // namespace

Voice_Mix_Section::Voice_Mix_Section (Context& c, Voice v) : juce::Component (juce::String (std::string (enum_name (v))) + "_Mix"), context (c), voice (v)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    auto& strip = strip_of (context, voice);
    const auto colour = constants::voice_colour (voice_index (voice));

    fader = context.arena.allocate<Level_Slider> (context);
    fader->colour = colour;
    fader->connect_parameter (strip.gain.get());
    fader->onValueChange = [this] { repaint(); };
    addAndMakeVisible (fader);

    edit_icon = context.arena.allocate<Icon_Button> (context, "Vamba_Icon_Edit.svg");
    edit_icon->onClick = [this] { select_voice(); };
    addAndMakeVisible (edit_icon);

    // Filled in the voice's colour while lit, without an outline.
    auto add_letter_button = [this, colour] (std::string_view letter, chowdsp::BoolParameter* parameter) {
        auto* button = context.arena.allocate<Letter_Button> (context, letter);
        button->connect_parameter (parameter);
        button->colour = colour;
        button->outline = false;
        addAndMakeVisible (button);
        return button;
    };
    mute_button = add_letter_button ("M", strip.mute.get());
    solo_button = add_letter_button ("S", strip.solo.get());
    solo_button->onClick = [this] { solo_clicked(); };
}

Voice_Mix_Section::~Voice_Mix_Section() = default;

void Voice_Mix_Section::resized()
{
    fader->setBounds (fader_bounds);
    edit_icon->setBounds (edit_icon_bounds);
    mute_button->setBounds (mute_bounds);
    solo_button->setBounds (solo_bounds);
}

juce::String Voice_Mix_Section::label_text() const
{
    if (fader->hovered && fader->textFromValueFunction != nullptr)
        return fader->textFromValueFunction (fader->getValue());
    const auto name = mixer_name (voice);
    return juce::String (name.data(), name.size());
}

void Voice_Mix_Section::paint (juce::Graphics& g)
{
    g.setColour (voice_mix_section_text_colour);
    g.setFont (juce::Font (context.font).withHeight (voice_mix_section_label_height));
    g.drawText (label_text(), voice_mix_section_label_area, juce::Justification::centred, true);

    if (context.edit_voice->get() == voice)
    {
        g.setColour (constants::voice_colour (voice_index (voice)));
        g.drawLine (edit_line_left, edit_line_y, edit_line_right, edit_line_y, edit_line_thickness);
    }
}

void Voice_Mix_Section::mouseDown (const juce::MouseEvent&)
{
    select_voice();
}

void Voice_Mix_Section::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void Voice_Mix_Section::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void Voice_Mix_Section::select_voice()
{
    // The value's change signal fires only when the voice differs.
    context.edit_voice->set (voice);
}

void Voice_Mix_Section::solo_clicked()
{
    // Runs only for a real click (the button follows its parameter silently), after the click has
    // written the solo; the kept modifiers are those of that click's press.
    if (solo_button->click_modifiers.isCommandDown() && ! solo_button->getToggleState())
        context.link.exit_solo();
}

bool Voice_Mix_Section::meter_update()
{
    const auto& gain = *strip_of (context, voice).gain;

    const auto [peak, active] = context.link.voice_meter (voice);
    const auto target = meter::target (peak, gain.get(), gain.negative_infinity_db, active);
    meter_level = meter::follow (meter_level, target);

    // Compared with the level the fader shows, so the bar always settles where the meter does.
    if (std::abs (fader->meter_level - meter_level) > meter_repaint_step)
        fader->show_meter_level (meter_level);

    // Silent, the level only closes in on 0 from the side of the shown one: once the shown level
    // is within a repaint step of 0 and the level between the two, no later tick repaints.
    const auto shown = fader->meter_level;
    return ! active && std::abs (shown) <= meter_repaint_step && shown * meter_level >= 0.0f
           && std::abs (meter_level) <= std::abs (shown);
}
} // namespace vamba::gui
