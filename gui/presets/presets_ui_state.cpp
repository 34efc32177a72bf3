#include "gui/presets/presets_ui_state.h"

#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include "core/state.h"
#include "core/file_limits.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_file.h"
#include "presets/preset_file_name.h"
#include "presets/pack_names.h"
#include "presets/pack_operations.h"
#include "presets/preset_loader.h"
#include "presets/preset_metadata.h"
#include "presets/preset_startup.h"
#include "presets/user_files.h"

namespace vamba::gui::presets
{
namespace
{
    juce::String to_juce (std::string_view text)
    {
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    /** The loaded document's identifier: its "preset_id" when that is text, otherwise empty. */
    std::string_view preset_id_of (const nlohmann::json& document)
    {
        if (! document.is_object())
            return {};
        const auto found = document.find ("preset_id");
        if (found == document.end() || ! found->is_string())
            return {};
        return found->get_ref<const std::string&>();
    }

    /** A failure's second line: the reason first, then where. */
    juce::String reason_then_place (const juce::String& reason, const juce::File& where)
    {
        return reason + ": " + where.getFullPathName();
    }
} // namespace

PresetsUIState::PresetsUIState (state::State& pluginState, juce::Component* parentComponent, Context& editorContext)
    : context (editorContext),
      state (pluginState),
      parent (parentComponent)
{
    searchFilter.index.resetEntries (100, 1000);

    // Without these folders nothing is listed or kept; the browser says so once its window stands.
    for (const auto& folder : { folders::preset_root(), folders::settings_folder() })
    {
        if (const auto made = file_errors::create_folder (folder); made.failed())
        {
            chowdsp::log ("Can't create folder {}: {}", folder.getFullPathName(), made.getErrorMessage());
            startProblem = reason_then_place (made.getErrorMessage(), folder);
            break;
        }
    }
    findUnreadableDataFolder();

    reloadDatabase();
    updateCurrentPreset();
    searchFilter.update_search_database (*database);

    connections.append (state.nonParams.preset_state.changeBroadcaster.connect ([this] {
        // A load of this browser's own finds its record once it has ended, by its file.
        if (ownLoad.has_value())
        {
            ownLoad->stateChanged = true;
            return;
        }
        picked.reset();
        pickLost = false;
        updateCurrentPreset();
    }));
    connections.append (state.nonParams.preset_packs_state.changeBroadcaster.connect ([this] { listChanged(); }));
    connections.append (database->database_changed.connect ([this] {
        searchFilter.update_search_database (*database);
        databaseChanged();
        // The records of the previous scan are gone: the current preset is found again or cleared.
        findCurrentPreset (false);
    }));
    connections.append (database->metadata_write_failed.connect ([this] { sayMetadataWriteFailure(); }));
    connections.append (database->folder_moved.connect ([this] (const vamba::presets::PresetDatabase::FolderMove& move) { followMove (move); }));
}

PresetsUIState::~PresetsUIState()
{
    // A pack export or import still running ends (or is stopped) before anything it reports to goes.
    packWork.finish (packWork.closeGrace);
    chowdsp::log ("Presets Component Arena stats: Components Allocated: {}, Bytes Allocated: {}, Bytes Used: {}",
                  componentArena.get_num_components(),
                  componentArena.get_bytes_allocated(),
                  componentArena.get_bytes_used());
    componentArena.clear_all();
}

bool PresetsUIState::isPackActive (const PackInfo& pack) const
{
    const auto& packsState = state.nonParams.preset_packs_state.view();
    if (! packsState.is_object())
        return true;

    const auto entry = packsState.find (std::string { pack.name });
    if (entry == packsState.end() || ! entry->is_object())
        return true;

    const auto active = entry->find ("is_active");
    if (active == entry->end() || ! active->is_boolean())
        return true;
    return active->get<bool>();
}

void PresetsUIState::reloadDatabase() const
{
    database->load_from_directory (folders::preset_root());
}

void PresetsUIState::loadPreset (const PresetInfo& preset)
{
    const juce::File file { to_juce (preset.path) };
    if (loadOwnFile (file, [this, &file] { return vamba::presets::loadPreset (state, file); }))
        return;

    // Asked for from the browser or the presets bar: the browser opens to say why.
    const auto reason = vamba::presets::reason_file_did_not_load (file, file_limits::preset_bytes);
    chowdsp::log ("Can't load preset {}: {}", to_juce (preset.name), reason);
    isShowingBrowser.set (true);
    showNotice ("Can't load preset " + to_juce (preset.name), reason);
}

std::optional<PresetsUIState::HeldFile> PresetsUIState::fileToDelete() const
{
    if (currentPreset == nullptr)
        return std::nullopt;
    if (picked.has_value())
    {
        if (currentPreset->path == picked->path)
            return picked;
        return std::nullopt;
    }
    // Found by its id alone: the question is about the file the browser listed, which may no
    // longer be the one at its path.
    return HeldFile { std::string (currentPreset->path), currentPreset->file_identity };
}

bool PresetsUIState::refuseLinkedPreset (const HeldFile& held, const juce::String& name)
{
    // Removing the link would leave the file it names where it is; a link is for the person to remove.
    if (! vamba::presets::is_link (held.path))
        return false;
    const auto file = vamba::presets::to_juce_file (held.path);
    chowdsp::log ("Can't delete preset {}: it is a link", file.getFullPathName());
    showNotice ("Can't delete preset " + name, "it is a link to a file elsewhere; the program removes no link");
    return true;
}

void PresetsUIState::deletePreset (const HeldFile& held, const juce::String& name)
{
    if (refuseLinkedPreset (held, name))
        return;
    const auto file = vamba::presets::to_juce_file (held.path);
    // Looked at right before the unlink: whatever took the file's place since is not what the
    // person chose to delete.
    if (! held.identity.has_value() || vamba::presets::preset_file_identity (file) != held.identity)
    {
        const juce::String reason = vamba::presets::nothing_stands_at (held.path) ? "the file no longer exists" : "the file changed since the browser listed it";
        chowdsp::log ("Can't delete preset {}: {}", file.getFullPathName(), reason);
        // The person is told and shown what is there now: the rescan holds the picked preset as
        // it lists it, and the next question is about that file.
        reloadDatabase();
        showNotice ("Can't delete preset " + name, reason_then_place (reason, file.getParentDirectory()));
        return;
    }

    if (const auto deleted = vamba::presets::delete_user_file (file); deleted.failed())
    {
        // Nothing changed: the browser stays on the preset it shows.
        chowdsp::log ("Can't delete preset {}: {}", file.getFullPathName(), deleted.getErrorMessage());
        showNotice ("Can't delete preset " + name, reason_then_place (deleted.getErrorMessage(), file.getParentDirectory()));
        return;
    }

    reloadDatabase();
    const auto& packs = database->packs;
    if (! packs.empty() && ! packs.front().presets.empty())
        loadPreset (packs.front().presets.front());
}

void PresetsUIState::showStartProblems()
{
    sayMetadataWriteFailure();
    if (startProblem.isEmpty())
        return;
    isShowingBrowser.set (true);
    showNotice (startProblemTitle, startProblem);
    startProblem.clear();
}

void PresetsUIState::findUnreadableDataFolder()
{
    if (startProblem.isNotEmpty())
        return;
    if (const auto unreadable = vamba::presets::unreadable_data_folder())
    {
        startProblemTitle = "Can't read the preset folders";
        startProblem = reason_then_place (unreadable->reason, unreadable->folder);
    }
}

void PresetsUIState::sayMetadataWriteFailure()
{
    // Before the window stands the reason stays where it is, for the window to say.
    if (! showConfirmCancel)
        return;
    if (const auto reason = vamba::presets::take_unsaid_metadata_write_failure())
    {
        isShowingBrowser.set (true);
        showNotice ("Can't save the colour tags", *reason);
    }
}

void PresetsUIState::showNotice (const juce::String& title, const juce::String& message)
{
    if (! showConfirmCancel)
        return;
    ConfirmCancelSetup notice;
    notice.owner = this;
    notice.title = title;
    notice.message = message;
    notice.showCancel = true;
    notice.showConfirm = true;
    showConfirmCancel (notice, [] (const ConfirmCancelReturn&) {});
}

void PresetsUIState::updateCurrentPreset()
{
    findCurrentPreset (true);
}

void PresetsUIState::findCurrentPreset (bool keepWhenMissing)
{
    const auto& document = state.nonParams.preset_state.view();
    if (document.is_null())
    {
        currentPreset = nullptr;
        currentPresetChanged (nullptr);
        return;
    }

    const auto id = preset_id_of (document);
    const auto firstMatching = [this] (const auto& matches) -> const PresetInfo* {
        for (const auto& pack : database->packs)
            for (const auto& preset : pack.presets)
                if (matches (preset))
                    return &preset;
        return nullptr;
    };

    // Copies of a preset (a pack imported twice, a file copied by hand) share its id: the file
    // the person picked is the one shown, stepped from and deleted, and when it is gone no copy
    // stands in for it. The id alone finds a preset that came from elsewhere.
    const PresetInfo* found = nullptr;
    if (picked.has_value())
    {
        found = firstMatching ([&] (const PresetInfo& p) { return p.path == picked->path && p.preset_id == id; });
        if (! keepWhenMissing)
        {
            // After a rescan the picked file is the one the browser lists at its path (the
            // program's own import or save may have put a new file there); one replaced after
            // this listing is not.
            if (found != nullptr)
                picked->identity = found->file_identity;
            // A rescan without it: whatever stands at its path later, or holds its id elsewhere,
            // was not picked.
            else
            {
                picked.reset();
                pickLost = true;
            }
        }
    }
    else if (! pickLost)
    {
        found = firstMatching ([&] (const PresetInfo& p) { return p.preset_id == id; });
    }

    if (found != nullptr)
    {
        currentPreset = found;
        currentPresetChanged (currentPreset);
        return;
    }

    if (! keepWhenMissing)
    {
        currentPreset = nullptr;
        currentPresetChanged (nullptr);
    }
}

void PresetsUIState::followMove (const vamba::presets::PresetDatabase::FolderMove& move)
{
    if (! picked.has_value())
        return;
    if (auto moved = move.path_after (picked->path))
        picked->path = std::move (*moved);
}

void PresetsUIState::pick (const std::string& path)
{
    picked = HeldFile { path, vamba::presets::preset_file_identity (vamba::presets::to_juce_file (path)) };
    pickLost = false;
}

bool PresetsUIState::loadOwnFile (const juce::File& file, const std::function<bool()>& load)
{
    ownLoad = OwnLoad { file.getFullPathName().toStdString() };
    const auto loaded = load();
    const auto done = std::move (*ownLoad);
    ownLoad.reset();

    if (loaded)
    {
        pick (done.file);
    }
    else if (done.stateChanged)
    {
        // Whatever the state holds now did not come from that file.
        picked.reset();
        pickLost = false;
    }

    // Also when the document is the one already loaded (a copy of the loaded preset picked), which
    // changes no state: the picked file is the current one now.
    if (loaded || done.stateChanged)
        updateCurrentPreset();
    return loaded;
}

const PresetsUIState::PackInfo* PresetsUIState::findPackByFolder (std::string_view folder) const
{
    for (const auto& pack : database->packs)
        if (pack.path == folder)
            return &pack;
    return nullptr;
}

void PresetsUIState::askPresetName (const juce::String& typed, const juce::String& note)
{
    // Installed by the browser window; without it there is no panel to ask.
    if (! showConfirmCancel)
        return;

    ConfirmCancelSetup question;
    question.owner = this;
    question.title = "Save preset, please type the name";
    question.showTextInput = true;
    question.showCancel = true;
    question.showConfirm = true;
    question.text = typed;
    question.note = note;
    showConfirmCancel (question, [this] (const ConfirmCancelReturn& answer) { savePreset (juce::String::fromUTF8 (answer.text.data(), (int) answer.text.size())); });
}

void PresetsUIState::savePreset (const juce::String& typed)
{
    if (! showConfirmCancel)
        return;

    // A refused name is asked for again, as typed, with the reason under the field.
    const auto name = vamba::presets::preset_name_from_typed (typed);
    if (const auto checked = vamba::presets::check_preset_name (name); checked.failed())
    {
        chowdsp::log ("Preset name refused: {}: {}", typed, checked.getErrorMessage());
        askPresetName (typed, checked.getErrorMessage());
        return;
    }

    const auto hasUserPack = std::any_of (database->packs.begin(), database->packs.end(), [] (const PackInfo& p) { return p.user_pack; });
    if (! hasUserPack)
    {
        askNewPackFor (name, "User", {});
        return;
    }

    const auto* pack = getChosenPack ? getChosenPack() : nullptr;

    ConfirmCancelSetup packQuestion;
    packQuestion.owner = this;
    packQuestion.title = "Select where to save your preset";
    packQuestion.message = pack != nullptr ? to_juce (pack->name) : juce::String {};
    // The chooser opens on the pack the second line names, so Enter saves where it says.
    packQuestion.packFolder = pack != nullptr ? std::string (pack->path) : std::string {};
    packQuestion.showCancel = true;
    packQuestion.showConfirm = true;
    packQuestion.showPackChoice = true;

    showConfirmCancel (packQuestion, [this, name] (const ConfirmCancelReturn&) {
        const auto* chosen = getChosenPack ? getChosenPack() : nullptr;
        if (chosen == nullptr)
        {
            // The packs changed under the question: ask again rather than drop the save.
            savePreset (name);
            return;
        }
        saveIntoFolder (juce::File { to_juce (chosen->path) }, name);
    });
}

void PresetsUIState::askNewPackFor (const juce::String& presetName, const juce::String& typedPack, const juce::String& note)
{
    ConfirmCancelSetup packQuestion;
    packQuestion.owner = this;
    packQuestion.title = "No pack yet: save in a new pack named";
    packQuestion.showTextInput = true;
    packQuestion.showCancel = true;
    packQuestion.showConfirm = true;
    packQuestion.text = typedPack;
    packQuestion.note = note;

    showConfirmCancel (packQuestion, [this, presetName] (const ConfirmCancelReturn& answer) {
        const auto packName = juce::String::fromUTF8 (answer.text.data(), (int) answer.text.size());
        if (const auto created = vamba::presets::create_pack_named (packName); created.failed())
        {
            chowdsp::log_warning ("Can't create pack {}: {}", packName, created.getErrorMessage());
            askNewPackFor (presetName, packName, created.getErrorMessage());
            return;
        }
        const auto folder = vamba::presets::pack_folder_for_name (packName);
        reloadDatabase();
        if (! folder.has_value())
            return; // a created pack always has its folder
        if (const auto* pack = findPackByFolder (folder->getFullPathName().toStdString()))
            packSelected (*pack);
        saveIntoFolder (*folder, presetName, true);
    });
}

void PresetsUIState::saveIntoFolder (const juce::File& folder, const juce::String& presetName, bool folderMadeForIt)
{
    const auto existed = folder.isDirectory();
    if (const auto made = file_errors::create_folder (folder); made.failed())
    {
        chowdsp::log_warning ("Can't create folder {}: {}", folder.getFullPathName(), made.getErrorMessage());
        showNotice ("Can't save preset " + presetName, reason_then_place (made.getErrorMessage(), folder));
        return;
    }
    folderMadeForIt = folderMadeForIt || ! existed;

    const auto target = vamba::presets::preset_file_for_name (folder, presetName);
    if (! target.has_value())
    {
        if (folderMadeForIt)
        {
            removeIfEmpty (folder);
            reloadDatabase();
        }
        askPresetName (presetName, "\"" + presetName + "\" can't name a file");
        return;
    }

    // A file the person made read-only stays as it is: no overwrite question for it.
    if (vamba::presets::is_write_protected (*target))
    {
        chowdsp::log_warning ("Can't save preset {}: {} is write-protected", target->getFullPathName(), presetName);
        showNotice ("Can't save preset " + presetName, reason_then_place (presetName + " is write-protected", folder));
        return;
    }

    if (target->existsAsFile())
    {
        ConfirmCancelSetup overwrite;
        overwrite.owner = this;
        overwrite.title = vamba::presets::overwrite_question (target->getFileNameWithoutExtension()).title;
        overwrite.showCancel = true;
        overwrite.showConfirm = true;
        showConfirmCancel (overwrite, [this, file = *target] (const ConfirmCancelReturn&) { saveToFile (file); });
        return;
    }

    writePreset (*target, folderMadeForIt);
}

void PresetsUIState::saveToFile (const juce::File& file)
{
    writePreset (file, false);
}

void PresetsUIState::writePreset (const juce::File& file, bool folderMadeForIt)
{
    const auto folder = file.getParentDirectory();
    vamba::presets::PresetSave saved;
    loadOwnFile (file, [&] {
        saved = vamba::presets::save_preset_to_file (state, folder, file);
        return saved.wasOk();
    });
    // A pack folder made for this save does not outlive a save that put nothing in it.
    if (! saved.written && folderMadeForIt)
        removeIfEmpty (folder);
    reloadDatabase();

    const auto name = file.getFileNameWithoutExtension();
    if (saved.written && saved.failed())
        showNotice ("Saved preset " + name + ", but it can't be read back", reason_then_place (saved.result.getErrorMessage(), file));
    else if (saved.failed())
        showNotice ("Can't save preset " + name, reason_then_place (saved.result.getErrorMessage(), folder));
}

void PresetsUIState::removeIfEmpty (const juce::File& folder)
{
    // rmdir removes only an empty folder, and never what a link points at.
    if (::rmdir (folder.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        chowdsp::log ("Folder {} kept: {}", folder.getFullPathName(), file_errors::reason_for (error));
    }
}
} // namespace vamba::gui::presets
