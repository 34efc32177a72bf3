#include "presets/waiting_metadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/json_utils.h"
#include "core/random_names.h"
#include "platform/file_errors.h"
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

    /** The file's changes and its identity; throws with the reason when it can't be used. */
    WaitingChanges read_waiting_file (const std::filesystem::path& path)
    {
        // O_NOFOLLOW: a link planted under our name is neither read nor, later, removed.
        const auto fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            throw std::runtime_error (file_errors::reason_for (errno).toStdString());

        struct Closer
        {
            int fd;
            ~Closer() { ::close (fd); }
        } closer { fd };

        struct stat info {};
        if (::fstat (fd, &info) != 0)
            throw std::runtime_error (file_errors::reason_for (errno).toStdString());
        if (! S_ISREG (info.st_mode))
            throw std::runtime_error ("not a regular file");
        if (info.st_size > file_limits::waiting_metadata_bytes)
            throw std::runtime_error ("too large");

        std::string bytes ((size_t) info.st_size, '\0');
        size_t done = 0;
        while (done < bytes.size())
        {
            const auto got = ::read (fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw std::runtime_error (file_errors::reason_for (errno).toStdString());
            if (got == 0)
                break;
            done += (size_t) got;
        }
        bytes.resize (done);

        const auto document = chowdsp::JSONUtils::fromBytes (bytes.data(), bytes.size(), chowdsp::JSONUtils::TextCheck::unicodeOnly);
        if (! document.is_object() || ! document.contains (changesMember))
            throw std::runtime_error ("not a file of waiting changes");
        return { to_juce_file (path), identity_from (info), metadata_changes_from_json (document.at (changesMember)) };
    }
} // namespace

bool is_waiting_changes_name (std::string_view fileName)
{
    return is_random_name (fileName, namePrefix, nameSuffix);
}

juce::Result keep_waiting_changes (const MetadataChanges& changes, juce::File& kept)
{
    if (const auto made = file_errors::create_folder (folder_of_waiting_changes()); made.failed())
        return made;

    const nlohmann::json document { { changesMember, metadata_changes_to_json (changes) } };
    const auto text = document.dump (4);
    // A fresh name every time: another instance's waiting changes are never written over.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto file = fresh_waiting_file();
        if (something_stands_at (file))
            continue;
        const auto written = write_private_file_atomically (file, text.data(), text.size());
        if (written.wasOk())
            kept = file;
        return written;
    }
    return juce::Result::fail ("no free name for the file");
}

bool waiting_changes_exist()
{
    return ! list_waiting_files().empty();
}

std::vector<WaitingChanges> read_waiting_changes()
{
    // Said once per run: a file that can't be used is tried again at every write.
    static std::set<std::string> said;

    std::vector<WaitingChanges> waiting;
    for (const auto& path : list_waiting_files())
    {
        try
        {
            waiting.push_back (read_waiting_file (path));
        }
        catch (const std::exception& e)
        {
            // Left where it is: a file that can't be read now is not a file that is gone.
            if (said.insert (path.string()).second)
                chowdsp::log_warning ("Can't read waiting preset metadata changes: {}: {}", e.what(), to_juce_file (path).getFullPathName());
        }
    }
    return waiting;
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
