#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "framework/later_call.h"
#include "framework/memory/chained_arena_allocator.h"
#include "platform/signals.h"
#include "presets/file_system.h"
#include "presets/known_paths.h"
#include "presets/metadata_changes.h"
#include "presets/preset_colour_tag.h"

namespace vamba::presets
{
struct CatalogueSnapshot;

/** The catalogue of every preset the instrument can load: the packs (folders of the preset root)
    with their presets, and the initial preset of the settings folder as record 0. One instance per
    process, shared through juce::SharedResourcePointer. Records and their texts live in arenas: a
    record pointer kept from the scan before the current one stays readable (with its old values)
    until the next rescan (see `arenas`). Message thread only. */
class PresetDatabase
{
public:
    struct PackInfo;

    struct PresetInfo
    {
        std::string_view name {};
        std::string_view path {};
        std::string_view preset_id {};
        /** The file the record was read from, as the scan that read it found it (see
            preset_file_identity); none when it could not be opened (an INIT file listed all the
            same). What tells whether the file at `path` is still the one listed. */
        std::optional<FileIdentity> file_identity {};
        PresetColourTag colour = PresetColourTag::grey;
        /** The colour the database has taken into its metadata changes: the one the record was
            built with, then each edit it recorded. A `colour` that differs is an edit made in
            place and not recorded yet. Bookkeeping of the database, which records even an edit
            announced through a const record. */
        mutable PresetColourTag recorded_colour = PresetColourTag::grey;
        PackInfo* pack = nullptr;
        PresetInfo* next = nullptr;
        PresetInfo* previous = nullptr;
    };

    struct PackInfo
    {
        /** Empty for the INIT pack (record 0), as are its path and image path. */
        std::string_view name {};
        std::string_view path {};
        std::string_view image_path {};
        std::span<PresetInfo> presets {};
        bool user_pack = false;
        /** Why the pack's folder could not be read whole ("permission denied", "the linked folder
            is missing"); empty when it was. Its presets then are those that could be listed, and
            the metadata keeps the entries of all of them. */
        std::string_view read_failure {};
        PackInfo* next = nullptr;
        PackInfo* previous = nullptr;
    };

    /** An empty catalogue; nothing is scanned until load_from_directory. A colour edit announced
        through preset_info_changed reaches the metadata file at once (save_preset_metadata), or,
        while another program holds the file's lock, at a later try (see write_metadata). */
    PresetDatabase();

    /** Writes the changes still waiting (a failed write, a record edited without announcing it),
        waiting up to end_lock_wait_ms for a lock another program holds; what still can't be
        written is kept in a file of its own beside the metadata file (keep_waiting_changes), which
        a later run applies before anything else. Lets no exception escape. */
    ~PresetDatabase();

    static constexpr int end_lock_wait_ms = 2000;

    /** The full rescan of the preset root: writes its pending metadata changes, reads the file,
        lists the packs and their presets, writes the entries of new records the file lacks (and
        the user flags it forces), drops the entries of paths it no longer lists and emits
        database_changed. Failures are logged; nothing reaches the caller. */
    void load_from_directory (const juce::File& root);

    /** The same rescan from what read_catalogue read of the preset root, maybe on another thread:
        builds the records from it without reading any preset file. The metadata is read again
        only when its file changed after the snapshot read it (written by this rescan's own first
        step, or by another window meanwhile). The metadata write that ends the rescan comes in a
        later turn of the message loop (not at all when another rescan, which writes its own, or
        the database's end comes first): with thousands of new records, the records with the
        browsers' rebuild and the write each hold the message thread long enough on their own. */
    void apply_catalogue (CatalogueSnapshot snapshot);

    /** A folder the program moved (a renamed pack): its metadata entry and those of the presets
        inside it move to the new path, in order with the other changes, so their flags and colour
        tags follow them; the rescan that follows reads them there. */
    void carry_metadata (const juce::File& from, const juce::File& to);

    /** A pack the program put back beside another that took its folder's name meanwhile: the
        pack folder's own entry and those of the named entries directly inside it move to its new
        folder now; every other entry below the old folder belongs to the pack standing there and
        stays. */
    void carry_pack_metadata (const juce::File& from, const juce::File& to, const std::vector<juce::String>& names);

