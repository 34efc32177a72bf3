#include "presets/voice_presets.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/extra_state.h"
#include "core/file_limits.h"
#include "core/json_utils.h"
#include "core/param_values_json.h"
#include "dsp/voices/drum_voice.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"
#include "presets/preset_file_name.h"
#include "presets/user_files.h"

namespace vamba::presets
{
namespace
{
    constexpr std::string_view voice_presets_folder_name = "Voice Presets";
    constexpr std::string_view extension_lower_case = ".vambavoicepreset";
    /** Subfolders of a voice's folder are listed this deep: a link that loops ends here. */
    constexpr int deepest_listed_subfolder = 8;

    juce::String name_of (Voice voice)
    {
        const auto name = enum_name (voice);
        return juce::String (name.data(), name.size());
    }

    void fill_group (chowdsp::ParamHolder& group, const dsp::DrumVoice& voice)
    {
        add_params_array (group, voice.getVoiceParameters());

        std::array<chowdsp::FloatParameter*, 5> chain_and_send {};
        if (voice.effectsChain)
        {
            const auto chain_params = voice.effectsChain->getParams();
            for (size_t i = 0; i < std::min<size_t> (4, chain_params.size()); ++i)
                chain_and_send[i] = chain_params[i];
        }
        if (voice.mixerParams != nullptr)
            chain_and_send[4] = voice.mixerParams->sends.reverb_level.get();
        add_params_array (group, chain_and_send);

        const auto add_tweaks = [&group] (const auto& tweak_groups)
        {
            for (const auto& tweaks : tweak_groups)
                for (auto* parameter : tweaks.params)
                    if (parameter != nullptr)
                    {
                        chowdsp::OptionalPointer<chowdsp::FloatParameter> entry { parameter, false };
                        group.add (entry);
                    }
        };
        add_tweaks (voice.getVoiceTweakParameters());
        if (voice.effectsChain)
            add_tweaks (voice.effectsChain->getTweakParams());
    }

    /** A document the group can take whole: an object whose members that name a parameter of the
        group hold numbers or booleans. Checked before anything is set, so a damaged file changes
        nothing. */
    bool fits_group (const nlohmann::json& document, const chowdsp::ParamHolder& group)
    {
        if (! document.is_object())
            return false;
        bool fits = true;
        group.doForAllParameters ([&] (const auto& parameter, size_t)
                                  {
                                      const auto member = document.find (parameter.paramID.toStdString());
                                      if (member != document.end() && ! member->is_number() && ! member->is_boolean())
                                          fits = false;
                                  });
        return fits;
    }

    /** The path with every link resolved, or nothing when it does not lead anywhere. */
    std::optional<std::string> voice_preset_real_path (const juce::File& file)
    {
        char resolved[PATH_MAX];
        if (::realpath (file.getFullPathName().toRawUTF8(), resolved) == nullptr)
            return std::nullopt;
        return std::string (resolved);
    }

    bool voice_preset_path_within (const std::string& path, const std::string& folder)
    {
        return path == folder || (path.size() > folder.size() && path.compare (0, folder.size(), folder) == 0 && path[folder.size()] == '/');
    }

    /** What a listing has seen, by device and inode: a folder reached through a link to itself or
        to a folder above is walked once, and a file reached twice is listed once. */
    struct VoicePresetVisits
    {
        std::set<std::pair<dev_t, ino_t>> entries;

        /** `realPath` holds no link, so its identity is that of what it names. */
        bool first_time (const std::string& realPath)
        {
            const auto identity = identity_of (realPath);
            return identity.has_value() && entries.insert ({ identity->device, identity->inode }).second;
        }
    };

