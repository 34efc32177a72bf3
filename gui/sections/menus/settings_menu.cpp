/*
 * Builds the settings panel, places it and its routing and swing sub-menus on the root editor, and
 * keeps each round mark in step with its value through listener connections stored in the context.
 * Clicks on the tooltips, export and velocity entries flip a value, while Routing and Swing each
 * show their own sub-menu and hide the other. Presses elsewhere in the editor and the escape key
 * reach the panel through the context's signals and close everything together.
 */
#include "gui/sections/menus/settings_menu.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/menu_background.h"
#include "gui/look/menu_text.h"
#include "gui/sections/menus/manual_file.h"
#include "gui/sections/menus/project_links.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    /** Entries in panel coordinates, in the order they stand on screen. */
    const juce::Rectangle<int> tooltips_area { 20, 55, 220, 25 };
    // Entries stand 40 apart and are 25 tall; the gap from 240 to 320 holds the separator at 260
    // and the Resources title.
    const juce::Rectangle<int> routing_area { 20, 95, 220, 25 };
    const juce::Rectangle<int> export_area { 20, 135, 220, 25 };
    const juce::Rectangle<int> velocity_area { 20, 175, 220, 25 };
    const juce::Rectangle<int> swing_area { 20, 215, 220, 25 };
    const juce::Rectangle<int> latest_version_area { 20, 320, 220, 25 };
    const juce::Rectangle<int> manual_area { 20, 360, 220, 25 };
    const juce::Rectangle<int> feature_area { 20, 400, 220, 25 };

    /** The sub-menus in editor coordinates, beside the panel. */
    const juce::Rectangle<int> swing_menu_bounds { 263, 56, 249, 160 };
    // The routing menu spans x 263 to 536 and the selector starts at 540, so they sit side by side
    // 4 apart, at the same y as the swing menu.
    const juce::Rectangle<int> routing_menu_bounds { 263, 56, 273, 578 };
    const juce::Rectangle<int> routing_selector_bounds { 540, 56, 93, 536 };

    const juce::Rectangle<int> settings_title_area { 79, 0, 100, 52 };
    const juce::Rectangle<int> resources_title_area { 67, 265, 120, 50 };
    constexpr float settings_menu_title_height = 25.0f;
    const juce::Colour settings_menu_separator_colour { 0x33909399u };

    // Only Off leaves the Velocity mark unlit; every other mode lights it.
    constexpr int velocity_off = static_cast<int> (dsp::Velocity_Mode::Off);
    constexpr int velocity_on = static_cast<int> (dsp::Velocity_Mode::On);

    // True when the press landed on the target or on any of its descendants; a null target, such
    // as an unset settings button, matches nothing.
    bool is_inside_or_is (const juce::Component* pressed, const juce::Component* target)
    {
        return target != nullptr && (pressed == target || target->isParentOf (pressed));
    }
} // namespace

void Settings_Menu::Velocity_Changed::operator() (int index) const
{
    // Runs on every change of the velocity mode, wherever it comes from, and sets the mark without
    // notification so the mark only mirrors the parameter.
    menu->velocity_button.setToggleState (index != velocity_off, juce::dontSendNotification);
}

Settings_Menu::Settings_Menu (Context& c)
    : juce::Component ("Settings_Menu"),
      context (c),
      tooltips_button (c, "Tooltips"),
      export_button (c, "Export w/ Effects"),
      routing_button (c, "Routing"),
      velocity_button (c, "Velocity"),
      swing_button (c, "Swing"),
      latest_version_link (c, "Get Latest Version"),
      manual_link (c, "Get Manual"),
      feature_link (c, "Suggest Feature"),
      velocity_mode_attachment (*c.state.params.drum_voices.velocity_mode,
                                c.state,
                                Velocity_Changed { this }),
      routing_menu (c),
      swing_menu (c)
{
    // All three are added with addChildComponent and stay hidden until a click shows them; their
    // bounds are in editor coordinates.
    auto& editor = context.root_editor;
    editor.addChildComponent (routing_menu.selector);
    editor.addChildComponent (routing_menu);
    editor.addChildComponent (swing_menu);
    routing_menu.selector.setBounds (routing_selector_bounds);
    routing_menu.setBounds (routing_menu_bounds);
    swing_menu.setBounds (swing_menu_bounds);

    for (auto* entry : std::initializer_list<juce::Component*> { &tooltips_button, &routing_button, &export_button, &velocity_button, &swing_button,
                                                                 &latest_version_link, &manual_link, &feature_link })
        addAndMakeVisible (entry);

    latest_version_link.set_target (menu_text (project_links.latest_version));
    manual_link.set_target (manual_file().getFullPathName());
    feature_link.set_target (menu_text (project_links.suggest_feature));

    // The click flips the shared flag, and the broadcaster connection below moves the mark, so a
    // change made anywhere else reaches the mark too.
    auto& show_tooltips = *context.show_tooltips;
    tooltips_button.setToggleState (show_tooltips.get(), juce::dontSendNotification);
    tooltips_button.onClick = [&show_tooltips] { show_tooltips.set (! show_tooltips.get()); };
    context.connections.append (show_tooltips.changeBroadcaster.connect ([this, &show_tooltips] {
        tooltips_button.setToggleState (show_tooltips.get(), juce::dontSendNotification);
    }));

    auto& state = context.state;
    // One listener per voice on that voice's mixer bus parameter, called on the message thread;
    // any bus change recomputes the Routing mark.
    for (size_t v = 0; v < num_voices; ++v)
        context.connections.append (state.getParameterListeners().connectParameterListener (
            *context.link.voice_parameters (static_cast<Voice> (v)).mixer->bus, chowdsp::BroadcastThread::Message, [this] { update_routing_mark(); }));
    // The listeners only report later changes, so this call sets the mark for the current buses.
    update_routing_mark();

    auto& export_with_fx = state.nonParams.export_with_fx;
    routing_button.onClick = [this] { click_routing(); };
    export_button.onClick = [&export_with_fx] { export_with_fx.set (! export_with_fx.get()); };
    export_button.setToggleState (export_with_fx.get(), juce::dontSendNotification);
    velocity_button.setToggleState (velocity_mode_attachment.getValue() != velocity_off, juce::dontSendNotification);
    velocity_button.onClick = [this] { click_velocity(); };

    context.connections.append (state.getParameterListeners().connectParameterListener (
        *state.params.swing.amount, chowdsp::BroadcastThread::Message, [this] { update_swing_mark(); }));
    update_swing_mark();
    swing_button.onClick = [this] { click_swing(); };

    // Added after the sub-menus, so the panel is in front of them; like them, it starts hidden.
    editor.addChildComponent (this);

    context.connections.append (context.on_mouse_down.connect ([this] (const juce::MouseEvent& e) { pressed_somewhere (e); }));
    // Escape closes only a shown panel and then reports it through closed; while the panel is
    // hidden, the flag is left as it was.
    context.connections.append (context.on_escape.connect ([this] (bool& closed) {
        if (! isVisible())
            return;
        close();
        closed = true;
    }));
    context.connections.append (export_with_fx.changeBroadcaster.connect ([this, &export_with_fx] {
        export_button.setToggleState (export_with_fx.get(), juce::dontSendNotification);
    }));
}

