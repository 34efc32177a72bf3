/*
 * Builds the master column's controls once from the context's arena and keeps their lights in step
 * with shared state. The cutoff pair comes first, then one fader per row of fader_rows, stored
 * into its member through the row's slot, then five buttons. Button 0 flips mix_mode and buttons 1
 * to 4 toggle master calibration groups. Signal connections refresh each button's light, and
 * updating_buttons stops those refreshes from being taken as clicks.
 */
#include "gui/sections/master/master_section.h"

#include <string_view>

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/vertical_slider.h"
#include "gui/look/image_cache.h"
#include "gui/look/palette.h"
#include "gui/sections/calibration/calibrate_button.h"
#include "gui/sections/calibration/calibration_pages.h"
#include "gui/sections/master/lpf_hpf_slider.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& master_section_light = colours::panelTextColour;
    const juce::Rectangle<float> master_section_title_area { 228.0f, 9.0f, 100.0f, 29.0f };
    const juce::Rectangle<float> calibrate_label_area { 31.0f, 326.0f, 100.0f, 24.0f };

    /** One fader of the section: its label and the parameter it edits. */
    struct Fader_Row
    {
        std::string_view label;
        chowdsp::FloatParameter* (*parameter) (state::ParamsState&);
        Vertical_Slider* Master_Section::*slot;
    };

    // Each accessor is a captureless lambda, so it converts to the row's plain function pointer;
    // slot names the member the new fader is written to.
    const Fader_Row fader_rows[] {
        { "human", [] (state::ParamsState& p) -> chowdsp::FloatParameter* { return p.humanizer.humanize.get(); }, &Master_Section::human_slider },
        { "limit", [] (state::ParamsState& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.limiter.drive.get(); }, &Master_Section::limit_slider },
        { "clip", [] (state::ParamsState& p) -> chowdsp::FloatParameter* { return p.mixer.master_effects.clipper.gain.get(); }, &Master_Section::clip_slider },
        { "level", [] (state::ParamsState& p) -> chowdsp::FloatParameter* { return p.mixer.master_gain.get(); }, &Master_Section::level_slider },
    };

    /** The buttons' skin images: the mixer view, then the groups Reverb, Limit, Human and Other. */
    constexpr skin::Image_Tag button_images[] {
        skin::Image_Tag::Buttons_Mix, skin::Image_Tag::Buttons_Reverb, skin::Image_Tag::Buttons_Limit,
        skin::Image_Tag::Buttons_Human, skin::Image_Tag::Buttons_Other,
    };
    // resized indexes button_ys for every button, so that array and this table must keep the same
    // length.
    constexpr size_t num_buttons = std::size (button_images);
} // namespace

Master_Section::Master_Section (Context& c)
    : juce::Component ("Master_Section"),
      context (c)
{
    lpf_hpf_slider = context.arena.allocate<LPF_HPF_Slider> (context);
    addAndMakeVisible (lpf_hpf_slider);
    build_faders();
    build_buttons();
}

Master_Section::~Master_Section() = default;

void Master_Section::build_faders()
{
    auto& params = context.state.params;
    for (const auto& row : fader_rows)
    {
        auto* slider = context.arena.allocate<Vertical_Slider> (context);
        addAndMakeVisible (slider);
        slider->colour = master_section_light;
        slider->connect_parameter (row.parameter (params));
        slider->label = row.label;
        // Pointer-to-member store: the first row writes its fader into human_slider, the last into
        // level_slider.
        this->*row.slot = slider;
    }
}

void Master_Section::build_buttons()
{
    buttons = context.arena.allocate_n<Calibrate_Button> (num_buttons, context);
    for (auto& button : buttons)
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& button = buttons[i];
        addAndMakeVisible (button);
        if (i == 0)
        {
            button.tooltip_id = Tooltip_Id::Mixer_View;
            button.onClick = [this] {
                // Ignored while the section sets lights itself, so a state refresh cannot flip
                // mix_mode back.
                if (! updating_buttons)
                    context.mix_mode.set (! context.mix_mode.get());
            };
            // The button is captured by reference into the arena-held span; its light follows
            // mix_mode whoever sets it.
            context.connections.append (context.mix_mode.changeBroadcaster.connect ([this, &button] { show_button_state (button, context.mix_mode.get()); }));
            continue;
        }

        // Buttons 1 to 4 map to group values 0 to 3.
        const auto group = static_cast<Master_Calibrate> (i - 1);
        button.onClick = [this, group] { click_master_page (group); };
        // Every page button has its own connection, so one calibration change refreshes all four
        // lights.
        context.connections.append (context.on_calibration_changed.connect ([this, &button, group] {
            show_button_state (button, is_master_calibration_page_open (context, group));
        }));
    }

    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].image = context.get_image (button_images[i]);
}

void Master_Section::click_master_page (Master_Calibrate group)
{
    if (updating_buttons)
        return;
    // Debug-only check that the group indexes an existing master calibration page.
    jassert (static_cast<size_t> (group) < context.master_calibrate_pages.size());
    toggle_master_calibration_page (context, group);
}

void Master_Section::show_button_state (Calibrate_Button& button, bool on)
{
    // The previous flag is restored rather than cleared, so a nested call leaves the outer guard
    // on.
    const auto was_updating = updating_buttons;
    updating_buttons = true;
    button.setToggleState (on, juce::dontSendNotification);
    button.repaint();
    updating_buttons = was_updating;
}

void Master_Section::resized()
{
    juce::Component* faders[] { lpf_hpf_slider, human_slider, limit_slider, clip_slider, level_slider };
    // faders follows slider_xs: the cutoff pair at 148, then human, limit, clip and level from 228
    // to 468.
    for (size_t i = 0; i < std::size (faders); ++i)
        faders[i]->setBounds (slider_xs[i], slider_y, slider_width, slider_height);
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i].setBounds (button_x, button_ys[i], button_width, button_height);
}

void Master_Section::paint (juce::Graphics& g)
{
    // The line from (0, 52) to the right edge, 6 thick with square ends: filled as its rectangle,
    // so both ends stay exact at any scale.
    g.setColour (master_section_light);
    // With rule_y 52 and thickness 6, the rectangle spans y 49 to 55.
    g.fillRect (juce::Rectangle<float> { 0.0f, rule_y - rule_thickness / 2.0f, (float) getWidth(), rule_thickness });

    g.setFont (juce::Font (context.font).withHeight (29.0f));
    // Both labels use the panel light set above: the title 29 high, the calibrate label 24.
    g.drawText ("master", master_section_title_area, juce::Justification::centredTop, true);
    g.setFont (juce::Font (context.font).withHeight (24.0f));
    g.drawText ("calibrate", calibrate_label_area, juce::Justification::centredTop, true);
}
} // namespace vamba::gui
