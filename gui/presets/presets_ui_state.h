#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/memory/chained_arena_allocator.h"
#include "framework/memory/component_arena.h"
#include "framework/memory/small_vector.h"
#include "framework/state_value.h"
#include "gui/presets/browser_worker.h"
#include "gui/presets/pack_image_cache.h"
#include "platform/signals.h"
#include "presets/file_system.h"
#include "presets/pack_requests.h"
#include "presets/preset_colour_tag.h"
#include "presets/preset_database.h"
#include "presets/search_filter.h"

namespace vamba::state
{
class State;
}

namespace vamba::gui
{
class Context;
}

namespace vamba::gui::presets
{
class ConfirmCancelPanel;

/** The preset browser's controller, one per open editor: what the browser's components share (the
    plug-in state, the process-wide database, the search index, query and filters, the current
    preset record, the confirm request the window installs, the browser's signals and open/closed
    value, the arena its components live in) and the operations they start (load, save, rescan).
    Message thread only. */
class PresetsUIState
{
public:
    using PackInfo = vamba::presets::PresetDatabase::PackInfo;
    using PresetInfo = vamba::presets::PresetDatabase::PresetInfo;

    /** A question or notice for the confirm panel. */
    struct ConfirmCancelSetup
    {
        /** Whose pack signal the panel follows while the pack choice is shown. */
        PresetsUIState* owner = nullptr;
        juce::String title;
        /** The second line; while the pack choice is shown, the chosen pack's name. */
        juce::String message;
        bool showTextInput = false;
        bool showCancel = false;
        bool showConfirm = false;
        bool showPackChoice = false;
        /** What the text field holds when the panel opens (a refused name, kept for correcting). */
        juce::String text;
        /** Why the last answer was refused, shown under the text field; empty for none. */
        juce::String note;
        /** With the pack choice: the folder of the pack the chooser opens on, whose name the
            second line then shows; the first user pack when empty or no longer offered. */
        std::string packFolder;
        /** Runs when the person cancels, once the panel is hidden; empty: cancel only closes. */
        std::function<void()> onCancel;
    };

    /** The confirm panel's answer. */
    struct ConfirmCancelReturn
    {
        /** The text field's text, UTF-8. */
        std::string text;
        /** The panel that answered, so a callback can hide it later. */
        ConfirmCancelPanel* panel = nullptr;
    };

    /** A preset file as the browser holds it: its path and the file it names (for a pick, what
        stood there when it was picked or the last rescan listed; otherwise the file its record was
        read from), told as vamba::presets::preset_file_identity tells it; no identity when it could
        not be read then. */
    struct HeldFile
    {
        std::string path;
        std::optional<vamba::presets::FileIdentity> identity;
    };

    using ConfirmCancelCallback = std::function<void (const ConfirmCancelReturn&)>;
    /** Shows the panel for the request; the callback runs only on confirm (at once for a request
        without a confirm button). */
    using ConfirmCancelRequest = std::function<void (const ConfirmCancelSetup&, ConfirmCancelCallback)>;

    /** Rescans the preset root, finds the loaded preset and builds the search index. */
    PresetsUIState (state::State& state, juce::Component* parent, Context& context);
    /** Logs the component arena's use, then destroys every browser component. */
    ~PresetsUIState();

