/*
 * Implements the voice-preset menu as a viewport whose content component draws one row per preset
 * file of the edited voice and turns mouse moves and clicks into hover, load and delete actions.
 * refresh_list fetches the files from VoicePresets and resets the rows, and load_row and
 * next_preset load a file and send any failure through report to on_problem. Deleting takes two
 * steps: the hovered row's delete button makes that row pending and shows confirm and cancel, and
 * only confirm calls delete_preset, after which the list is fetched again. Painting, hit-testing,
 * button placement and the content's height all share row_height.
 */
#include "gui/sections/voice_presets/voice_preset_menu.h"

#include <algorithm>

#include "core/file_limits.h"
#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/palette.h"
#include "platform/log.h"
#include "presets/user_files.h"
#include "presets/voice_presets.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& voice_preset_menu_panel_fill = colours::popupFillColour;
    const juce::Colour& voice_preset_menu_thumb_colour = colours::panelTextColour;
    constexpr float font_height = 25.0f;
    constexpr int text_inset = 10;
    constexpr int button_size = 21;
    /** The row's buttons sit this far from its right end and top. */
    constexpr int button_right = 35, button_top = 7;

    // For width 300 and row 2 this gives x 265, y 35 * 2 + 7 = 77, and a 21 by 21 square.
    juce::Rectangle<int> button_place (int width, int row)
    {
        return { width - button_right, Voice_Preset_Menu::row_height * row + button_top, button_size, button_size };
    }

    // The same lower-cased stem is used for the row text and for problem titles.
    juce::String display_name (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().toLowerCase();
    }
} // namespace

Voice_Preset_Menu::Internal::Internal (Context& c, Voice_Preset_Menu& owner)
    : context (c),
      menu (owner),
      delete_button (c, "Icon_Delete.svg"),
      confirm_button (c, "Vamba_Icon_Check.svg"),
      cancel_button (c, "Vamba_Icon_Close.svg")
{
    delete_button.setName ("Voice_Preset_Delete");
    confirm_button.setName ("Voice_Preset_Delete_Confirm");
    cancel_button.setName ("Voice_Preset_Delete_Cancel");
    for (auto* button : { &delete_button, &confirm_button, &cancel_button })
        addChildComponent (button);
    delete_button.onClick = [this] { delete_clicked(); };
    confirm_button.onClick = [this] { confirm_clicked(); };
    cancel_button.onClick = [this] { cancel_clicked(); };
}

void Voice_Preset_Menu::Internal::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (context.font.withHeight (font_height));
    // Clamped at 0, so a component narrower than both insets draws nothing instead of getting a
    // negative width.
    const int width = std::max (getWidth() - 2 * text_inset, 0);
    for (size_t i = 0; i < menu.files.size(); ++i)
    {
        // A long name on the row that shows buttons ends before them rather than under them.
        const auto row = (int) i;
        // On the pending row the confirm button is the leftmost of the pair, and the hovered row
        // counts only from 1, matching when the delete button is visible.
        const auto* first_button = row == pending_row ? &confirm_button : (row == hover_row && row >= 1 ? &delete_button : nullptr);
        // Text stops 4 px before that button: with confirm at x 234, the row width is 234 - 4 - 10
        // = 220, kept within [0, width].
        const int row_width = first_button != nullptr ? std::clamp (first_button->getX() - 4 - text_inset, 0, width) : width;
        g.drawText (display_name (menu.files[i]), text_inset, row_height * row, row_width, row_height, juce::Justification::topLeft, true);
    }
}

int Voice_Preset_Menu::Internal::row_at (juce::Point<float> position) const
{
    if (menu.files.empty() || position.x < 0.0f || position.x >= (float) getWidth() || position.y < 0.0f)
        return -1;
    // Truncation picks the row, so y 80 gives row 2, and a point below the last row gives -1.
    const auto row = (int) (position.y / (float) row_height);
    return row < (int) menu.files.size() ? row : -1;
}

void Voice_Preset_Menu::Internal::mouseMove (const juce::MouseEvent& e)
{
    // While a deletion waits for its answer, the rows hold still.
    if (pending_row >= 0)
        return;
    // Off the rows the previous hover is kept as it was.
    if (const auto row = row_at (e.position); row >= 0)
        set_hover_cell_idx (row);
}

void Voice_Preset_Menu::Internal::mouseExit (const juce::MouseEvent& e)
{
    // Moving onto the visible delete button counts as leaving the content, so the hover is kept
    // and the button does not vanish under the pointer.
    if (delete_button.isVisible() && delete_button.getBounds().toFloat().contains (e.position))
        return;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hover_row = -1;
    delete_button.setVisible (false);
    repaint();
}

void Voice_Preset_Menu::Internal::mouseDown (const juce::MouseEvent& e)
{
    // A click loads its row even while a deletion is pending.
    if (const auto row = row_at (e.position); row >= 0)
        menu.load_row (row);
}

void Voice_Preset_Menu::Internal::set_hover_cell_idx (int row)
{
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // The button moves only when the row changes; hover_row is updated last so both checks compare
    // against the old row.
    if (row >= 1 && row != hover_row)
        delete_button.setBounds (button_place (getWidth(), row));
    if (row != hover_row)
        repaint();
    hover_row = row;
    // The first row is the voice's initial preset: it is never offered for deletion.
    delete_button.setVisible (row >= 1);
}

