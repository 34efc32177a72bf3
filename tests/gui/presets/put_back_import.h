#pragma once

#include <cerrno>
#include <optional>

#include <gtest/gtest.h>

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/preset_packs_menu.h"
#include "presets/import_folders.h"
#include "presets/preset_file.h"
#include "testing/message_loop.h"
#include "tests/support/system_call_stand_ins.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/presets/preset_test_helpers.h"

namespace vamba::test
{
/** The import's move of its new pack into the place of "Mine" finds a pack of that name made
    there meanwhile, so the replaced Mine is put back under a free name. Other renames go through. */
inline int mine_taken_meanwhile (const char* from, const char* to)
{
    const auto mine = folders::preset_root().getChildFile ("Mine");
    if (juce::File (juce::String::fromUTF8 (to)) == mine && ! mine.exists())
    {
        PresetFolders::write_preset (mine, "Meanwhile.orvelo", "Meanwhile");
        errno = ENOTEMPTY;
        return -1;
    }
    return real_rename (from, to);
}

/** An archive "Mine.zorvelo" imported through the packs menu's import button over the rig's pack
    Mine, replacing it when asked; the new pack can't take Mine's place, so the old Mine is put
    back as "Mine(2)". Waits for the notice that says so. Every rename of the process meanwhile
    goes through the stand-in, which passes on all but the one into Mine's place. */
inline void import_over_mine_put_back (Browser_Window_Rig& rig)
{
    const auto text = presets::preset_file_text (presets::make_preset_document (rig.processor.getState(), "K1"));
    const auto bytes = make_zip ({ { "K1.orvelo", text } });
    const auto archive = juce::File ("~/downloads").getChildFile ("Mine.zorvelo");
    archive.getParentDirectory().createDirectory();
    archive.replaceWithData (bytes.data(), bytes.size());
    rig.state().chooseFiles = [archive] (const presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ archive }); };

    auto& panel = *rig.find<gui::presets::ConfirmCancelPanel>();
    std::optional<ScopedRenameStandIn> renames { std::in_place, mine_taken_meanwhile };
    rig.click (*rig.find<gui::presets::PresetPacksMenu>()->importButton);
    const auto asked = run_messages_until ([&] { return panel.isVisible() && panel.title == "A pack named \"Mine\" already exists."; });
    if (asked)
        rig.click (panel.confirmButton);
    const auto noticed = asked && run_messages_until ([&] { return rig.window->isEnabled() && panel.isVisible() && panel.title == "Can't import pack"; });
    renames.reset();
    ASSERT_TRUE (asked);
    ASSERT_TRUE (noticed);
}
} // namespace vamba::test
