#include "presets/import_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/folder_listing.h"

namespace vamba::presets
{
namespace
{
    namespace fs = std::filesystem;

    constexpr size_t import_folder_random_chars = 6;
    // A temporary file of the atomic writer lives for one write (milliseconds): one older than this
    // belongs to no write of a running instance.
    constexpr auto atomic_leftover_age = std::chrono::minutes (1);

    std::atomic<RenameFunction> rename_function { nullptr };

    fs::path import_folders_path_of (const juce::File& file)
    {
        return fs::path { file.getFullPathName().toStdString() };
    }

    /** Opens the folder and takes its lock: waiting for it (`wait`), or answering -1 when another
        holder has it. */
    int lock_folder (const fs::path& folder, bool wait)
    {
        const auto fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::flock (fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0)
        {
            ::close (fd);
            return -1;
        }
        return fd;
    }

    void remove_logged (const fs::path& path, const char* what)
    {
        std::error_code error;
        fs::remove_all (path, error);
        if (error)
            chowdsp::log ("Leftover {} not removed: {}: {}", what, path.string(), error.message());
        else
            chowdsp::log ("Removed leftover {}: {}", what, path.string());
    }

    /** The import folders of the prefix directly in `parent` that no running import holds. */
    void remove_import_folders (const fs::path& parent, std::string_view prefix, bool putPacksBack)
    {
        std::error_code error;
        for (fs::directory_iterator it { parent, error }, end; ! error && it != end; it.increment (error))
        {
            const auto name = it->path().filename().string();
            std::error_code kindError;
            if (! is_import_folder_name (name, prefix) || it->is_symlink (kindError) || ! it->is_directory (kindError))
                continue;
            const auto fd = lock_folder (it->path(), false);
            if (fd < 0)
                continue; // a running import's, or not ours to open

            // Killed between moving a pack aside and putting the new one in its place: the old
            // pack goes back where it was.
            if (putPacksBack)
            {
                std::error_code listError;
                for (fs::directory_iterator aside { it->path() / "replaced", listError }, none; ! listError && aside != none; aside.increment (listError))
                {
                    const auto place = parent / aside->path().filename();
                    std::error_code placeError;
                    if (! fs::exists (fs::symlink_status (place, placeError)))
                    {
                        fs::rename (aside->path(), place, placeError);
                        chowdsp::log ("Put back pack {} from an interrupted import{}", place.string(), placeError ? ": " + placeError.message() : std::string());
                    }
                }
            }
            remove_logged (it->path(), "of an interrupted import");
            ::close (fd);
        }
    }

    /** The atomic writer's temporary files below `folder` (links not followed). */
    void remove_atomic_leftovers (const fs::path& folder)
    {
        const auto oldest = fs::file_time_type::clock::now() - atomic_leftover_age;
        std::error_code error;
        for (fs::recursive_directory_iterator it { folder, fs::directory_options::skip_permission_denied, error }, end; ! error && it != end; it.increment (error))
        {
            const auto name = it->path().filename().string();
            std::error_code kindError;
            if (! is_atomic_write_temporary_name (name) || it->is_symlink (kindError) || ! it->is_regular_file (kindError))
                continue;
            const auto written = fs::last_write_time (it->path(), kindError);
            if (! kindError && written < oldest)
                remove_logged (it->path(), "temporary file");
        }
    }
} // namespace

bool is_import_folder_name (std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + import_folder_random_chars || name.substr (0, prefix.size()) != prefix)
        return false;
    for (const auto c : name.substr (prefix.size()))
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

ImportFolder::~ImportFolder()
{
    if (folder != juce::File() && ! keep)
    {
        std::error_code error;
        fs::remove_all (import_folders_path_of (folder), error);
    }
    if (lockFd >= 0)
        ::close (lockFd);
}

juce::Result ImportFolder::make (const juce::File& parent, std::string_view prefix)
{
    if (const auto made = parent.createDirectory(); made.failed())
        return juce::Result::fail ("no scratch folder: " + made.getErrorMessage());
    auto pattern = (parent.getFullPathName() + "/").toStdString() + std::string (prefix) + "XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        return juce::Result::fail ("no scratch folder in " + parent.getFullPathName());
    folder = juce::File { juce::String::fromUTF8 (pattern.c_str()) };
    // Taken at once: a start of the program meanwhile sees the folder held and leaves it.
    lockFd = lock_folder (fs::path { pattern }, true);
    return juce::Result::ok();
}

RenameFunction set_rename_function (RenameFunction rename)
{
    return rename_function.exchange (rename);
}

std::error_code rename_entry (const juce::File& from, const juce::File& to)
{
    const auto rename = rename_function.load();
    const auto result = (rename != nullptr ? rename : &std::rename) (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8());
    return result == 0 ? std::error_code {} : std::error_code { errno, std::generic_category() };
}

juce::Result copy_folder_files (const juce::File& from, const juce::File& to, const std::atomic<bool>* stop)
{
    if (const auto made = to.createDirectory(); made.failed())
        return juce::Result::fail (to.getFullPathName() + " can't be made: " + made.getErrorMessage());
    for (const auto& file : list_folder (from, EntryKind::regular_files))
    {
        if (stop != nullptr && stop->load (std::memory_order_acquire))
            return juce::Result::fail ("the import was stopped");
        juce::MemoryBlock bytes;
        if (const auto read = read_regular_file (file, file_limits::preset_bytes, bytes); read.failed())
            return read;
        if (! write_file_atomically (to.getChildFile (file.getFileName()), bytes.getData(), bytes.getSize()))
            return juce::Result::fail (file.getFileName() + " can't be written to " + to.getFullPathName());
    }
    return juce::Result::ok();
}

void remove_import_leftovers()
{
    const auto root = import_folders_path_of (folders::preset_root());
    const auto settings = import_folders_path_of (folders::settings_folder());

    remove_import_folders (settings / "tmp_op", import_scratch_prefix, false);
    remove_import_folders (root, import_staging_prefix, true);

    // A rescan during an import lists the staging folder as a pack and gives it an image.
    std::error_code error;
    for (fs::directory_iterator it { settings / "thumbnails", error }, end; ! error && it != end; it.increment (error))
    {
        const auto stem = it->path().stem().string();
        if (it->path().extension() == ".png" && is_import_folder_name (stem, import_staging_prefix) && ! fs::exists (root / stem))
            remove_logged (it->path(), "image of an interrupted import");
    }

    remove_atomic_leftovers (root);
    remove_atomic_leftovers (settings);
}
} // namespace vamba::presets
