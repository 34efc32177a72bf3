#include "presets/waiting_metadata.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/json_utils.h"
#include "core/random_names.h"
#include "core/regular_file.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_metadata.h"

namespace vamba::presets
{
namespace
{
    constexpr std::string_view namePrefix = "presets_metadata.waiting_";
    constexpr std::string_view nameSuffix = ".json";
    /** The document's one member: what tells a file of waiting changes from anything else. */
    constexpr const char* changesMember = "waiting_preset_metadata_changes";

    juce::File folder_of_waiting_changes()
    {
        return preset_metadata_file().getParentDirectory();
    }

    juce::File fresh_waiting_file()
    {
        std::random_device random;
        return folder_of_waiting_changes().getChildFile (juce::String (random_name (namePrefix, nameSuffix, random)));
    }

    /** The waiting files beside the metadata file, by name; links and other kinds are no file of ours. */
    std::vector<std::filesystem::path> list_waiting_files()
    {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (std::filesystem::directory_iterator it { to_std_path (folder_of_waiting_changes()), error }, end; ! error && it != end; it.increment (error))
            if (is_waiting_changes_name (it->path().filename().string()) && ! is_link (it->path()))
                found.push_back (it->path());
        // The names are random: sorted only so that every run reads them in one order.
        std::sort (found.begin(), found.end());
        return found;
    }

    /** The latest stamp read so far; the lowest value while none was. */
    std::atomic<int64_t>& latest_read()
    {
        static std::atomic<int64_t> latest { std::numeric_limits<int64_t>::min() };
        return latest;
    }

    void note_read (const MetadataChanges& changes)
    {
        for (const auto& change : changes)
            for (auto latest = latest_read().load(); change.made_at > latest && ! latest_read().compare_exchange_weak (latest, change.made_at);)
            {
            }
    }

    /** The file's changes and its identity; throws with the reason when it can't be used. */
    WaitingChanges read_waiting_file (const std::filesystem::path& path, const ChangePlaces& places)
    {
        const auto file = to_juce_file (path);
        // One capped read of the file itself: a link planted under our name is neither read nor,
        // later, removed, and a file too large is refused by its size, unread.
        juce::MemoryBlock bytes;
        struct stat info {};
        if (const auto read = read_regular_file (file, file_limits::waiting_metadata_bytes, bytes, Links::refuse, &info); read.failed())
            throw std::runtime_error (read.getErrorMessage().toStdString());

        const auto where = ": " + file.getFullPathName().toStdString();
        try
        {
            const auto document = chowdsp::JSONUtils::fromBytes (bytes.getData(), bytes.getSize(), chowdsp::JSONUtils::TextCheck::unicodeOnly);
            if (! document.is_object() || document.size() != 1 || ! document.contains (changesMember))
                throw std::runtime_error ("not a file of waiting changes");
            return { file, identity_from (info), metadata_changes_from_json (document.at (changesMember), places) };
        }
        catch (const std::exception& e)
        {
            throw std::runtime_error (e.what() + where);
        }
    }

    std::string document_text (std::span<const MetadataChange> changes)
    {
        const nlohmann::json document { { changesMember, metadata_changes_to_json (changes) } };
        return document.dump (4);
    }

    /** The changes a later run would take, in their order up to the size it reads; logs what is
        left out. */
    MetadataChanges changes_worth_keeping (const MetadataChanges& changes, const juce::File& folder)
    {
        const auto places = waiting_change_places();
        MetadataChanges keepable;
        for (const auto& change : changes)
            if (refusal_of (change, places).empty())
                keepable.push_back (change);
        if (const auto refused = changes.size() - keepable.size(); refused > 0)
            chowdsp::log_warning ("Preset metadata changes not kept for the next start: {} it would not take: {}", refused, folder.getFullPathName());

        if ((int64_t) document_text (keepable).size() <= file_limits::waiting_metadata_bytes)
            return keepable;
        // The most changes from the first on that fit.
        size_t fits = 0, tooMany = keepable.size();
        while (fits + 1 < tooMany)
        {
            const auto middle = fits + (tooMany - fits) / 2;
            if ((int64_t) document_text (std::span { keepable }.first (middle)).size() <= file_limits::waiting_metadata_bytes)
                fits = middle;
            else
                tooMany = middle;
        }
        chowdsp::log_warning ("Preset metadata changes not kept for the next start: {} beyond the {} bytes a file of them may hold: {}",
                              keepable.size() - fits, file_limits::waiting_metadata_bytes, folder.getFullPathName());
        keepable.resize (fits);
        return keepable;
    }
} // namespace

bool is_waiting_changes_name (std::string_view fileName)
{
    return is_random_name (fileName, namePrefix, nameSuffix);
}

ChangePlaces waiting_change_places()
{
    return { folders::preset_root().getFullPathName().toStdString(),
             constants::getSettingsFolderPath().getChildFile ("INIT.orvelo").getFullPathName().toStdString() };
}

juce::Result keep_waiting_changes (const MetadataChanges& changes, juce::File& kept)
{
    const auto folder = folder_of_waiting_changes();
    if (const auto made = file_errors::create_folder (folder); made.failed())
        return made;

    const auto keepable = changes_worth_keeping (changes, folder);
    if (keepable.empty())
        return juce::Result::fail ("none of them can be kept");
    const auto text = document_text (keepable);
    // A fresh name every time: another instance's waiting changes are never written over.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto file = fresh_waiting_file();
        if (something_stands_at (file))
            continue;
        auto privacy = Privacy::owner_only;
        const auto written = write_private_file_atomically (file, text.data(), text.size(), preset_metadata_file(), privacy);
        if (written.wasOk())
        {
            kept = file;
            // The same tags the metadata file holds at its bits: better kept so than lost.
            if (privacy == Privacy::as_file_beside)
                chowdsp::log_warning ("Preset metadata changes kept as readable as the metadata file: the file system would not keep them private: {}", file.getFullPathName());
        }
        return written;
    }
    return juce::Result::fail ("no free name for the file");
}

bool waiting_changes_exist()
{
    return ! list_waiting_files().empty();
}

WaitingChangesRead read_waiting_changes()
{
    // Said once per run: a file that can't be used is tried again at every write.
    static std::set<std::string> said;

    const auto places = waiting_change_places();
    WaitingChangesRead read;
    for (const auto& path : list_waiting_files())
    {
        try
        {
            read.files.push_back (read_waiting_file (path, places));
            note_read (read.files.back().changes);
        }
        catch (const std::exception& e)
        {
            // Left where it is: a file that can't be read now is not a file that is gone.
            read.unreadable_stands = true;
            if (said.insert (path.string()).second)
                chowdsp::log_warning ("Can't read waiting preset metadata changes: {}", e.what());
        }
    }
    return read;
}

std::optional<int64_t> latest_waiting_change_read()
{
    const auto latest = latest_read().load();
    if (latest == std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return latest;
}

void remove_applied (const WaitingChanges& waiting)
{
    const auto path = to_std_path (waiting.file);
    // Only the very file that was read and applied goes; whatever stands there now instead stays.
    if (identity_of (path) != waiting.identity)
        return;
    if (::unlink (path.c_str()) != 0)
    {
        chowdsp::log_warning ("Can't remove applied preset metadata changes: {}: {}", file_errors::reason_for (errno), waiting.file.getFullPathName());
        return;
    }
    chowdsp::log ("Preset metadata changes of an earlier run applied: {}", waiting.file.getFullPathName());
}
} // namespace vamba::presets