    /** Lists the voice-preset files of a folder and the folders below it. Links are followed only
        while they stay inside the voice's folder (`within`, a real path): a link to a folder or a
        file elsewhere is left out, so nothing outside is ever listed, loaded or offered for delete. */
    void list_into (const juce::File& folder, const std::string& within, int depth, VoicePresetVisits& visited, std::vector<juce::File>& found)
    {
        for (const auto& file : list_folder (folder, EntryKind::regular_files, [] (std::string_view raw) { return ends_with_ignoring_case (raw, extension_lower_case); }))
        {
            const auto real = voice_preset_real_path (file);
            if (! real.has_value() || ! voice_preset_path_within (*real, within))
            {
                chowdsp::log ("Voice preset outside its voice's folder left out: {}", file.getFullPathName());
                continue;
            }
            // Listed by its real path: the same file reached through a link inside the folder is
            // one row, named the same whichever way the folder was walked.
            if (visited.first_time (*real))
                found.emplace_back (juce::String::fromUTF8 (real->c_str()));
        }
        if (depth >= deepest_listed_subfolder)
            return;
        for (const auto& subfolder : list_folder (folder, EntryKind::folders))
        {
            const auto real = voice_preset_real_path (subfolder);
            if (! real.has_value() || ! voice_preset_path_within (*real, within))
            {
                chowdsp::log ("Folder outside its voice's folder left out: {}", subfolder.getFullPathName());
                continue;
            }
            if (visited.first_time (*real))
                list_into (subfolder, within, depth + 1, visited, found);
        }
    }

    bool is_initial (const juce::File& file)
    {
        return file.getFileNameWithoutExtension().equalsIgnoreCase (VoicePresets::initial_preset_name);
    }
} // namespace

void add_params_array (chowdsp::ParamHolder& holder, const std::array<chowdsp::FloatParameter*, 5>& params)
{
    for (auto* parameter : params)
    {
        if (parameter == nullptr)
            continue;
        chowdsp::OptionalPointer<chowdsp::FloatParameter> entry { parameter, holder.isOwning() };
        holder.add (entry);
    }
}

VoicePresets::VoicePresets (const std::array<dsp::DrumVoice*, num_voices>& voices, state::ExtraState& values)
    : non_params (values)
{
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto& group = groups[v].emplace (arena, std::string_view {}, false);
        if (voices[v] == nullptr)
            continue;
        fill_group (group, *voices[v]);
        chowdsp::log ("Set up voice presets for voice {}, {} params", voices[v]->getName(), group.count());
    }
}

juce::File VoicePresets::base_folder()
{
    return folders::preset_root().getChildFile (juce::String (voice_presets_folder_name.data(), voice_presets_folder_name.size()));
}

juce::File VoicePresets::get_voice_presets_dir (Voice voice) const
{
    auto folder = base_folder();
    if (voice_index (voice) < num_voices)
        folder = folder.getChildFile (name_of (voice));
    if (! folder.isDirectory())
        (void) folder.createDirectory();
    return folder;
}

void VoicePresets::write_missing_initial_presets()
{
    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto voice = static_cast<Voice> (v);
        const auto file = get_voice_presets_dir (voice).getChildFile (juce::String (initial_preset_name) + file_extension);
        if (! file.exists())
            save_preset (voice, file);
    }
}

juce::Result VoicePresets::save_preset (Voice voice, const juce::File& file)
{
    chowdsp::log ("Saving preset for voice {} to file {}", name_of (voice), file.getFullPathName());
    // The same bytes the shared JSON writer makes (FF FE, compact UTF-16), written so that a
    // failure comes back with its reason.
    juce::MemoryBlock bytes;
    chowdsp::JSONUtils::toMemoryBlock (chowdsp::ParamHolderJson::serialize_json (group (voice)), bytes);
    const auto written = write_user_file (file, bytes.getData(), bytes.getSize());
    if (written.failed())
    {
        chowdsp::log ("Unable to write voice preset file {}: {}", file.getFullPathName(), written.getErrorMessage());
        return written;
    }
    update_voice_preset_state (voice, file);
    return written;
}

bool VoicePresets::load_preset (Voice voice, const juce::File& file)
{
    chowdsp::log ("Loading preset for voice {} from file {}", name_of (voice), file.getFullPathName());
    try
    {
        const auto document = chowdsp::JSONUtils::fromFile (file, file_limits::preset_bytes);
        if (! fits_group (document, group (voice)))
            throw std::runtime_error ("not a voice preset of this voice's parameters");
        chowdsp::ParamHolderJson::deserialize_json (document, group (voice));
        update_voice_preset_state (voice, file);
        return true;
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Error loading voice preset from file {}: {}", file.getFullPathName(), e.what());
        return false;
    }
}