void Voice_Preset_Menu::Internal::reset_rows()
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hover_row = -1;
    pending_row = -1;
    for (auto* button : { &delete_button, &confirm_button, &cancel_button })
        button->setVisible (false);
}

void Voice_Preset_Menu::Internal::delete_clicked()
{
    const auto row = hover_row;
    // The first row is never deletable, so no hover or row 0 does nothing.
    if (row < 1)
        return;
    // Cancel takes the delete button's slot and confirm sits 31 px to its left: place x 265 puts
    // confirm at x 234, 27 by 20.
    if (row != pending_row)
    {
        const auto place = button_place (getWidth(), row);
        cancel_button.setBounds (place);
        confirm_button.setBounds (place.getX() - 31, place.getY(), 27, 20);
    }
    pending_row = row;
    confirm_button.setVisible (true);
    cancel_button.setVisible (true);
    repaint();
    // Hover is cleared so the delete button hides while the question waits.
    setMouseCursor (juce::MouseCursor::NormalCursor);
    hover_row = -1;
    delete_button.setVisible (false);
}

void Voice_Preset_Menu::Internal::confirm_clicked()
{
    // The index is checked against the current list, which may have changed since the row became
    // pending.
    if (pending_row < 0 || pending_row >= (int) menu.files.size())
        return;
    const auto file = menu.files[(size_t) pending_row];
    const auto voice = context.edit_voice->get();
    const auto name = vamba::constants::voice_names[voice_index (voice)];
    chowdsp::log ("Deleting voice preset file: \"{}\" for voice: {}", file.getFullPathName(), name);
    const auto deleted = menu.voice_presets.delete_preset (voice, file);
    // The list is refreshed even when deletion failed, and refresh_list clears pending_row through
    // reset_rows.
    menu.refresh_list();
    repaint();
    if (deleted.failed())
    {
        chowdsp::log ("Unable to delete voice preset file {}: {}", file.getFullPathName(), deleted.getErrorMessage());
        menu.report ("Can't delete preset " + display_name (file), deleted.getErrorMessage());
    }
}

void Voice_Preset_Menu::Internal::cancel_clicked()
{
    // Cancelling hands the hover back to the pending row, so its delete button returns.
    const auto row = pending_row;
    pending_row = -1;
    set_hover_cell_idx (row);
    confirm_button.setVisible (false);
    cancel_button.setVisible (false);
}

Voice_Preset_Menu::Voice_Preset_Menu (Context& c, vamba::presets::VoicePresets& presets)
    : juce::Viewport ("Voice_Preset_Menu"), context (c), voice_presets (presets), content (c, *this)
{
    setScrollBarsShown (true, false);
    getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, voice_preset_menu_thumb_colour);
    // Passing false leaves ownership of content with this class, where it is a member.
    setViewedComponent (&content, false);
}

Voice_Preset_Menu::~Voice_Preset_Menu()
{
    // Detaches content, a member destroyed before the Viewport base, so the base never reaches it.
    setViewedComponent (nullptr, false);
}

void Voice_Preset_Menu::refresh_list()
{
    // The rows are reset before files is replaced, so no hover or pending index points into the
    // new list.
    content.reset_rows();
    files = voice_presets.list_presets (context.edit_voice->get());
    // The content is resized to the new number of rows.
    resized();
    content.repaint();
}

void Voice_Preset_Menu::load_row (int row)
{
    if (row < 0 || row >= (int) files.size())
        return;
    const auto& file = files[(size_t) row];
    if (! voice_presets.load_preset (context.edit_voice->get(), file))
        report ("Can't load preset " + display_name (file), vamba::presets::reason_file_did_not_load (file, file_limits::preset_bytes));
}

void Voice_Preset_Menu::report (const juce::String& title, const juce::String& reason)
{
    // Without a handler the failure is dropped.
    if (on_problem)
        on_problem (title, reason);
}

void Voice_Preset_Menu::next_preset (bool forward)
{
    if (files.empty())
        return;

    const auto voice = context.edit_voice->get();
    const auto& loaded = context.state.nonParams.voice_preset_states.view()[voice_index (voice)];
    const auto loaded_name = juce::String::fromUTF8 (loaded.data(), (int) loaded.size());

    // The loaded name from "voice_preset_states" is matched against each file's stem, ignoring
    // case.
    const auto found = std::find_if (files.begin(), files.end(), [&] (const juce::File& file) { return file.getFileNameWithoutExtension().equalsIgnoreCase (loaded_name); });
    if (found == files.end())
    {
        load_row (0);
        return;
    }

    const auto index = (int) std::distance (files.begin(), found);
    const auto next = forward ? index + 1 : index - 1;
    // There is no wrap: with 4 files and index 3, forward gives 4 and nothing loads.
    if (next >= 0 && next < (int) files.size())
        load_row (next);
}

void Voice_Preset_Menu::paint (juce::Graphics& g)
{
    g.fillAll (voice_preset_menu_panel_fill);
}

void Voice_Preset_Menu::resized()
{
    // The content is at least as tall as the viewport, so clicks below the rows still reach it and
    // row_at returns -1; 3 rows (105 px) in a 300 px viewport give 300.
    content.setBounds (0, 0, getWidth(), std::max (row_height * (int) files.size(), getHeight()));
    juce::Viewport::resized();
}
} // namespace vamba::gui
