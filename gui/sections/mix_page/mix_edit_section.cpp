/*
 * Builds the mix page's controls in the context's arena, places them at fixed positions and
 * rebinds them whenever the edited voice changes. The constructor creates every knob, button,
 * preset control and the drag button without binding any parameter; `edit_voice_changed` recolours
 * them, attaches them to the edited voice's mixer strip, then passes the change on to the duck
 * menu and the voice-preset box. Painting draws a rule in the voice's colour under the preset box
 * and the stem from the duck knob to its button.
 */
#include "gui/sections/mix_page/mix_edit_section.h"

#include "dsp/params/voice_mixer_params.h"
#include "gui/context/context.h"
#include "gui/controls/letter_button.h"
#include "gui/controls/rotary_slider.h"
#include "gui/look/palette.h"
#include "gui/sections/mix_page/drag_drop_button.h"
#include "gui/sections/mix_page/duck_menu.h"
#include "gui/sections/mix_page/duck_menu_button.h"
#include "gui/sections/mix_page/voice_drag_out.h"
#include "gui/sections/voice_presets/voice_preset_box.h"
#include "gui/sections/voice_presets/voice_preset_menu.h"
#include "gui/sections/voice_presets/voice_preset_save_dialog.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
// The component arena places everything at 8-byte alignment.
static_assert (alignof (Mix_Edit_Section) <= 8 && alignof (Mix_Edit_Section::Drag_Drop_Button) <= 8);
// The duck menu and its button come from the same arena, so the same alignment bound holds for
// them.
static_assert (alignof (Duck_Menu) <= 8 && alignof (Duck_Menu_Button) <= 8);

namespace
{
    /** The page's places, in its own coordinates; the duck menu's is on the canvas. */
    struct Mix_Edit_Section_Layout
    {
        static inline const juce::Rectangle<int> pan_knob { 34, 79, 112, 112 };
        static inline const juce::Rectangle<int> level_knob { 266, 79, 112, 112 };
        static inline const juce::Rectangle<int> duck_knob { 150, 178, 112, 112 };
        static inline const juce::Rectangle<int> solo_button { 190, 87, 32, 32 };
        static inline const juce::Rectangle<int> mute_button { 190, 126, 32, 32 };
        static inline const juce::Rectangle<int> duck_menu_button { 115, 323, 182, 32 };
        static inline const juce::Rectangle<int> duck_menu_on_canvas { 953, 596, 182, 456 };
        static inline const juce::Rectangle<int> voice_preset_box { 0, 1, 395, 50 };
        static inline const juce::Rectangle<int> voice_preset_menu { 0, 58, 411, 308 };
        static inline const juce::Rectangle<int> voice_preset_save_dialog { 0, 58, 411, 308 };
        static inline const juce::Rectangle<int> drag_button { 382, 15, 22, 22 };
    };

    // At y 54 the rule sits in the gap between the preset box, which ends at y 51, and the preset
    // menu and dialog, which start at y 58.
    constexpr float mix_edit_section_rule_y = 54.0f, mix_edit_section_rule_thickness = 6.0f;
    /** Joins the duck knob (centre x 206) to the duck menu button. */
    const juce::Line<float> duck_stem { 206.0f, 297.0f, 206.0f, 315.0f };
    constexpr float stem_thickness = 2.0f;
    const juce::Colour stem_colour = colours::panelTextColour.withAlpha ((juce::uint8) 0x99);

    // Reads the edited voice on every call, so the knobs and the rule always take the colour of
    // the voice edited now.
    juce::Colour colour_of_edited_voice (const Context& context)
    {
        return constants::voice_colour (voice_index (context.edit_voice->get()));
    }
} // namespace

