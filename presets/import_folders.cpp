#include "presets/import_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/file_limits.h"
#include "core/regular_file.h"
#include "platform/file_errors.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"
#include "presets/pack_images.h"
#include "presets/pack_names.h"

namespace vamba::presets
{
namespace
{
    namespace fs = std::filesystem;

    constexpr size_t import_folder_random_chars = 6;
    // A temporary file of the atomic writer lives for one write (milliseconds): one older than this
    // belongs to no write of a running instance.
    constexpr auto atomic_leftover_age = std::chrono::minutes (1);

    /** Opens the folder and takes its lock: waiting for it (`wait`), or answering -1 when another
        holder has it. */
    int lock_folder (const fs::path& folder, bool wait)
    {
        const auto fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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

    /** The marker's text: a file holding anything else is not the program's marker. */
    constexpr std::string_view marker_text = "Made by Vamba for a pack import.\n";

    /** Writes the marker into the new folder; a failure says why, in the words of the step that
        failed. */
    juce::Result write_marker (const fs::path& folder)
    {
        const auto fd = ::open ((folder / import_folder_marker).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return juce::Result::fail (file_errors::reason_for (errno));
        auto result = juce::Result::ok();
        // A short write is followed by one for the rest, whose failure carries the reason.
        for (auto left = marker_text; ! left.empty() && result.wasOk();)
        {
            const auto written = ::write (fd, left.data(), left.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                result = juce::Result::fail (file_errors::reason_for (written < 0 ? errno : ENOSPC));
            else
                left.remove_prefix ((size_t) written);
        }
        if (::close (fd) != 0 && result.wasOk())
            result = juce::Result::fail (file_errors::reason_for (errno));
        return result;
    }

    /** Whether the folder holds the marker: a regular file (a link is not followed) with its text. */
    bool holds_marker (const fs::path& folder)
    {
        const auto fd = ::open ((folder / import_folder_marker).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return false;
        struct stat info {};
        char text[64] {};
        const auto matches = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size == (off_t) marker_text.size()
                             && ::read (fd, text, sizeof (text)) == (ssize_t) marker_text.size() && std::string_view (text, marker_text.size()) == marker_text;
        ::close (fd);
        return matches;
    }

    /** rename(2) that fails rather than replace what stands at `to` (EEXIST). A file system
        without that flag gets a look first, then a plain rename. */
    bool rename_without_replacing (const fs::path& from, const fs::path& to, std::error_code& error)
    {
        if (::renameat2 (AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EINVAL || errno == ENOSYS)
        {
            if (something_stands_at (to))
                errno = EEXIST;
            else if (::rename (from.c_str(), to.c_str()) == 0)
                return true;
        }
        error = std::error_code { errno, std::generic_category() };
        return false;
    }

    /** Calls `use` with each import folder of the prefix directly in `parent` that holds the
        marker and that no running import holds, while holding it. */
    template <typename Use>
    void for_each_import_folder (const fs::path& parent, std::string_view prefix, Use&& use)
    {
        std::error_code error;
        for (fs::directory_iterator it { parent, error }, end; ! error && it != end; it.increment (error))
        {
            if (! is_import_folder_name (it->path().filename().string(), prefix) || ! is_real_folder (it->path()))
                continue;
            const auto fd = lock_folder (it->path(), false);
            if (fd < 0)
                continue; // a running import's, or not ours to open
            if (holds_marker (it->path()))
                use (it->path());
            else
                chowdsp::log ("Left alone, not made by an import: {}", it->path().string());
            ::close (fd);
        }
    }

    /** Killed between moving a pack aside and cleaning up: each pack set aside goes back, the new
        pack (the program's copy of the archive) goes, and the folder goes when nothing is left. */
    void clear_staging_folder (const fs::path& staging, const fs::path& root, std::vector<PackPutBack>& putBacks)
    {
        std::error_code error;
        if (something_stands_at (staging / "pack"))
            remove_logged (staging / "pack", "pack of an interrupted import");

        const auto replaced = staging / "replaced";
        if (! is_link (replaced))
        {
            for (fs::directory_iterator aside { replaced, error }, end; ! error && aside != end; aside.increment (error))
            {
                if (is_link (aside->path()))
                {
                    chowdsp::log ("Not put back, a link: {}", aside->path().string());
                    continue;
                }
                const auto ownPlace = to_juce_file (root / aside->path().filename());
                const auto back = put_back_pack (to_juce_file (aside->path()), to_juce_file (root));
                if (! back.has_value())
                    chowdsp::log ("Pack of an interrupted import not put back, kept in {}", aside->path().string());
                else if (*back != ownPlace)
                    putBacks.push_back (pack_put_back (ownPlace, *back));
            }
            fs::remove (replaced, error); // only when empty
        }

        std::vector<std::string> left;
        for (fs::directory_iterator it { staging, error }, end; ! error && it != end; it.increment (error))
            if (it->path().filename() != import_folder_marker)
                left.push_back (it->path().filename().string());
        if (error || ! left.empty())
        {
            chowdsp::log ("Kept the folder of an interrupted import, which still holds what the import set aside: {}", staging.string());
            return;
        }
        fs::remove (staging / import_folder_marker, error);
        if (fs::remove (staging, error))
            chowdsp::log ("Removed leftover of an interrupted import: {}", staging.string());
        else
            chowdsp::log ("Leftover of an interrupted import not removed: {}: {}", staging.string(), error.message());
    }

    /** Whether the file holds exactly the bytes of the other (both regular files, read whole). */
    bool same_bytes (const fs::path& a, const fs::path& b)
    {
        juce::MemoryBlock first, second;
        const auto cap = pack_image_max_bytes;
        return read_regular_file (to_juce_file (a), cap, first).wasOk() && read_regular_file (to_juce_file (b), cap, second).wasOk() && first == second;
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
            if (! is_atomic_write_temporary_name (name) || is_link (it->path()) || ! it->is_regular_file (kindError))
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

bool is_import_staging_folder (const juce::File& folder)
{
    const auto path = to_std_path (folder);
    return is_import_folder_name (path.filename().string(), import_staging_prefix) && is_real_folder (path) && holds_marker (path);
}

juce::File import_scratch_parent()
{
    const auto settings = folders::settings_folder();
    const auto tmpOp = settings.getChildFile ("tmp_op");
    if (! something_stands_at (tmpOp))
        tmpOp.createDirectory();
    if (is_real_folder (to_std_path (tmpOp)))
        return tmpOp;
    chowdsp::log ("Scratch folder {} is no real folder (a link or a file), left as it is; the import works in {}", tmpOp.getFullPathName(), settings.getFullPathName());
    return settings;
}

void remove_empty_scratch_parent()
{
    // rmdir removes only an empty folder, and never a link.
    ::rmdir (to_std_path (folders::settings_folder().getChildFile ("tmp_op")).c_str());
}

ImportFolder::~ImportFolder()
{
    if (folder != juce::File() && ! keep)
    {
        std::error_code error;
        fs::remove_all (to_std_path (folder), error);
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
    // Taken at once: a start of the program meanwhile sees the folder held and leaves it.
    lockFd = lock_folder (fs::path { pattern }, true);
    if (const auto marked = write_marker (fs::path { pattern }); marked.failed())
    {
        ::unlink ((fs::path { pattern } / import_folder_marker).c_str());
        ::rmdir (pattern.c_str());
        if (lockFd >= 0)
            ::close (lockFd);
        lockFd = -1;
        return juce::Result::fail ("no scratch folder in " + parent.getFullPathName() + ": " + marked.getErrorMessage());
    }
    folder = to_juce_file (fs::path { pattern });
    return juce::Result::ok();
}

std::error_code rename_entry (const juce::File& from, const juce::File& to)
{
    const auto result = std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8());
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

std::optional<juce::File> put_back_pack (const juce::File& setAside, const juce::File& parent)
{
    const auto name = setAside.getFileName();
    if (const auto check = check_pack_name (name); check.failed())
    {
        chowdsp::log ("Pack {} not put back: {}", setAside.getFullPathName(), check.getErrorMessage());
        return std::nullopt;
    }
    constexpr int most_numbers = 100;
    for (int number = 1; number <= most_numbers; ++number)
    {
        const auto place = parent.getChildFile (number == 1 ? name : name + "(" + juce::String (number) + ")");
        std::error_code error;
        if (rename_without_replacing (to_std_path (setAside), to_std_path (place), error))
        {
            if (number == 1)
                chowdsp::log ("Put back pack {} set aside by an import", place.getFullPathName());
            else
                chowdsp::log ("Put back pack {} set aside by an import as {}: a pack of its name is there", name, place.getFullPathName());
            return place;
        }
        if (error != std::errc::file_exists && error != std::errc::directory_not_empty)
        {
            chowdsp::log ("Pack {} not put back as {}: {}", setAside.getFullPathName(), place.getFullPathName(), error.message());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

PackPutBack pack_put_back (const juce::File& from, const juce::File& to)
{
    PackPutBack putBack { from, to, {} };
    std::error_code error;
    for (fs::directory_iterator it { to_std_path (to), error }, end; ! error && it != end; it.increment (error))
        putBack.names.push_back (juce::String::fromUTF8 (it->path().filename().c_str()));
    return putBack;
}

std::vector<PackPutBack> remove_import_leftovers()
{
    const auto root = to_std_path (folders::preset_root());
    const auto settings = to_std_path (folders::settings_folder());
    const auto removeScratch = [] (const fs::path& scratch) { remove_logged (scratch, "of an interrupted import"); };

    // A link in the place of the scratch folders' parent leads outside: nothing there is ours.
    if (const auto tmpOp = settings / "tmp_op"; is_link (tmpOp))
        chowdsp::log ("Left alone, a link: {}", tmpOp.string());
    else
        for_each_import_folder (tmpOp, import_scratch_prefix, removeScratch);
    // Where the imports work while "tmp_op" is no real folder.
    for_each_import_folder (settings, import_scratch_prefix, removeScratch);

    std::vector<PackPutBack> putBacks;
    for_each_import_folder (root, import_staging_prefix, [&root, &putBacks] (const fs::path& staging) { clear_staging_folder (staging, root, putBacks); });

    // A staging folder is no pack, so an image named after one whose folder is gone belongs to
    // no pack: a copy of the default image (what a rescan that took such a folder for a pack, a
    // person's folder without the marker included, gives it) goes; any other image stays.
    std::error_code error;
    const auto thumbnails = settings / "thumbnails";
    for (fs::directory_iterator it { thumbnails, error }, end; ! error && it != end; it.increment (error))
    {
        const auto stem = it->path().stem().string();
        if (it->path().extension() == ".png" && is_import_folder_name (stem, import_staging_prefix) && ! something_stands_at (root / stem)
            && ! is_link (it->path()) && same_bytes (it->path(), thumbnails / "_DEFAULT.png"))
            remove_logged (it->path(), "image of an interrupted import");
    }

    remove_atomic_leftovers (root);
    remove_atomic_leftovers (settings);
    return putBacks;
}
} // namespace vamba::presets
