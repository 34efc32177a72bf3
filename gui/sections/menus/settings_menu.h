#pragma once

#include "dsp/params/velocity_mode.h"
#include "gui/controls/circle_button.h"
#include "gui/controls/focus_return.h"
#include "gui/controls/link_button.h"
#include "gui/sections/menus/routing_menu.h"
#include "gui/sections/menus/swing_menu.h"

namespace vamba::gui
{
class Context;

/** The panel under the top bar's settings button: five settings entries with round marks
    (tooltips, routing, export with effects, velocity, swing) and three links. "Routing" and "Swing"
    open their sub-menus beside it, one at a time. The marks follow their values whoever changes
    them. The panel and its sub-menus are hidden children of the root editor; a press anywhere else
    in the editor closes them all. */
class Settings_Menu : public juce::Component
{
public:
    /** Builds the panel and its sub-menus and adds them all, hidden, to the root editor. */
    explicit Settings_Menu (Context& context);
    ~Settings_Menu() override;

    /** The settings button's click: shows the panel in front when hidden, closes everything when shown. */
    void toggle();
    /** Brings the panel to the front, without taking focus, and shows it. */
    void open();
    /** Hides the routing selector, the routing menu, the swing menu and then the panel. */
    void close();

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** Closing gives the keyboard focus back to what had it when this opened. */
    void setVisible (bool should_be_visible) override;

    Context& context;
    /** The top bar's settings button, set by the top bar: a press on it is left to its own toggle. */
    juce::Component* settings_button = nullptr;

    Circle_Button tooltips_button;
    Circle_Button export_button;
    Circle_Button routing_button;
    Circle_Button velocity_button;
    Circle_Button swing_button;
    Link_Button latest_version_link;
    Link_Button manual_link;
    Link_Button feature_link;

    /** Keeps the Velocity mark current and carries its click as one gesture. */
    struct Velocity_Changed
    {
        Settings_Menu* menu = nullptr;
        void operator() (int index) const;
    };
    chowdsp::ParameterAttachment<chowdsp::EnumChoiceParameter<dsp::Velocity_Mode>, Velocity_Changed> velocity_mode_attachment;

    Routing_Menu routing_menu;
    Swing_Menu swing_menu;

private:
    void update_routing_mark();
    void update_swing_mark();
    void click_routing();
    void click_swing();
    void click_velocity();
    void pressed_somewhere (const juce::MouseEvent& e);

    Focus_Return focus_return;

    JUCE_DECLARE_NON_COPYABLE (Settings_Menu)
};
} // namespace vamba::gui
