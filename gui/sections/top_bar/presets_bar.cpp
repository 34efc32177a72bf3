/*
 * Draws the top bar's preset name, with a trailing "*" while changes are unsaved, and holds icons
 * to open or close the browser, save, and step to a neighbouring preset. The shared
 * isShowingBrowser flag decides whether the close or the burger icon shows, and both sit on one
 * spot. The text is cached in preset_text and recomputed when the current preset or the dirty flag
 * changes, so paint only draws it. A press on the name toggles the browser, and hitTest lets
 * presses elsewhere pass through.
 */
#include "gui/look/palette.h"
#include "gui/sections/top_bar/presets_bar.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/icon_button.h"
#include "gui/look/fonts.h"
#include "gui/presets/presets_ui_state.h"
#include "presets/preset_navigation.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& presets_bar_name_colour = colours::panelTextColour;
    /** Where the name is drawn, and where a press opens or closes the browser. */
    const juce::Rectangle<int> name_area { 71, 0, 553, 44 };

    struct Presets_Bar_Layout
    {
        // The close and burger icons both use this rectangle.
        static inline const juce::Rectangle<int> browser_button { 10, 14, 17, 17 };
        static inline const juce::Rectangle<int> save_button { 45, 14, 17, 17 };
        static inline const juce::Rectangle<int> previous_button { 632, 13, 17, 17 };
        static inline const juce::Rectangle<int> next_button { 665, 13, 17, 17 };
    };

    // The button comes from the context's arena, and the bar keeps only the pointer.
    Icon_Button* add_icon (Presets_Bar& bar, std::string_view file, Tooltip_Id tooltip)
    {
        auto* button = bar.context.arena.allocate<Icon_Button> (bar.context, file);
        button->tooltip_id = tooltip;
        bar.addAndMakeVisible (button);
        return button;
    }

    // With no current preset the name is empty, so the bar shows nothing, or a lone "*".
    std::string name_of (const presets::PresetsUIState::PresetInfo* preset)
    {
        return preset != nullptr ? std::string (preset->name) : std::string {};
    }
} // namespace

Presets_Bar::Presets_Bar (Context& c, presets::PresetsUIState& browser_state) : context (c), presets_state (browser_state)
{
    auto& browser = presets_state;
    auto& dirty = context.state.nonParams.preset_dirty_state;

    close_button = add_icon (*this, "Vamba_Icon_Close.svg", Tooltip_Id::None);
    // Starts in step with the browser's visibility; the connection below keeps both icons in step
    // afterwards.
    close_button->setVisible (browser.isShowingBrowser.get());
    close_button->onClick = [this] { set_browser_shown (false); };

    browser_button = add_icon (*this, "Vamba_Icon_Burger.svg", Tooltip_Id::Preset_Browser);
    browser_button->setVisible (! browser.isShowingBrowser.get());
    browser_button->onClick = [this] { set_browser_shown (true); };

    context.connections.append (browser.isShowingBrowser.changeBroadcaster.connect (
        [this]
        {
            const auto shown = presets_state.isShowingBrowser.get();
            close_button->setVisible (shown);
            browser_button->setVisible (! shown);
        }));
    // The name follows the record; the "*" stays while the changes are unsaved, so a rescan that
    // announces the same record again does not hide them.
    context.connections.append (browser.currentPresetChanged.connect (
        [this] (const presets::PresetsUIState::PresetInfo*)
        {
            preset_text = preset_text_rule();
            repaint();
        }));
    context.connections.append (dirty.changeBroadcaster.connect (
        [this]
        {
            // Repaints only on a real change: dirty going from false to true turns "Name" into
            // "Name*".
            auto text = preset_text_rule();
            if (text != preset_text)
            {
                preset_text = std::move (text);
                repaint();
            }
        }));

    // Set once here as well, for the text shown before either signal fires.
    preset_text = preset_text_rule();

    save_button = add_icon (*this, "Vamba_Icon_Save.svg", Tooltip_Id::Save_Preset);
    save_button->onClick = [this] { save(); };
    previous_button = add_icon (*this, "Icon_Left.svg", Tooltip_Id::None);
    previous_button->onClick = [this] { step_preset (false); };
    next_button = add_icon (*this, "Icon_Right.svg", Tooltip_Id::None);
    next_button->onClick = [this] { step_preset (true); };

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    name_font = juce::Font (make_typeface (Font_Role::Preset_Name));
}

Presets_Bar::~Presets_Bar() = default;

std::string Presets_Bar::preset_text_rule() const
{
    auto text = name_of (presets_state.currentPreset);
    if (context.state.nonParams.preset_dirty_state.get())
        text += "*";
    return text;
}

bool Presets_Bar::hitTest (int x, int y)
{
    // Claims points over the child icons so they can receive them; points outside the icons and
    // the name area fall through to whatever lies beneath the bar.
    for (auto* child : getChildren())
        if (child->getBounds().contains (x, y))
            return true;
    return name_area.contains (x, y);
}

void Presets_Bar::mouseDown (const juce::MouseEvent&)
{
    // A press on the name, not on a shown icon: open or close the browser.
    auto& shown = presets_state.isShowingBrowser;
    // Toggles the shared flag; its broadcaster then swaps the visible icon.
    shown = ! shown.get();
}

void Presets_Bar::resized()
{
    close_button->setBounds (Presets_Bar_Layout::browser_button);
    browser_button->setBounds (Presets_Bar_Layout::browser_button);
    save_button->setBounds (Presets_Bar_Layout::save_button);
    previous_button->setBounds (Presets_Bar_Layout::previous_button);
    next_button->setBounds (Presets_Bar_Layout::next_button);
}

void Presets_Bar::paint (juce::Graphics& g)
{
    g.setColour (presets_bar_name_colour);
    g.setFont (name_font.withHeight (name_height));
    g.drawText (juce::String::fromUTF8 (preset_text.data(), static_cast<int> (preset_text.size())), name_area, juce::Justification::centred, true);
}

void Presets_Bar::set_browser_shown (bool shown)
{
    presets_state.isShowingBrowser = shown;
}

void Presets_Bar::save()
{
    auto& browser = presets_state;
    // The browser is shown first, so the name request comes up with the browser open.
    set_browser_shown (true);

    browser.askPresetName();
}

void Presets_Bar::step_preset (bool forwards)
{
    auto& browser = presets_state;
    // Without a current preset there is nothing to step from; a null neighbour also leaves the
    // preset unchanged.
    if (browser.currentPreset == nullptr)
        return;
    if (const auto* target = vamba::presets::neighbour_preset (*browser.currentPreset, forwards))
        browser.loadPreset (*target);
}
} // namespace vamba::gui
