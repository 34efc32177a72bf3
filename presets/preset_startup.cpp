#include "presets/preset_startup.h"

#include "platform/folders.h"
#include "platform/log.h"
#include "presets/folder_listing.h"
#include "presets/import_folders.h"
#include "presets/preset_loader.h"
#include "presets/unsaved_changes.h"

namespace vamba::presets
{
namespace preset_startup
{
    bool storedStateFollows = false;
} // namespace preset_startup

void set_stored_state_follows (bool follows) noexcept
{
    preset_startup::storedStateFollows = follows;
}

std::optional<juce::File> default_preset_file (const juce::File& root)
{
    const auto factory = root.getChildFile ("Factory");
    if (! factory.isDirectory())
        return std::nullopt;

    std::optional<juce::File> first;
    for (const auto& file : list_folder (factory, EntryKind::regular_files, has_preset_extension))
        if (! first.has_value() || file.getFullPathName().compareIgnoreCase (first->getFullPathName()) < 0)
            first = file;
    return first;
}

std::optional<UnreadableFolder> unreadable_data_folder()
{
    for (const auto& folder : { folders::preset_root(), folders::settings_folder() })
    {
        if (! folder.isDirectory())
            continue;
        // Read to the end, but no entry looked at: the rescan does that, and says what it finds.
        if (const auto listing = read_folder (folder, EntryKind::folders, [] (std::string_view) { return false; }); ! listing.read_whole())
        {
            chowdsp::log_warning ("Can't read the data folder {}: {}", folder.getFullPathName(), listing.failure);
            return UnreadableFolder { folder, listing.failure };
        }
    }
    return std::nullopt;
}

void initializePresets (PresetDatabase& database, state::State& state)
{
    const auto root = folders::preset_root();
    // What a killed import or write left would otherwise stay for good. A pack it puts back under
    // another name takes its colour tags along before the rescan, whose metadata write drops the
    // entries of paths that are gone.
    for (const auto& putBack : remove_import_leftovers())
        database.carry_pack_metadata (putBack.from, putBack.to, putBack.names);
    database.load_from_directory (root);

    if (! database.packs.empty() && ! database.packs.front().presets.empty())
        loadPreset (state, juce::File { juce::String::fromUTF8 (database.packs.front().presets.front().path.data(),
                                                                (int) database.packs.front().presets.front().path.size()) });

    install_unsaved_changes_listeners (state);

    if (preset_startup::storedStateFollows)
        return;

    if (! root.getChildFile ("Factory").isDirectory())
    {
        chowdsp::log ("No default preset: the \"Factory\" folder is missing");
        return;
    }

    if (const auto file = default_preset_file (root))
    {
        chowdsp::log ("Loading default preset: {}", file->getFullPathName());
        if (file->existsAsFile())
            loadPreset (state, *file);
    }
}
} // namespace vamba::presets
