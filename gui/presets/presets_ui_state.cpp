#include "gui/presets/presets_ui_state.h"

#include "core/state.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_file.h"
#include "presets/preset_file_name.h"
#include "presets/preset_loader.h"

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
} // namespace

PresetsUIState::PresetsUIState (state::State& pluginState, juce::Component* parentComponent, Context& editorContext)
    : context (editorContext),
      state (pluginState),
      parent (parentComponent)
{
    searchFilter.index.resetEntries (100, 1000);

    reloadDatabase();
    updateCurrentPreset();
    searchFilter.update_search_database (*database);

    connections.append (state.nonParams.preset_state.changeBroadcaster.connect ([this] { updateCurrentPreset(); }));
    connections.append (state.nonParams.preset_packs_state.changeBroadcaster.connect ([this] { listChanged(); }));
    connections.append (database->database_changed.connect ([this] {
        searchFilter.update_search_database (*database);
        databaseChanged();
        // The records of the previous scan are gone: the current preset is found again or cleared.
        findCurrentPreset (false);
    }));
}

PresetsUIState::~PresetsUIState()
{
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
    vamba::presets::loadPreset (state, juce::File { to_juce (preset.path) });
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
    for (const auto& pack : database->packs)
    {
        for (const auto& preset : pack.presets)
        {
            if (preset.preset_id == id)
            {
                currentPreset = &preset;
                currentPresetChanged (currentPreset);
                return;
            }
        }
    }

    if (! keepWhenMissing)
    {
        currentPreset = nullptr;
        currentPresetChanged (nullptr);
    }
}

const PresetsUIState::PackInfo* PresetsUIState::findPackByFolder (std::string_view folder) const
{
    for (const auto& pack : database->packs)
        if (pack.path == folder)
            return &pack;
    return nullptr;
}

void PresetsUIState::savePreset (const juce::String& name)
{
    // A blank name would make a hidden or nameless file: nothing is asked and nothing is saved.
    if (name.trim().isEmpty())
        return;

    const auto* pack = getChosenPack ? getChosenPack() : nullptr;

    ConfirmCancelSetup packQuestion;
    packQuestion.owner = this;
    packQuestion.title = "Select where to save your preset";
    packQuestion.message = pack != nullptr ? to_juce (pack->name) : juce::String {};
    packQuestion.showCancel = true;
    packQuestion.showConfirm = true;
    packQuestion.showPackChoice = true;

    if (! showConfirmCancel)
        return;

    showConfirmCancel (packQuestion, [this, name] (const ConfirmCancelReturn&) {
        const auto presetName = name.replace ("/", "_").replace ("\\", "_");

        const auto* chosen = getChosenPack ? getChosenPack() : nullptr;
        if (chosen == nullptr)
            return;

        const juce::File folder { to_juce (chosen->path) };
        folder.createDirectory();
        const auto target = folder.getChildFile (presetName + vamba::presets::preset_file_extension);

        if (target.existsAsFile())
        {
            ConfirmCancelSetup overwrite;
            overwrite.owner = this;
            overwrite.title = "are you sure you want to overwrite \"" + target.getFileNameWithoutExtension() + "\"?";
            overwrite.showCancel = true;
            overwrite.showConfirm = true;
            showConfirmCancel (overwrite, [this, target] (const ConfirmCancelReturn&) { saveToFile (target); });
            return;
        }

        saveToFile (target);
    });
}

void PresetsUIState::saveToFile (const juce::File& file)
{
    vamba::presets::save_preset_to_file (state, file.getParentDirectory(), file);
    reloadDatabase();
}
} // namespace vamba::gui::presets