Mix_Edit_Section::Mix_Edit_Section (Context& c, Voice_Previews& previews) : juce::Component ("Mix_Edit_Section"), context (c)
{
    auto& arena = context.arena;

    pan_knob = arena.allocate<Rotary_Slider> (context, "Vamba_Icon_Pan.svg");
    pan_knob->bipolar = true;
    pan_knob->label = "pan";
    addAndMakeVisible (pan_knob);

    level_knob = arena.allocate<Rotary_Slider> (context, "Vamba_Icon_Level.svg");
    level_knob->label = "level";
    addAndMakeVisible (level_knob);

    duck_knob = arena.allocate<Rotary_Slider> (context, "Vamba_Icon_Duck.svg");
    duck_knob->label = "duck";
    addAndMakeVisible (duck_knob);

    solo_button = arena.allocate<Letter_Button> (context, "S");
    solo_button->onClick = [this] { solo_clicked(); };
    addAndMakeVisible (solo_button);

    mute_button = arena.allocate<Letter_Button> (context, "M");
    addAndMakeVisible (mute_button);

    // Not added as a child here: the menu adds itself, hidden, to the root editor.
    duck_menu = arena.allocate<Duck_Menu> (context);
    // Built after the menu because it takes a reference to it and stores itself in `menu.button`.
    duck_menu_button = arena.allocate<Duck_Menu_Button> (context, *duck_menu);
    addAndMakeVisible (duck_menu_button);

    auto& voice_presets = context.link.voice_presets();
    voice_preset_menu = arena.allocate<Voice_Preset_Menu> (context, voice_presets);
    // Added hidden; the preset box shows the menu or the dialog when asked.
    addChildComponent (voice_preset_menu);
    voice_preset_save_dialog = arena.allocate<Voice_Preset_Save_Dialog> (context, voice_presets);
    addChildComponent (voice_preset_save_dialog);
    // Built last because it holds references to the menu and the dialog created just above.
    voice_preset_box = arena.allocate<Voice_Preset_Box> (context, voice_presets, *voice_preset_menu, *voice_preset_save_dialog);
    addAndMakeVisible (voice_preset_box);

    drag_button = arena.allocate<Drag_Drop_Button> (context);
    // Reads the edited voice when the drag starts, not when the button is built; `previews` is
    // held by reference and must outlive this section.
    drag_button->on_drag = [this, &previews] (const juce::MouseEvent&) {
        start_voice_drag_out (context, previews, context.edit_voice->get(), juce::Time::getCurrentTime(), *this);
    };
    addAndMakeVisible (drag_button);
}

Mix_Edit_Section::~Mix_Edit_Section() = default;

void Mix_Edit_Section::solo_clicked()
{
    // Ctrl on a lit solo ends the whole solo session, not just this voice's.
    if (solo_button->click_modifiers.isCommandDown() && ! solo_button->getToggleState())
        context.link.exit_solo();
}

void Mix_Edit_Section::edit_voice_changed()
{
    const auto colour = colour_of_edited_voice (context);
    auto& strip = *context.link.voice_parameters (context.edit_voice->get()).mixer;

    for (auto* knob : { pan_knob, level_knob, duck_knob })
        knob->set_colour (colour);

    // A fresh attachment even for the same parameter: it takes the parameter's range and value anew.
    const std::pair<Rotary_Slider*, chowdsp::FloatParameter*> knobs[] {
        { pan_knob, strip.pan.get() },
        { level_knob, strip.gain.get() },
        { duck_knob, strip.duck.duck_gain.get() },
    };
    for (auto [knob, parameter] : knobs)
    {
        // Clearing the connection first forces a new attachment even when the voice, and so the
        // parameter, is unchanged.
        knob->connect_parameter (nullptr);
        knob->connect_parameter (parameter);
    }

    solo_button->colour = colour;
    mute_button->colour = colour;
    solo_button->connect_parameter (strip.solo.get());
    mute_button->connect_parameter (strip.mute.get());

    // The menu relists its rows as every voice except the one edited now.
    duck_menu->edit_voice_changed();

    voice_preset_box->set_voice (context.edit_voice->get());
    // The rule's colour depends on the edited voice, so the section is repainted as well as its
    // children.
    repaint();
}

void Mix_Edit_Section::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    g.setColour (colour_of_edited_voice (context));
    // The rule ends 2 units short of the right edge.
    g.drawLine (0.0f, mix_edit_section_rule_y, w - 2.0f, mix_edit_section_rule_y, mix_edit_section_rule_thickness);

    g.setColour (stem_colour);
    g.drawLine (duck_stem, stem_thickness);
}

void Mix_Edit_Section::resized()
{
    pan_knob->setBounds (Mix_Edit_Section_Layout::pan_knob);
    level_knob->setBounds (Mix_Edit_Section_Layout::level_knob);
    duck_knob->setBounds (Mix_Edit_Section_Layout::duck_knob);
    solo_button->setBounds (Mix_Edit_Section_Layout::solo_button);
    mute_button->setBounds (Mix_Edit_Section_Layout::mute_button);
    duck_menu_button->setBounds (Mix_Edit_Section_Layout::duck_menu_button);
    // The menu's parent is the root editor, so these bounds are canvas coordinates, not this
    // section's.
    duck_menu->setBounds (Mix_Edit_Section_Layout::duck_menu_on_canvas);
    voice_preset_box->setBounds (Mix_Edit_Section_Layout::voice_preset_box);
    voice_preset_menu->setBounds (Mix_Edit_Section_Layout::voice_preset_menu);
    voice_preset_save_dialog->setBounds (Mix_Edit_Section_Layout::voice_preset_save_dialog);
    drag_button->setBounds (Mix_Edit_Section_Layout::drag_button);
}
} // namespace vamba::gui
