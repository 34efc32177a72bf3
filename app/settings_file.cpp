/*
 * Writes the properties file in the framework's XML form through the atomic writer, and checks the
 * file at start. The check goes in order: an unreadable file is moved aside under a free backup
 * name from backup_for. Otherwise a stored "filterState" is decoded from base-64 and tested as a
 * JSON state document. When it is not one, the whole file is copied aside, and a state that did
 * not even decode is removed.
 */
#include "app/settings_file.h"

#include "core/atomic_file.h"
#include "core/json_utils.h"
#include "platform/file_errors.h"
#include "platform/log.h"

namespace vamba
{
namespace settings_file
{
    /** The framework's element and attribute names for the file. */
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    juce::File backup_for (const juce::File& file)
    {
        const auto backup = file.getSiblingFile (file.getFileName() + ".bak");
        // When "<name>.bak" exists a free sibling name is taken instead, so an earlier backup is
        // never overwritten.
        return backup.exists() ? backup.getNonexistentSibling() : backup;
    }

    /** The plug-in state block held in base-64 text, as the holder decodes it; empty when none. */
    juce::MemoryBlock decoded (const juce::String& text)
    {
        juce::MemoryBlock block;
        // Resetting makes every failed decode an empty block, which the check reads as no state at
        // all.
        if (! block.fromBase64Encoding (text))
            block.reset();
        return block;
    }

    /** A copy of the file beside it, as private as the file itself. */
    bool copy_keeping_permissions (const juce::File& file, const juce::File& copy)
    {
        juce::MemoryBlock bytes;
        // Passing the source file last is what keeps the copy as private as the file itself.
        return file.loadFileAsData (bytes) && write_file_atomically (copy, bytes.getData(), bytes.getSize(), file);
    }

    /** Whether the bytes are a state document in either of its forms. */
    bool is_state_document (const juce::MemoryBlock& block)
    {
        try
        {
            const auto document = chowdsp::JSONUtils::fromBytes (block.getData(), block.getSize());
            // An array, or an object with both "params" and "non-params", counts as a state
            // document; any other JSON, or bytes that throw while parsing, do not.
            return document.is_array() || (document.is_object() && document.contains ("params") && document.contains ("non-params"));
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
} // namespace settings_file

juce::Result write_settings_file (juce::PropertiesFile& settings)
{
    juce::XmlElement document (settings_file::fileTag);
    {
        // The lock keeps the properties from changing while they are copied out and marked saved.
        const juce::ScopedLock lock (settings.getLock());
        const auto& properties = settings.getAllProperties();
        for (int i = 0; i < properties.size(); ++i)
        {
            auto* element = document.createNewChildElement (settings_file::valueTag);
            element->setAttribute (settings_file::nameAttribute, properties.getAllKeys()[i]);
            // A value that parses as XML goes in as a child element; any other value is stored as
            // the "val" attribute.
            if (auto child = juce::parseXML (properties.getAllValues()[i]))
                element->addChildElement (child.release());
            else
                element->setAttribute (settings_file::valueAttribute, properties.getAllValues()[i]);
        }
        // Marked saved before the write; the failure path below marks it unsaved again.
        settings.setNeedsToBeSaved (false);
    }

    const auto file = settings.getFile();
    const auto text = document.toString().toStdString();
    auto result = file_errors::create_folder (file.getParentDirectory());
    if (result.wasOk())
    {
        result = write_file_atomically (file, text.data(), text.size());
        if (result.wasOk())
            return result;
    }

    chowdsp::log_warning ("Unable to save the settings file: {}: {}", file.getFullPathName(), result.getErrorMessage());
    settings.setNeedsToBeSaved (true); // tried again at the next change and at quit
    return result;
}

SettingsCheck check_settings_file (juce::PropertiesFile& settings)
{
    SettingsCheck check;
    const auto file = settings.getFile();

    // The existence test keeps a missing file, the first start's normal case, out of this branch.
    if (! settings.isValidFile() && file.existsAsFile())
    {
        const auto backup = settings_file::backup_for (file);
        if (file.moveFileTo (backup))
            check.log_lines.add ("Unreadable settings file kept as " + backup.getFullPathName() + ": starting with the default settings");
        else
            check.log_lines.add ("Unreadable settings file " + file.getFullPathName() + ": starting with the default settings");
        return check;
    }

    if (! settings.containsKey ("filterState"))
        return check;

    const auto block = settings_file::decoded (settings.getValue ("filterState"));
    // Non-empty decoded bytes mean the holder will pass the state on; text that is not base-64
    // gives an empty block and means it will not.
    check.stored_state_follows = block.getSize() > 0;
    check.stored_state_readable = check.stored_state_follows && settings_file::is_state_document (block);
    if (check.stored_state_readable)
        return check;

    const auto backup = settings_file::backup_for (file);
    const auto kept = settings_file::copy_keeping_permissions (file, backup);
    const auto outcome = check.stored_state_follows ? juce::String ("resetting to the defaults") : juce::String ("starting with the default kit");
    check.log_lines.add ("Unreadable stored plug-in state" + (kept ? ", settings file kept as " + backup.getFullPathName() : juce::String()) + ": " + outcome);
    // Only a state that did not decode is removed; a decoded but unreadable one stays for the
    // processor to report and reset.
    if (! check.stored_state_follows)
        settings.removeValue ("filterState");
    return check;
}
} // namespace vamba
