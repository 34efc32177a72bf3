#pragma once

#include <atomic>
#include <string_view>
#include <system_error>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The scratch folders of a pack import, named so that what an interrupted import leaves behind is
    known again at the next start and removed (remove_import_leftovers), never mistaken for a file
    of the person's:
    - "tmp_op/import_XXXXXX" in the settings folder holds the extracted archive;
    - ".vamba_import_XXXXXX" in the preset root takes the new pack beside its place and the pack it
      replaces ("replaced/<pack name>") for the moment of the swap.
    XXXXXX are six letters or digits. A live import holds a lock on its folder, so another program
    instance starting meanwhile leaves it alone. */
inline constexpr std::string_view import_scratch_prefix = "import_";
inline constexpr std::string_view import_staging_prefix = ".vamba_import_";

/** Whether `name` is the prefix followed by exactly six ASCII letters or digits. */
bool is_import_folder_name (std::string_view name, std::string_view prefix);

/** A fresh folder of the import under a unique name in `parent`, locked while this lives and
    removed with all it holds when it goes (unless `keep` was set). */
class ImportFolder
{
public:
    ImportFolder() = default;
    ~ImportFolder();

    /** Makes the folder; a failure says why. */
    juce::Result make (const juce::File& parent, std::string_view prefix);

    juce::File folder;
    /** Set when the folder holds the only copy of a pack that could not be put back. */
    bool keep = false;

private:
    int lockFd = -1;
    JUCE_DECLARE_NON_COPYABLE (ImportFolder)
};

/** rename(2) as the import calls it. Tests put another in its place to stand for folders on two
    file systems (one that refuses with EXDEV); null puts the system's back. Answers the previous. */
using RenameFunction = int (*) (const char* from, const char* to);
RenameFunction set_rename_function (RenameFunction rename);

/** Renames through the rename function; the failure's errno as an error code. */
std::error_code rename_entry (const juce::File& from, const juce::File& to);

/** Copies the regular files directly inside `from` into the new folder `to`, each whole and
    flushed, looking at `stop` between files. Used where a rename would cross file systems. */
juce::Result copy_folder_files (const juce::File& from, const juce::File& to, const std::atomic<bool>* stop);

/** What the last run left behind, removed at start: the import folders of an interrupted import
    (a pack that sat aside in one is put back when its place is empty), the pack image a rescan may
    have given such a folder, and the atomic writer's hidden temporary files (core/atomic_file.h)
    in the preset root and the settings folder that are older than a minute. Folders held by a
    running import, and every other file, are left alone. Each removal is logged. */
void remove_import_leftovers();
} // namespace vamba::presets