    /** Whether the pack is shown: only an entry of "preset_packs_state" with "is_active" false hides it. */
    bool isPackActive (const PackInfo& pack) const;
    /** Rescans the preset root into the shared database; every open controller follows its signal. */
    void reloadDatabase() const;
    /** Loads the record's file; the current preset follows through "preset_state". A file that
        can't be loaded opens the browser with "Can't load preset <name>" and the reason. */
    void loadPreset (const PresetInfo& preset);
    /** The file the trash deletes for the current preset: the picked file as it was picked or the
        last rescan listed it; for a preset found by its "preset_id" alone, the file its record was
        read from. None when there is no current preset, or it is not the picked file. */
    std::optional<HeldFile> fileToDelete() const;
    /** Deletes a preset file, rescans and loads the INIT preset, when the file at the path is
        still the one held. Another file there, or none, is not deleted: that is reported ("the
        file changed since the browser listed it", "the file no longer exists") and the browser
        rescans, which holds the picked preset as it lists it, so the next question is about that
        file. A link at the path is not deleted (refuseLinkedPreset). A file that can't be deleted
        is reported with the reason, and the browser stays where it was. */
    void deletePreset (const HeldFile& file, const juce::String& name);
    /** Says that a preset file which is a link is not deleted (the program removes no link);
        false when it is no link. */
    bool refuseLinkedPreset (const HeldFile& file, const juce::String& name);
    /** Once the browser window can show notices: opens the browser to say that the data folders
        could not be created or read at start (the reason and the folder), or that colour tags could
        not be saved, if so. */
    void showStartProblems();
    /** Asks for the name of a preset to save, the field holding `typed` and the reason of an
        earlier refusal under it; confirm goes on with savePreset. */
    void askPresetName (const juce::String& typed = {}, const juce::String& note = {});
    /** The save flow: asks for the pack (and, for an existing file, whether to overwrite), then
        saves under the typed name with every "/" and "\\" made "_". A save never ends without a word: a refused name asks for the name again with the
        reason under the field; with no user pack, the pack question asks for the name of a new
        pack ("User" offered), makes it and saves there; a file that can't be written is reported. */
    void savePreset (const juce::String& typed);
    /** Finds the loaded preset's record in the current scan and announces it: the file picked or
        saved in this browser while it holds the loaded preset (two files with one "preset_id" are
        two presets), never another file with its "preset_id"; for a document that came from
        elsewhere (the host, a restored state), the first record with its "preset_id". After a
        rescan the picked file is held as the scan lists it at its path. */
    void updateCurrentPreset();
    /** Writes the current sound to the file as a new preset, loads it from the file and rescans;
        a file that can't be written, or can't be read back, is reported in the panel. */
    void saveToFile (const juce::File& file);

    /** The pack of the current scan with this folder, or none: how a kept pack is found again
        after a rescan. */
    const PackInfo* findPackByFolder (std::string_view folder) const;

    Context& context;
    state::State& state;
    /** The root editor; parent of the pack operations' file choosers. */
    juce::Component* parent;
    juce::SharedResourcePointer<vamba::presets::PresetDatabase> database;
    /** The decoded pack images, shared by every open browser. */
    juce::SharedResourcePointer<PackImageCache> packImages;

    std::optional<vamba::presets::PresetColourTag> colourFilter;
    vamba::presets::SearchFilter searchFilter;
    /** The search field's text, UTF-8. */
    std::string searchQuery;
    /** One pair per database pack in database order: the pack and whether it is shown. */
    chowdsp::SmallVector<std::pair<const PackInfo*, bool>, 32> packFilters;
    /** Scratch of the list update, rewound at the start of every update. */
    chowdsp::ChainedArenaAllocator listArena { 8192 };
    /** The loaded preset's record in the current scan; null when none is known. */
    const PresetInfo* currentPreset = nullptr;

    /** Installed by the browser window. */
    ConfirmCancelRequest showConfirmCancel;
    /** The pack chosen in the save panel's pack chooser, or null; installed by the browser window. */
    std::function<const PackInfo*()> getChosenPack;
    /** Disables (true) or enables again the browser window's controls while work runs in the
        background; installed by the browser window. */
    std::function<void (bool)> setBusy;
    /** Expires with the controller: work finished in the background finds out whether the browser
        it was started from still exists. */
    std::shared_ptr<const bool> alive = std::make_shared<const bool> (true);

    /** After the search index was rebuilt for a changed database. */
    rocket::signal<void()> databaseChanged;
    rocket::signal<void (const PresetInfo*)> currentPresetChanged;
    /** The query, the colour filter or a pack's visibility changed. */
    rocket::signal<void()> listChanged;
    /** A pack was picked (packs menu, pack chooser, pack creation): the list scrolls to it. */
    rocket::signal<void (const PackInfo&)> packSelected;

