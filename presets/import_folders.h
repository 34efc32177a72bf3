#pragma once

#include <atomic>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The scratch folders of a pack import, named so that what an interrupted import leaves behind is
    known again at the next start (remove_import_leftovers):
    - "import_XXXXXX" in the scratch parent (import_scratch_parent: the settings folder's "tmp_op",
      or the settings folder itself when "tmp_op" is a link or a file) holds the extracted archive;
    - ".vamba_import_XXXXXX" in the preset root takes the new pack beside its place ("pack") and
      the pack it replaces ("replaced/<pack name>") for the moment of the swap. While the pack is
      there, its metadata entries still name its own place in the root.
    XXXXXX are six letters or digits. The name alone proves nothing (a person may name a folder
    so): a folder is the program's only when it holds the marker file, written as the folder is
    made. A live import holds a lock on its folder, so another program instance starting meanwhile
    leaves it alone. */
inline constexpr std::string_view import_scratch_prefix = "import_";
inline constexpr std::string_view import_staging_prefix = ".vamba_import_";
inline constexpr std::string_view import_folder_marker = ".vamba_import_folder";

/** Whether `name` is the prefix followed by exactly six ASCII letters or digits. */
bool is_import_folder_name (std::string_view name, std::string_view prefix);

/** Whether the folder is an import's staging folder: its name has the staging form, it is a folder
    itself (not a link) and it holds the marker. Such a folder is no pack. */
bool is_import_staging_folder (const juce::File& folder);

/** Where an import makes its scratch folder: the settings folder's "tmp_op", made when missing, as
    long as it is a real folder. A link there leads out of the library (the scratch would be written
    through it, and left outside by a killed import) and a file can hold nothing: the settings
    folder itself serves then, and "tmp_op" is left as it is. */
juce::File import_scratch_parent();

/** Removes the settings folder's "tmp_op" when it is an empty real folder (never a link). */
void remove_empty_scratch_parent();

/** A fresh folder of the import under a unique name in `parent`, locked while this lives and
    removed with all it holds when it goes (unless `keep` was set). */
class ImportFolder
{
public:
    ImportFolder() = default;
    ~ImportFolder();

    /** Makes the folder with its marker; a failure says why and leaves nothing. */
    juce::Result make (const juce::File& parent, std::string_view prefix);

    juce::File folder;
    /** Set when the folder holds the only copy of a pack that could not be put back. */
    bool keep = false;

private:
    int lockFd = -1;
    JUCE_DECLARE_NON_COPYABLE (ImportFolder)
};

/** rename(2); the failure's errno as an error code (std::errc::cross_device_link between two
    file systems). */
std::error_code rename_entry (const juce::File& from, const juce::File& to);

/** Copies the regular files directly inside `from` into the new folder `to`, each whole and
    flushed, looking at `stop` between files. Used where a rename would cross file systems. */
juce::Result copy_folder_files (const juce::File& from, const juce::File& to, const std::atomic<bool>* stop);

/** Moves a pack an import set aside back into `parent`: under its own name when that is free,
    otherwise under the first free "<name>(2)", "<name>(3)" ... (the framework's numbering of a
    second file of one name), so the browser shows both. Never replaces anything, a link included.
    Answers where it went, or nothing when it could not go back (it then stays where it is). */
std::optional<juce::File> put_back_pack (const juce::File& setAside, const juce::File& parent);

/** A pack put back under another name than its own. Its metadata entries name its own place
    (`from`), where another pack stands now: the entries to move are the pack folder's own and
    those of the `names` directly inside it, and no other entry below `from`. */
struct PackPutBack
{
    juce::File from;
    juce::File to;
    std::vector<juce::String> names;
};

/** The put-back of the pack whose own place is `from` and that went to `to`, with the names of
    the entries it holds (links inside it are named, not followed). */
PackPutBack pack_put_back (const juce::File& from, const juce::File& to);

/** What the last run left behind, cleared at start, only in folders that hold the import's marker
    (never through a link, "tmp_op" included):
    - a scratch folder goes with all it holds (in "tmp_op" and directly in the settings folder);
    - a staging folder loses the new pack it held; each pack set aside in it goes back (see
      put_back_pack: under a free name, with a log line, when its name has been taken since; a link
      set aside is not put back), and the folder goes once nothing else is left in it;
    - a copy of the default image named after a staging folder that is gone goes (no pack owns it);
    - the atomic writer's temporary files (".vamba_write_", 16 lower-case hexadecimal digits,
      ".tmp": core/atomic_file.h) in the preset root and the settings folder that are older than a
      minute go; a file of any other name, such as a person's ".0123456789abcdef.tmp", stays.
    Folders held by a running import, and every other file, are left alone. Each step is logged.
    Answers the packs put back under another name than their own, whose metadata is to follow
    them before the next rescan writes the metadata (which drops the entries of gone paths). */
std::vector<PackPutBack> remove_import_leftovers();
} // namespace vamba::presets