void VoicePresets::update_voice_preset_state (Voice voice, const juce::File& file)
{
    auto names = non_params.voice_preset_states.get();
    names[voice_index (voice)] = file.getFileNameWithoutExtension().toStdString();
    non_params.voice_preset_states.set (std::move (names));
}

std::optional<juce::File> VoicePresets::file_for_name (Voice voice, const juce::String& typed_name) const
{
    if (typed_name != juce::File::createLegalFileName (typed_name) || ! is_valid_preset_name (typed_name))
        return std::nullopt;

    // Text after the last dot counts as an extension and gives way to the voice-preset one.
    const auto stem = typed_name.containsChar ('.') ? typed_name.upToLastOccurrenceOf (".", false, false) : typed_name;
    if (stem.trim().isEmpty() || ! is_valid_preset_name (stem))
        return std::nullopt;

    const auto folder = get_voice_presets_dir (voice);
    const auto file = child_inside (folder, stem + file_extension);
    if (! file || file->getParentDirectory() != folder)
        return std::nullopt;
    return file;
}

juce::String VoicePresets::name_refusal (const juce::String& typed_name)
{
    // The reasons of the full presets' name check, then the ones only voice-preset names have.
    if (const auto checked = check_preset_name (typed_name); checked.failed())
        return checked.getErrorMessage();
    if (typed_name.startsWithChar ('~'))
        return "a name can't begin with \"~\"";
    if (typed_name.length() > max_voice_preset_name_length)
        return "the name is too long";
    constexpr const char* not_in_file_names = "\"#@,;:<>*^|?";
    for (auto p = juce::CharPointer_UTF8 (not_in_file_names); ! p.isEmpty(); ++p)
        if (typed_name.containsChar (*p))
            return "a name can't hold \"" + juce::String::charToString (*p) + "\"";
    const auto stem = typed_name.containsChar ('.') ? typed_name.upToLastOccurrenceOf (".", false, false) : typed_name;
    if (stem.trim().isEmpty())
        return "a voice preset needs a name before its last \".\"";
    return "\"" + typed_name + "\" can't name a file";
}

juce::Result VoicePresets::delete_preset (Voice voice, const juce::File& file) const
{
    if (is_initial (file))
        return juce::Result::fail ("the initial voice preset is never deleted");

    // The entry itself must be a regular file (a link is not followed to whatever it names) whose
    // real path lies in the voice-preset root and ends in the voice-preset extension.
    if (! is_real_file (to_std_path (file)))
        return juce::Result::fail (file.getFullPathName() + " is not a regular file");
    const auto real = voice_preset_real_path (file);
    const auto root = voice_preset_real_path (base_folder());
    if (! real.has_value() || ! root.has_value() || ! voice_preset_path_within (*real, *root) || *real == *root
        || ! ends_with_ignoring_case (*real, extension_lower_case))
        return juce::Result::fail (file.getFullPathName() + " is not a voice preset of the voice-preset folder");
    const auto initial = voice_preset_real_path (get_voice_presets_dir (voice).getChildFile (juce::String (initial_preset_name) + file_extension));
    if (initial.has_value() && *initial == *real)
        return juce::Result::fail ("the initial voice preset is never deleted");

    if (const auto deleted = delete_user_file (juce::File (juce::String::fromUTF8 (real->c_str()))); deleted.failed())
        return deleted;
    return juce::Result::ok();
}

std::vector<juce::File> VoicePresets::list_presets (Voice voice) const
{
    std::vector<juce::File> found;
    const auto folder = get_voice_presets_dir (voice);
    const auto within = voice_preset_real_path (folder);
    if (! within.has_value())
        return found;
    VoicePresetVisits visited;
    visited.first_time (*within);
    list_into (folder, *within, 0, visited, found);

    std::stable_sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
                      {
                          if (is_initial (a) != is_initial (b))
                              return is_initial (a);
                          return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
                      });
    return found;
}
} // namespace vamba::presets