    /** Whether the browser is open; never saved. */
    chowdsp::StateValue<bool> isShowingBrowser { "is_showing_browser", false };

    rocket::scoped_connection_container connections;
    /** The file chooser of the pack operation in progress, kept until it answers. */
    std::shared_ptr<juce::FileChooser> fileChooser;
    /** Shows the pack operations' file choosers; empty: the platform's own dialog (in
        `fileChooser`). Tests answer the choosers here. */
    vamba::presets::ChooserSink chooseFiles;
    /** The thread the pack exports and imports run on; closing the browser ends and joins it. */
    BrowserWorker packWork;
    /** The browser window and all its components; cleared first when the controller goes. */
    chowdsp::ComponentArena<8192, 32> componentArena;

private:
    /** Why a data folder could not be made when the editor opened (reason and folder); empty when
        they all stand or the notice was shown. */
    juce::String startProblem;
    juce::String startProblemTitle { "Can't create the preset folders" };

    /** Data folders that are there but can't be read leave the library empty: said at start. */
    void findUnreadableDataFolder();
    /** Says the run's first failed colour-tag write, once, when the window can show it. */
    void sayMetadataWriteFailure();

    /** A notice in the confirm panel: a title and a second line, dismissed by either button. */
    void showNotice (const juce::String& title, const juce::String& message);
    /** The file this browser loaded or saved the loaded preset from, as it was then; none when
        "preset_state" came from elsewhere (the host, a state restored), which only its
        "preset_id" can find. A move the program makes carries its path along; a rescan that lists
        it at its path holds it as listed. */
    std::optional<HeldFile> picked;
    /** A rescan found the picked file gone: nothing stands for it (no later file at its path, no
        copy of it) until the next load or save. */
    bool pickLost = false;
    /** While this browser loads or saves a preset file: that file, and whether "preset_state"
        changed meanwhile. */
    struct OwnLoad
    {
        std::string file;
        bool stateChanged = false;
    };
    std::optional<OwnLoad> ownLoad;

    /** Runs `load` (which answers whether the file's preset is now the loaded one) as a load of
        this browser's own, then finds the current preset once, by that file. */
    bool loadOwnFile (const juce::File& file, const std::function<bool()>& load);
    /** Sets the record of the loaded document: the record at the picked file's path when its
        "preset_id" is the document's; without a picked file, the first record with that id. When
        none matches, keeps the record only if it belongs to the current scan (`keepWhenMissing`),
        otherwise clears it: a picked file gone from the catalogue leaves no current preset, and
        the pick is lost. After a rescan (`keepWhenMissing` false) the pick found takes the
        identity of the file the scan read. */
    void findCurrentPreset (bool keepWhenMissing);
    /** A folder the program moved: the picked file goes along when the move takes it. */
    void followMove (const vamba::presets::PresetDatabase::FolderMove& move);
    /** The pick of a file this browser loaded or saved. */
    void pick (const std::string& path);
    /** The pack question of a save when there is no user pack: the name of a new one. */
    void askNewPackFor (const juce::String& presetName, const juce::String& typedPack, const juce::String& note);
    /** Saves under the name into the pack folder, asking first when the file exists; a folder
        that is missing is made. A folder made for this save (here, or by the caller when
        `folderMadeForIt`) is removed again when the save leaves it empty. */
    void saveIntoFolder (const juce::File& folder, const juce::String& presetName, bool folderMadeForIt = false);
    /** Writes the file (see saveToFile), then rescans and reports: "Can't save preset <name>" when
        nothing was written (and the folder made for it goes when it is empty), "Saved preset
        <name>, but it can't be read back" when the file was written but does not load. */
    void writePreset (const juce::File& file, bool folderMadeForIt);
    /** Removes the folder when it is empty; otherwise leaves it as it is. */
    static void removeIfEmpty (const juce::File& folder);

    JUCE_DECLARE_NON_COPYABLE (PresetsUIState)
};
} // namespace vamba::gui::presets
