/*
 * Shows the edited voice's preset name and the buttons that drive a voice preset menu and save
 * dialog, which it holds only by reference. The menu and close buttons share one place and swap as
 * the menu opens and closes. Opening the menu or the dialog first hides the other. A press outside
 * both popups and their buttons closes them, and so does Escape while either is open. The label
 * follows the voice preset names kept in the state. The menu's list is rebuilt when the edited
 * voice changes.
 */
#include "gui/sections/voice_presets/voice_preset_box.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/icon_button.h"
#include "gui/sections/voice_presets/voice_preset_menu.h"
#include "gui/sections/voice_presets/voice_preset_save_dialog.h"

namespace vamba::gui
{
namespace
{
    // Places in the box's own units; the label fills the band between the save and previous
    // buttons.
    constexpr float voice_preset_box_label_height = 24.0f;
    const juce::Rectangle<int> voice_preset_box_label_area { 80, 14, 254, 24 };
    const juce::Rectangle<int> menu_button_place { 11, 17, 17, 17 };
    const juce::Rectangle<int> save_button_place { 41, 17, 17, 17 };
    const juce::Rectangle<int> previous_button_place { 322, 17, 17, 17 };
    const juce::Rectangle<int> next_button_place { 352, 17, 17, 17 };
} // namespace

Voice_Preset_Box::Voice_Preset_Box (Context& c, vamba::presets::VoicePresets& presets, Voice_Preset_Menu& list, Voice_Preset_Save_Dialog& dialog)
    : juce::Component ("Voice_Preset_Box"), context (c), voice_presets (presets), menu (list), save_dialog (dialog)
{
    // Buttons are allocated in the context's arena; the box keeps only the pointers.
    const auto make_button = [this] (const char* icon, const char* name, Tooltip_Id tooltip)
    {
        auto* button = context.arena.allocate<Icon_Button> (context, icon);
        button->setName (name);
        button->tooltip_id = tooltip;
        addAndMakeVisible (button);
        return button;
    };
    menu_button = make_button ("Vamba_Icon_Burger.svg", "Voice_Preset_Menu_Button", Tooltip_Id::Voice_Preset_Browser);
    close_button = make_button ("Vamba_Icon_Close.svg", "Voice_Preset_Close_Button", Tooltip_Id::None);
    // Shown only while the menu is open, in the menu button's place.
    close_button->setVisible (false);
    save_button = make_button ("Vamba_Icon_Save.svg", "Voice_Preset_Save_Button", Tooltip_Id::Save_Voice_Preset);
    previous_button = make_button ("Icon_Left.svg", "Voice_Preset_Previous", Tooltip_Id::None);
    next_button = make_button ("Icon_Right.svg", "Voice_Preset_Next", Tooltip_Id::None);

    menu_button->onClick = [this] { open_menu(); };
    close_button->onClick = [this] { close_popups(); };
    save_button->onClick = [this] { save_clicked(); };
    // Both directions call the same method; the flag picks which way to step.
    previous_button->onClick = [this] { menu.next_preset (false); };
    next_button->onClick = [this] { menu.next_preset (true); };
    // A load or a delete that failed is said in the dialog's place, over the page.
    menu.on_problem = [this] (const juce::String& title, const juce::String& reason)
    {
        close_popups();
        save_dialog.show_notice (title, reason);
    };

    auto& values = context.state.nonParams;
    context.connections.append (context.edit_voice->changeBroadcaster.connect ([this] { menu.refresh_list(); }));
    context.connections.append (values.voice_preset_states.changeBroadcaster.connect ([this] { update_label(); }));
    context.connections.append (context.on_mouse_down.connect ([this] (const juce::MouseEvent& e) { pressed_somewhere (e.eventComponent); }));
    // Claims Escape only when a popup is actually open.
    context.connections.append (context.on_escape.connect ([this] (bool& closed) {
        if (! menu.isVisible() && ! save_dialog.isVisible())
            return;
        close_popups();
        closed = true;
    }));

    // Fills the list and label once, since the connections above only react to later changes.
    menu.refresh_list();
    update_label();
}

void Voice_Preset_Box::update_label()
{
    const auto& names = context.state.nonParams.voice_preset_states.view();
    // A voice index out of range falls back to entry 0.
    const auto& entry = names[voice_index (voice) < num_voices ? voice_index (voice) : 0];
    // With no stored name, the voice's built-in name is shown as it is. A stored preset name is
    // shown in lower case.
    if (entry.empty())
    {
        const auto fallback = vamba::constants::voice_names[voice_index (voice) < num_voices ? voice_index (voice) : 0];
        label = juce::String::fromUTF8 (fallback.data(), (int) fallback.size());
    }
    else
    {
        label = juce::String::fromUTF8 (entry.data(), (int) entry.size()).toLowerCase();
    }
    repaint();
}

void Voice_Preset_Box::set_voice (Voice edited)
{
    voice = edited;
    // Any open menu or dialog is closed on a voice switch, so neither stays open across it.
    close_popups();
    update_label();
}

void Voice_Preset_Box::close_popups()
{
    save_dialog.setVisible (false);
    menu.setVisible (false);
    menu_button->setVisible (true);
    close_button->setVisible (false);
}

void Voice_Preset_Box::open_menu()
{
    save_dialog.setVisible (false);
    menu_button->setVisible (false);
    close_button->setVisible (true);
    menu.refresh_list();
    menu.setVisible (true);
    // Raises the menu above its siblings without giving it keyboard focus.
    menu.toFront (false);
}

void Voice_Preset_Box::save_clicked()
{
    // Read before `close_popups`, which hides the dialog. This makes the save button a toggle:
    // pressed while the dialog is open, it only closes it.
    const bool was_open = save_dialog.isVisible();
    close_popups();
    if (! was_open)
        save_dialog.open();
}

void Voice_Preset_Box::pressed_somewhere (const juce::Component* pressed)
{
    // A press reported without a component is ignored.
    if (pressed == nullptr)
        return;
    const bool in_menu = pressed == &menu || menu.isParentOf (pressed);
    // The dialog's own background counts as inside it: a press there keeps the typed name.
    const bool in_dialog = pressed == &save_dialog || save_dialog.isParentOf (pressed);
    // Presses on the menu and save buttons are left to their clicks. Closing here first would make
    // `save_clicked` see the dialog as closed and reopen it.
    if (in_menu || in_dialog || pressed == menu_button || pressed == save_button)
        return;
    close_popups();
}

void Voice_Preset_Box::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (context.font.withHeight (voice_preset_box_label_height));
    // Names too long for the area end in an ellipsis.
    g.drawText (label, voice_preset_box_label_area, juce::Justification::centred, true);
}

void Voice_Preset_Box::resized()
{
    menu_button->setBounds (menu_button_place);
    // Shares the menu button's place; only one of the two is visible.
    close_button->setBounds (menu_button_place);
    save_button->setBounds (save_button_place);
    previous_button->setBounds (previous_button_place);
    next_button->setBounds (next_button_place);
}
} // namespace vamba::gui
