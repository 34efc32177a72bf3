/*
 * Builds preset documents, from the live state with a fresh identifier or from the parameters'
 * defaults with a fixed one, and turns them into the file text (CR LF lines) written to disk.
 * save_preset_to_file checks that the target is a valid preset file directly in the pack folder,
 * writes it through write_user_file, then reads the file back through read_back_saved_preset. The
 * outcome is split between "nothing written" and "written but not read back".
 * write_missing_initial_preset creates the settings folder's INIT file only when nothing exists at
 * that path.
 */
#include "presets/preset_file.h"

#include <array>
#include <stdexcept>

#include "platform/folders.h"
#include "platform/log.h"
#include "core/atomic_file.h"
#include "core/param_values_json.h"
#include "presets/folder_listing.h"
#include "presets/preset_file_name.h"
#include "presets/preset_loader.h"
#include "presets/preset_read_back.h"
#include "presets/user_files.h"

namespace vamba::presets
{
namespace
{
    constexpr const char* plugin_tag = "vamba";
    constexpr const char* vendor = "User";
    constexpr const char* preset_version = "1.0.0";
    /** The initial preset is this program's own content: the same identifier on every machine. */
    constexpr const char* initial_preset_id = "5f0c1d2e3a4b4c6d8e7f901a2b3c4d5e";

    // The JSON object keeps its members sorted by key, so the written order is byte order whatever
    // the order listed here.
    nlohmann::json document_of (const juce::String& name, const std::string& id, nlohmann::json values, uint32_t pitchBits)
    {
        return {
            { "name", name.toStdString() },
            { "plugin", plugin_tag },
            { presetUUIDTag, id },
            { presetStateTag, std::move (values) },
            { "vendor", vendor },
            { "version", preset_version },
            { presetVoicePitchStateTag, pitchBits },
        };
    }

    nlohmann::json default_values (const chowdsp::ParamHolder& params)
    {
        auto values = nlohmann::json::object();
        params.doForAllParameters (
            [&values] (const auto& param, size_t)
            {
                using Param = std::remove_cvref_t<decltype (param)>;
                // The default is public on the base class only for choices and bools.
                const auto normalisedDefault = static_cast<const juce::AudioProcessorParameter&> (param).getDefaultValue();
                // operator[] creates the member under the parameter's ID, so a second parameter
                // with the same ID would overwrite the first.
                auto& member = values[param.paramID.toStdString()];
                // Floats store the denormalised default as a double, choices the rounded index,
                // and anything else a bool: a normalised default of 1.0 gives true, 0.4 gives
                // false.
                if constexpr (std::is_same_v<Param, chowdsp::FloatParameter>)
                    member = static_cast<double> (param.convertFrom0to1 (normalisedDefault));
                else if constexpr (std::is_same_v<Param, chowdsp::ChoiceParameter>)
                    member = juce::roundToInt (param.convertFrom0to1 (normalisedDefault));
                else
                    member = normalisedDefault >= 0.5f;
            });
        return values;
    }
} // namespace

std::string new_preset_id()
{
    juce::Random random;
    random.setSeedRandomly();

    std::array<uint8_t, 16> bytes {};
    for (auto& byte : bytes)
        byte = static_cast<uint8_t> (static_cast<uint32_t> (random.nextInt()) >> 24);
    // Forces the version nibble to 4 (0x9c becomes 0x4c) and the variant bits to 10 (0xff becomes
    // 0xbf), as RFC 4122 requires.
    bytes[6] = static_cast<uint8_t> ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<uint8_t> ((bytes[8] & 0x3f) | 0x80);

    constexpr const char* digits = "0123456789abcdef";
    std::string id;
    for (auto byte : bytes)
    {
        // High nibble first, so byte 0x4c is written as "4c" and 16 bytes make 32 digits.
        id += digits[byte >> 4];
        id += digits[byte & 0x0f];
    }
    return id;
}

nlohmann::json make_preset_document (const state::State& state, const juce::String& name)
{
    return document_of (name,
                        new_preset_id(),
                        chowdsp::ParamHolderJson::serialize_json (state.params),
                        state.nonParams.voice_pitch_states.get());
}

nlohmann::json make_initial_preset_document (const chowdsp::ParamHolder& params)
{
    return document_of ("INIT", initial_preset_id, default_values (params), 0u);
}

std::string preset_file_text (const nlohmann::json& document)
{
    // ensure_ascii false keeps non-ASCII names as raw UTF-8, and the strict handler throws on
    // invalid UTF-8 instead of replacing it; the dump ends without a newline.
    const auto text = document.dump (4, ' ', false, nlohmann::json::error_handler_t::strict);
    std::string crlf;
    crlf.reserve (text.size() + text.size() / 16);
    for (const auto c : text)
    {
        // Each LF gets a CR before it; the reserve assumes about one line break per 16 characters.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

bool write_preset_file (const juce::File& file, const nlohmann::json& document)
{
    const auto text = preset_file_text (document);
    return vamba::write_file_atomically (file, text.data(), text.size());
}

PresetSave save_preset_to_file (state::State& state, const juce::File& packFolder, const juce::File& file)
{
    chowdsp::log ("Saving preset to file: {}", file.getFullPathName());
    try
    {
        // The whole path is checked, not only its last part: a name composed with "../" under the
        // pack folder must not write anywhere else.
        const auto name = file.getFileNameWithoutExtension();
        // Comparing the resolved child with the file rejects names such as "../x", which would
        // resolve outside the pack folder; any refusal throws and is reported with written false.
        if (! packFolder.isDirectory() || child_inside (packFolder, file.getFileName()) != std::optional { file }
            || check_preset_name (name).failed() || ! file.getFileExtension().equalsIgnoreCase (preset_file_extension))
            throw std::invalid_argument ("not a preset file directly in " + packFolder.getFullPathName().toStdString());

        const auto text = preset_file_text (make_preset_document (state, name));
        // The writer's message becomes the reported reason, again with nothing counted as written.
        if (const auto written = write_user_file (file, text.data(), text.size()); written.failed())
            throw std::runtime_error (written.getErrorMessage().toStdString());
    }
    catch (const std::exception& e)
    {
        chowdsp::log_warning ("Unable to save preset file {}: {}", file.getFullPathName(), e.what());
        return { juce::Result::fail (juce::String::fromUTF8 (e.what())), false };
    }

    // Runs only once the write succeeded, so a non-empty reason comes back with written true.
    if (const auto reason = read_back_saved_preset (state, file); reason.isNotEmpty())
    {
        chowdsp::log_warning ("Saved preset file {} can't be read back: {}", file.getFullPathName(), reason);
        return { juce::Result::fail (reason), true };
    }
    return { juce::Result::ok(), true };
}

bool write_missing_initial_preset (const chowdsp::ParamHolder& params)
{
    const auto folder = constants::getSettingsFolderPath();
    const auto file = folder.getChildFile ("INIT.orvelo");
    // Anything already at the path is left alone; a folder named INIT.orvelo answers false and is
    // never replaced.
    if (file.exists())
        return file.existsAsFile();

    try
    {
        // Its result is not checked: a folder that can't be made shows up as the write failing.
        folder.createDirectory();
        if (write_preset_file (file, make_initial_preset_document (params)))
            return true;
        chowdsp::log ("Unable to write the initial preset: {}", file.getFullPathName());
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Unable to write the initial preset: {}", e.what());
    }
    return false;
}
} // namespace vamba::presets