    /** The records and texts of the current scan, and of the one before it. A record pointer kept
        from the scan just replaced stays readable, with its old values, until the next rescan;
        every holder (the browsers' lists, menus, chooser and current preset) takes the new records
        when database_changed fires, so a scan's memory is reused two scans later and the
        database's size follows the catalogue, not the number of rescans. */
    chowdsp::ChainedArenaAllocator arenas[2] { chowdsp::ChainedArenaAllocator { 8192 }, chowdsp::ChainedArenaAllocator { 8192 } };
    size_t current_arena = 0;

    /** The arena of the current scan's records. */
    chowdsp::ChainedArenaAllocator& arena() noexcept { return arenas[current_arena]; }

    /** Whether the record belongs to the current scan's tables. */
    bool is_current (const PackInfo* pack) const noexcept;
    bool is_current (const PresetInfo* preset) const noexcept;

    std::span<PackInfo> packs;

    /** The metadata file as this instance last read or wrote it, by path: what tells whether a
        write has anything to add (entries of new records, the forced user flags) or to drop. */
    nlohmann::json stored_metadata = nlohmann::json::object();

    using FolderMove = presets::FolderMove;
    /** What this instance changed and has not written yet, in the order it was made: colour tags
        the person set and folders the program moved. A write applies them in this order to the
        file as it stands, and a rescan lays them over what it reads; records a rescan rebuilds
        never add to them. */
    MetadataChanges unwritten_changes;

    /** Takes the colour of a record edited in place into the changes, when it differs from what
        the database last recorded for it. */
    void record_colour_edit (const PresetInfo& preset);
    /** The same for every record of the current scan. */
    void record_colour_edits();

    /** What this instance's metadata writes said of the file's lock, so that each is said once:
        the wait for another program (and its end), the write where no lock can be had, the lock
        file that can't serve. */
    struct MetadataLockNotes
    {
        bool waiting = false;
        bool said_unlocked = false;
        bool said_unusable = false;
    };
    MetadataLockNotes metadata_lock_notes;

    rocket::signal<void()> database_changed;
    /** Emitted when the program has moved a folder (carry_metadata, carry_pack_metadata), before
        the rescan that follows: whoever keeps a path inside it follows the move. */
    rocket::signal<void (const FolderMove&)> folder_moved;
    /** Emitted by whoever edits a record's colour in place. */
    rocket::signal<void (const PresetInfo&)> preset_info_changed;
    /** Emitted after the first failed metadata write of the run (its reason waits in
        take_unsaid_metadata_write_failure), so an open browser can say it. */
    rocket::signal<void()> metadata_write_failed;

private:
    /** Everything of the rescan after its first metadata write; the last write, of the new
        records over the listed paths, comes after database_changed when `listedWrite` is given:
        it receives the listed paths instead. False when the records stayed as they were. */
    bool build_records (CatalogueSnapshot snapshot, KnownPaths* listedWrite = nullptr);

    /** Writes the metadata changes (pruning by `known` after a rescan). While another program
        holds the file's lock, the same write is tried again every lock_retry_ms until it goes
        through; edits made meanwhile go with it. */
    void write_metadata (std::shared_ptr<const KnownPaths> known = nullptr);

    static constexpr int lock_retry_ms = 250;
    static constexpr int lock_retry_during_end_ms = 50;

    /** Records the folder move in order with the other changes, tells whoever follows moves, and
        writes. */
    void carry (FolderMove move);
    /** The time stamp of a change made now. */
    int64_t next_change_time() const;
    /** Keeps the changes that could not be written in a file of their own for a later run. */
    void keep_unwritten_changes();

    /** The metadata write left for later: the one that ends apply_catalogue's rescan, or the next
        try at a lock another program holds. The next rescan, which writes its own, and the
        database's end drop it. */
    Later_Call pending_write;

