/*
 * Reads a folder with opendir and readdir and sorts each listed name into the entries, the unknown
 * list or a log line. Every kept name goes through child_inside, so each returned File sits
 * directly in the folder asked for. stat follows links to decide the kind; when stat fails,
 * unknown_kind_reason looks again with lstat to tell a vanished entry from a broken link or a
 * refusal. list_folder drops the unknown and failure parts.
 */
#include "presets/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <memory>
#include <string>

#include "core/utf8.h"
#include "platform/file_errors.h"
#include "platform/log.h"
#include "presets/file_system.h"

namespace vamba::presets
{
namespace
{
    /** Bytes outside printable ASCII as \xNN: the log stays valid UTF-8 and shows the real name. */
    std::string printable (std::string_view raw)
    {
        std::string text;
        for (const auto c : raw)
        {
            const auto byte = static_cast<unsigned char> (c);
            // The backslash is escaped too, so "\x5c" in the log is always a real backslash and
            // never mistaken for an escape. A byte 0xc3 shows as "\xc3".
            if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            {
                text += c;
            }
            else
            {
                // "\xNN" plus its terminating NUL needs five bytes, so eight is enough.
                char escaped[8];
                std::snprintf (escaped, sizeof (escaped), "\\x%02x", byte);
                text += escaped;
            }
        }
        return text;
    }


    struct DirCloser
    {
        // Used as the unique_ptr deleter, so the DIR is closed on every way out of read_folder.
        void operator() (DIR* dir) const { ::closedir (dir); }
    };
} // namespace

std::optional<juce::File> child_inside (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || name.containsChar (0))
        return std::nullopt;

    // Trailing slashes are trimmed first: the root "/" becomes "" and gives "/name"; "/a/" gives
    // "/a/name".
    const juce::File child { folder.getFullPathName().trimCharactersAtEnd ("/") + "/" + name };
    // A round trip: any name that JUCE would turn into another parent or another file name is
    // refused.
    if (child.getParentDirectory() != folder || child.getFileName() != name)
        return std::nullopt;
    return child;
}

namespace
{
    /** Why a listed entry's kind is unknown; nothing when it is simply gone (removed between the
        listing and the look at it). */
    std::optional<juce::String> unknown_kind_reason (const std::string& path, int statError, EntryKind kind)
    {
        struct stat link {};
        if (::lstat (path.c_str(), &link) != 0)
        {
            // Saved before reason_for runs, since that call could change errno.
            const auto error = errno;
            if (error == ENOENT)
                return std::nullopt;
            return file_errors::reason_for (error);
        }
        // A link whose own entry exists but whose target does not answer is reported in plain
        // words; any other case uses stat's own error, such as permission denied.
        if (S_ISLNK (link.st_mode) && (statError == ENOENT || statError == ENOTDIR))
            return juce::String (kind == EntryKind::folders ? "the linked folder is missing" : "the linked file is missing");
        return file_errors::reason_for (statError);
    }

    juce::String link_target (const std::string& path)
    {
        std::error_code error;
        const auto target = std::filesystem::read_symlink (path, error);
        // When the path is no link, read_symlink fails and the log line simply gets no suffix.
        return error ? juce::String() : juce::String (" (a link to " + target.string() + ")");
    }
} // namespace

FolderListing read_folder (const juce::File& folder, EntryKind kind, const std::function<bool (std::string_view)>& wanted)
{
    FolderListing listing;
    const auto folderPath = folder.getFullPathName().toStdString();
    const std::unique_ptr<DIR, DirCloser> dir { ::opendir (folderPath.c_str()) };
    if (dir == nullptr)
    {
        const auto error = errno;
        // ENOENT while the folder's own entry is a link means the link points nowhere.
        const auto dangling = error == ENOENT && is_link (folder);
        listing.failure = dangling ? juce::String ("the linked folder is missing") : file_errors::reason_for (error);
        return listing;
    }

    for (;;)
    {
        // readdir answers null both at the end and on a failure; only the error number tells.
        errno = 0;
        const auto* entry = ::readdir (dir.get());
        if (entry == nullptr)
        {
            if (const auto error = errno; error != 0)
                listing.failure = file_errors::reason_for (error);
            break;
        }

        const std::string raw = entry->d_name;
        // The wanted filter runs before the UTF-8 and path checks, so names nobody asked for are
        // never logged.
        if (raw == "." || raw == ".." || (wanted && ! wanted (raw)))
            continue;

        const auto path = folderPath + "/" + raw;
        // JUCE keeps paths as UTF-8 text and decodes them character by character: a name that is
        // not strict UTF-8 would come out as another path.
        if (! utf8::isValidUTF8 (raw))
        {
            chowdsp::log ("Skipped a name that is not valid UTF-8: {}", printable (path));
            continue;
        }

        const auto child = child_inside (folder, juce::String::fromUTF8 (raw.data(), (int) raw.size()));
        if (! child.has_value())
        {
            chowdsp::log ("Skipped a name that leads outside its folder: {}", printable (path));
            continue;
        }

        struct stat info {};
        // stat follows links, so a link to a folder counts as a folder, which is what EntryKind
        // asks for.
        if (::stat (path.c_str(), &info) != 0)
        {
            // errno is passed on before any other call can change it.
            if (const auto reason = unknown_kind_reason (path, errno, kind))
            {
                chowdsp::log ("Can't tell what this is: {}{}: {}", printable (path), link_target (path), *reason);
                listing.unknown.push_back ({ *child, *reason });
            }
            // An entry that vanished since readdir is dropped without a log line.
            continue;
        }
        if (! (S_ISDIR (info.st_mode) || S_ISREG (info.st_mode)))
        {
            chowdsp::log ("Skipped what is neither a folder nor a regular file: {}", printable (path));
            continue;
        }
        // At this point the entry is a folder or a regular file, so "not a folder" means a regular
        // file.
        if (S_ISDIR (info.st_mode) == (kind == EntryKind::folders))
            listing.entries.push_back (*child);
    }
    return listing;
}

std::vector<juce::File> list_folder (const juce::File& folder, EntryKind kind, const std::function<bool (std::string_view)>& wanted)
{
    // The failure and unknown parts are thrown away here.
    return read_folder (folder, kind, wanted).entries;
}

bool ends_with_ignoring_case (std::string_view rawName, std::string_view lowerCaseEnding)
{
    // An ending longer than the name never matches, so "x" does not end in ".orvelo".
    if (rawName.size() < lowerCaseEnding.size())
        return false;
    const auto tail = rawName.substr (rawName.size() - lowerCaseEnding.size());
    // "Song.ORVELO" matches: each tail byte is lowered before comparing. The ending itself is not
    // lowered, so an ending with capitals can never match.
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower (static_cast<unsigned char> (tail[i])) != lowerCaseEnding[i])
            return false;
    return true;
}

bool has_preset_extension (std::string_view rawName) { return ends_with_ignoring_case (rawName, ".orvelo"); }
} // namespace vamba::presets
