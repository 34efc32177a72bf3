#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/context/context.h"
#include "gui/editor/vamba_editor.h"
#include "gui/look/image_cache.h"
#include "gui/waveform_views/waveform_view_background_thread.h"
#include "testing/display_focus.h"
#include "testing/message_loop.h"
#include "tests/support/reference_images.h"

namespace vamba::test
{
/** Puts every text caret under `component` in its lit half: shown in the focused text field,
    hidden elsewhere. The framework blinks it on a timer, so otherwise a picture of a field being
    typed into depends on when it is taken. */
inline void show_carets_lit (juce::Component& component)
{
    if (auto* caret = dynamic_cast<juce::CaretComponent*> (&component))
    {
        auto* field = caret->findParentComponentOfClass<juce::TextEditor>();
        caret->setVisible (field != nullptr && field->hasKeyboardFocus (false));
    }
    for (auto* child : component.getChildren())
        show_carets_lit (*child);
}

/** Whether the editor's picture can hold still: every skin image decoded and every pad's waveform
    preview drawn, with the waveform thread between passes. */
inline bool skins_and_previews_ready (gui::Context& context)
{
    for (size_t tag = 0; tag < gui::skin::num_image_tags; ++tag)
        if (! context.get_image (static_cast<gui::skin::Image_Tag> (tag))->isValid())
            return false;
    // Not while the waveform thread is in a pass: it takes a view's dirty flag before it
    // renders the view's new path.
    auto& previews = static_cast<gui::Vamba_Editor&> (context.root_editor).voice_previews; // every context here is a root editor's
    const juce::ScopedTryLock no_pass (previews.voice_waveforms[0].thread->render_lock);
    if (! no_pass.isLocked())
        return false;
    for (auto& view : previews.voice_waveforms)
    {
        const juce::ScopedLock lock (view.path_lock);
        if (view.dirty.load() || view.path.isEmpty())
            return false;
    }
    return true;
}

/** Runs the message loop until the editor's picture holds still: every skin image decoded, every
    pad's waveform preview drawn, and the repaints and calls they post delivered. Then puts the
    blink in its lit half, where a soloed or muted voice shows its filled letter; the caller takes
    its pictures before it runs the loop again. A loaded machine may take long, hence the deadline
    rather than a wait of fixed length.
    `typing_into`, when given, is the field the picture shows being typed into: it is given the
    keyboard focus last, with no event handled after, and the settle fails if it does not hold it,
    so the picture never shows a field without its caret. */
inline ::testing::AssertionResult settle (gui::Context& context, double seconds = 60.0, juce::Component* typing_into = nullptr)
{
    if (! run_messages_until ([&context] { return skins_and_previews_ready (context); }, juce::roundToInt (seconds * 1000.0)))
        return ::testing::AssertionFailure() << "the skins or the waveform previews were not ready after " << seconds << " s";
    // The repaints and state updates the last decode or render posted.
    run_messages_for (20);
    if (typing_into != nullptr)
    {
        keep_keyboard_focus_in_this_process();
        typing_into->grabKeyboardFocus();
        if (! typing_into->hasKeyboardFocus (false))
            return ::testing::AssertionFailure() << "the field being typed into did not take the keyboard focus";
    }
    context.blink_on = true;
    show_carets_lit (*context.root_editor.getTopLevelComponent());
    return ::testing::AssertionSuccess();
}
} // namespace vamba::test