Settings_Menu::~Settings_Menu() = default;

void Settings_Menu::setVisible (bool should_be_visible)
{
    // Focus_Return hears of the change before the component's visibility actually changes.
    focus_return.visibility_changing (*this, should_be_visible);
    juce::Component::setVisible (should_be_visible);
}

void Settings_Menu::toggle()
{
    if (isVisible())
        close();
    else
        open();
}

void Settings_Menu::open()
{
    // toFront with false raises the panel without taking keyboard focus.
    toFront (false);
    setVisible (true);
}

void Settings_Menu::close()
{
    // Hides the selector as well, so a selector opened from a routing row does not outlive its
    // menu.
    routing_menu.selector.setVisible (false);
    routing_menu.setVisible (false);
    swing_menu.setVisible (false);
    setVisible (false);
}

void Settings_Menu::update_routing_mark()
{
    // Lit when any voice plays on a bus other than choice 0; with every voice on choice 0, the
    // mark is off.
    bool any_bus = false;
    for (auto& attachment : routing_menu.attachments)
        any_bus = any_bus || attachment->getValue() != 0;
    routing_button.setToggleState (any_bus, juce::dontSendNotification);
}

void Settings_Menu::update_swing_mark()
{
    // Lit for any swing amount above zero.
    swing_button.setToggleState (context.state.params.swing.amount->get() > 0.0f, juce::dontSendNotification);
}

void Settings_Menu::click_routing()
{
    // A second click on Routing hides the menu together with its selector.
    if (routing_menu.isVisible())
    {
        routing_menu.selector.setVisible (false);
        routing_menu.setVisible (false);
        return;
    }

    // Only one sub-menu is shown at a time. The selector stays hidden here; it is opened from a
    // row of the routing menu.
    swing_menu.setVisible (false);
    routing_menu.toFront (false);
    routing_menu.setVisible (true);
}

void Settings_Menu::click_swing()
{
    if (swing_menu.isVisible())
    {
        swing_menu.setVisible (false);
        return;
    }

    // The mirror of click_routing: the routing menu and its selector are hidden before the swing
    // menu is shown.
    routing_menu.selector.setVisible (false);
    routing_menu.setVisible (false);
    swing_menu.toFront (false);
    swing_menu.setVisible (true);
}

void Settings_Menu::click_velocity()
{
    // Off goes to On, and any other mode goes to Off; the mark then follows through
    // Velocity_Changed.
    const auto index = velocity_mode_attachment.getValue() != velocity_off ? velocity_off : velocity_on;
    velocity_mode_attachment.setValueAsCompleteGesture (index);
}

void Settings_Menu::pressed_somewhere (const juce::MouseEvent& e)
{
    // Presses on the panel, either sub-menu, the selector or the settings button close nothing;
    // the settings button's own toggle alone decides what its press does.
    const auto* pressed = e.eventComponent;
    for (const juce::Component* own : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&routing_menu),
                                        static_cast<juce::Component*> (&routing_menu.selector), static_cast<juce::Component*> (&swing_menu), settings_button })
        if (is_inside_or_is (pressed, own))
            return;

    close();
}

void Settings_Menu::paint (juce::Graphics& g)
{
    fill_menu_background (context, g, getLocalBounds());
    g.setColour (menu_colours::light);
    g.setFont (context.font.withHeight (settings_menu_title_height));
    g.drawText ("Settings", settings_title_area, juce::Justification::centred, true);
    g.drawText ("Resources", resources_title_area, juce::Justification::centred, true);
    g.setColour (settings_menu_separator_colour);
    // The separator runs at y 260, between the last setting (which ends at 240) and the Resources
    // title (which starts at 265).
    g.drawLine (38.0f, 260.0f, 212.0f, 260.0f, 2.0f);
}

void Settings_Menu::resized()
{
    tooltips_button.setBounds (tooltips_area);
    routing_button.setBounds (routing_area);
    export_button.setBounds (export_area);
    velocity_button.setBounds (velocity_area);
    swing_button.setBounds (swing_area);
    latest_version_link.setBounds (latest_version_area);
    manual_link.setBounds (manual_area);
    feature_link.setBounds (feature_area);
}
} // namespace vamba::gui