    JUCE_DECLARE_NON_COPYABLE (PresetDatabase)
};

/** The pack folders of a preset root (every subfolder but "Voice Presets") with the regular
    "*.orvelo" files directly in each, in the order the file system lists them. Listed once per
    rescan: the tables are sized from it. */
struct CatalogueListing
{
    struct Pack
    {
        juce::File folder;
        std::vector<juce::File> presets;
        /** "*.orvelo" entries whose kind could not be found out (links whose target is away). */
        std::vector<juce::File> unread_presets;
        /** Why the folder could not be read whole; empty when it was. */
        juce::String failure;
    };
    juce::File root;
    /** Why the root could not be read whole; empty when it was. */
    juce::String root_failure;
    std::vector<Pack> packs;
    std::unordered_map<std::string, size_t> by_path;
    /** The places in the root of the packs a running or killed import has set aside in its staging
        folder: their metadata entries name these places and are kept until the pack is back. */
    std::vector<juce::File> set_aside;

    /** The records a scan of this listing makes at most: packs and presets, INIT included. */
    size_t entries() const;

    /** What the listing tells of the disk: the paths it found, and the folders it read whole,
        by which a metadata entry is known gone or kept. */
    KnownPaths paths() const;

    /** The preset files of the pack folder with this full path; none for another path. */
    const std::vector<juce::File>& presets_of (std::string_view packPath) const;
};

/** Lists the pack folders and their preset files (see vamba::presets::read_folder for what is left
    out, and logged). A subfolder that cannot be read, and a link in the root whose target is
    away, are packs all the same, with the reason; each is logged as a warning. An import's staging
    folder (vamba::presets::is_import_staging_folder) is no pack: it is left out, and the packs set
    aside in it are noted. */
CatalogueListing list_catalogue (const juce::File& root);

/** Size, time and presence of a file, to tell whether it was replaced since it was read. */
struct FileStamp
{
    bool exists = false;
    int64_t modified = 0;
    uintmax_t size = 0;

    static FileStamp of (const juce::File& file);
    bool operator== (const FileStamp&) const = default;
};

/** What a rescan reads from disk, in plain strings: the pack folders with their images and the
    header of every preset file, the initial preset and the metadata document. Nothing in it points
    into a database. */
struct CatalogueSnapshot
{
    struct Preset
    {
        std::string path;
        std::string name, preset_id;
        /** Taken through the descriptor the header was read with; none when it could not be
            opened. */
        std::optional<FileIdentity> identity;
        bool header_read = false;
        /** Why the header could not be read. */
        std::string error;
    };
    struct Pack
    {
        std::string name, path, image_path;
        /** Why the folder could not be read whole; empty when it was. */
        std::string read_failure;
        /** In the order the file system lists them. */
        std::vector<Preset> presets;
    };
    /** "Factory" first, the others by name. */
    std::vector<Pack> packs;
    /** None when the settings folder holds no "INIT.orvelo" file. */
    std::optional<Preset> initial_preset;

    nlohmann::json metadata = nlohmann::json::object();
    FileStamp metadata_stamp;
    /** What CatalogueListing::paths gave. */
    KnownPaths known_paths;

    /** Set when the reading itself failed (out of memory): the rescan then keeps the catalogue. */
    std::optional<std::string> failure;
};

/** Reads what a rescan of the root needs: lists the catalogue, reads the metadata and every
    preset's header, finds the pack images (copying the default image where one is missing).
    Touches no database: any thread may call it. Never throws. */
CatalogueSnapshot read_catalogue (const juce::File& root);

/** The pack table of a snapshot: record 0 the INIT pack (no presets yet), then the pack folders in
    the snapshot's order, chained, with user flags from the metadata and images. */
std::span<PresetDatabase::PackInfo> scan_packs (const CatalogueSnapshot& snapshot, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata);

/** The identity of the preset file at the path as a scan takes it: of the file a link there leads
    to, since presets are read through links; none when nothing can be looked at there. A record,
    the browser's pick and the trash's last look tell a file this one way. */
std::optional<FileIdentity> preset_file_identity (const juce::File& file);

/** Reads the name and identifier from lines 2 to 4 of a preset file without parsing the document.
    Throws std::runtime_error when the lines are not what the preset writer puts there, or when the
    plug-in tag is not "vamba"; the record is then left as it was. The record takes the identity of
    the file read. */
void load_preset_info (const juce::File& file, PresetDatabase::PresetInfo& info, chowdsp::ChainedArenaAllocator& arena);
} // namespace vamba::presets
