/*
 * Constructs the mix page's edit section around the shared Context; its voice-change, paint and
 * layout hooks have empty bodies.
 */
#include "gui/panels/mix_page/mix_edit_section.h"

#include "gui/shell/context.h"

namespace vamba::gui
{
Mix_Edit_Section::Mix_Edit_Section (Context& c) : context (c)
{
}

Mix_Edit_Section::~Mix_Edit_Section() = default;

void Mix_Edit_Section::edit_voice_changed()
{
}

void Mix_Edit_Section::paint (juce::Graphics&)
{
}

void Mix_Edit_Section::resized()
{
}
} // namespace vamba::gui
