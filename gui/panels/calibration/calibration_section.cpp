/*
 * Builds the calibration page's frame: close, random and reset icon buttons at fixed places, plus
 * the list of parameters the current page registers. The constructor records the section in the
 * shared context. update clears that list, logs the page title and tells the context that the
 * calibration changed, so any parameters added before an update are dropped.
 */
#include "gui/panels/calibration/calibration_section.h"

#include "gui/panels/calibration/calibration_pages.h"
#include "gui/shell/context.h"
#include "gui/shell/icon_button.h"
#include "platform/log.h"

namespace vamba::gui
{
Calibration_Section::Calibration_Section (Context& c) : context (c)
{
    const auto add_button = [this] (std::string_view icon, auto action) {
        // The buttons come from the context's arena, not from this component, which only adds them
        // as children.
        auto* button = context.arena.allocate<Icon_Button> (context, icon);
        button->onClick = action;
        addAndMakeVisible (button);
        return button;
    };
    close_button = add_button ("Vamba_Icon_Close.svg", [this] { close(); });
    random_button = add_button ("Vamba_Icon_Random.svg", [this] { randomise(); });
    reset_button = add_button ("Vamba_Icon_Reset.svg", [this] { reset_to_defaults(); });
    context.calibration_section = this;
}

Calibration_Section::~Calibration_Section() = default;

bool Calibration_Section::add_page_param (chowdsp::FloatParameter* param) noexcept
{
    // Returns false when the list has no room; the parameter is then left out.
    const auto added = page_params.push_back (param);
    jassert (added); // a page larger than the list: the rest is not randomised or reset
    return added;
}

void Calibration_Section::update()
{
    page_params.clear();
    chowdsp::log ("Opening calibration page: {}", title);
    context.on_calibration_changed();
}

void Calibration_Section::close()
{
    close_calibration_page (context);
}

void Calibration_Section::randomise() {}

void Calibration_Section::reset_to_defaults() {}

void Calibration_Section::build_master_page() {}

void Calibration_Section::build_voice_page (bool) {}

void Calibration_Section::paint (juce::Graphics&) {}

void Calibration_Section::resized()
{
    close_button->setBounds (21, 21, 14, 14);
    random_button->setBounds (490, 18, 20, 20);
    reset_button->setBounds (520, 18, 20, 20);
}
} // namespace vamba::gui
