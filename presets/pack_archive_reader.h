#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include <juce_core/juce_core.h>

#include "core/file_limits.h"
#include "presets/import_folders.h"
#include "presets/pack_images.h"

namespace vamba::presets
{
/** How much of an archive an import takes at most. An archive beyond any of these is refused
    whole: it is no pack this program wrote, and reading it could fill the disk or the memory. */
struct PackArchiveLimits
{
    int64_t archive_bytes = 256 << 20;
    int entries = 4096;
    int64_t preset_bytes = file_limits::preset_bytes;
    int64_t image_bytes = pack_image_max_bytes;
    int64_t total_bytes = 256 << 20;
};

/** Installs the archive as the pack named by its file name (the text before the last dot): its
    top-level "*.orvelo" entries become the pack's presets, the image named after the pack its
    image. Everything is extracted first into a fresh scratch folder of the settings folder (see
    import_scratch_parent), entry by entry within the limits, and checked (at least one preset whose
    header reads); only then is the existing pack of that name replaced, in place once the new one
    is whole beside it (copied there where the preset root lies on another file system than the
    settings folder). A refused or damaged archive changes nothing and answers a failure whose
    message says why. Entries in subfolders, folders and other files are left out; an entry that
    names a path outside the archive's top level, or a link, refuses the archive, and so does an
    archive whose presets all lie in one folder (zipped with the folder around them), naming it.

    The pack image is anyone's file too: when it is no PNG or JPEG the browser can show (damaged,
    cut short, larger than 4096 pixels on a side or 16 million in all) the pack is installed without
    it, and `imageRefusal`, when given, receives the person's message ("Can't use image: ..."). */
struct PackImportControl
{
    /** Whether a pack of the archive's name may be replaced (the person was asked). When false,
        an import finding one refuses and changes nothing. */
    bool replace_existing = true;
    /** Looked at between files: once set, the import ends, changing nothing. */
    const std::atomic<bool>* stop = nullptr;
    /** When given, receives the replaced pack's put-back when the new pack could not take its
        place and the old one went back under another name (a pack of its name appeared
        meanwhile): its metadata is to follow it, on the message thread. */
    std::optional<PackPutBack>* put_back = nullptr;
};

juce::Result import_pack_archive (const juce::File& archive, const PackArchiveLimits& limits = {}, juce::String* imageRefusal = nullptr, const PackImportControl& control = {});

/** What import_pack_archive checks before it writes anything: the name, and the archive's listing
    within the limits. Cheap (the entries are not read), so it can answer before the person is
    asked anything about the archive. */
juce::Result check_pack_archive (const juce::File& archive, const PackArchiveLimits& limits = {});
} // namespace vamba::presets
