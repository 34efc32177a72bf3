#include "presets/pack_operations.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"
#include "presets/pack_contents.h"
#include "presets/pack_images.h"

namespace vamba::presets
{
namespace
{
    /** A rename in one step: it either happens whole or not at all, and never copies. */
    juce::Result move_entry (const juce::File& from, const juce::File& to)
    {
        std::error_code error;
        std::filesystem::rename (to_std_path (from), to_std_path (to), error);
        if (error)
            return juce::Result::fail (from.getFileName() + " can't be moved: " + juce::String (error.message()));
        return juce::Result::ok();
    }

    /** The folder a new pack of this name takes; refused for a refused name, and when anything
        stands there already (so nothing of another pack is ever merged or replaced). */
    juce::Result free_pack_folder (const juce::String& name, juce::File& folder)
    {
        if (const auto check = check_pack_name (name); check.failed())
            return check;
        const auto found = pack_folder_for_name (name);
        if (! found.has_value())
            return juce::Result::fail ("\"" + name + "\" can't name a pack folder");
        if (something_stands_at (*found))
            return juce::Result::fail ("a pack named \"" + name + "\" already exists");
        folder = *found;
        return juce::Result::ok();
    }

    constexpr const char* linked_pack_reason = "it is a link to a folder elsewhere; the program removes no link";

    juce::Result not_a_pack (const PackPlace& pack)
    {
        return juce::Result::fail ("\"" + pack.name + "\" is not a pack folder");
    }

    /** The pack's image when it is a file of the thumbnails folder, the only place operations
        move or remove images. */
    std::optional<juce::File> image_in_thumbnails (const PackPlace& pack)
    {
        if (pack.image.getParentDirectory() != pack_thumbnails_folder() || ! pack.image.existsAsFile())
            return std::nullopt;
        return pack.image;
    }

    /** Runs the work of a confirmed question: on success the rescan, on failure a notice. */
    void finish (const PackServices& services, const juce::Result& result, const juce::String& failureTitle)
    {
        if (result.failed())
        {
            chowdsp::log ("{}: {}", failureTitle, result.getErrorMessage());
            services.ask (pack_notice (failureTitle, result.getErrorMessage()));
            return;
        }
        services.rescan();
    }

    /** The delete question: everything in the folder goes, so what the browser does not list
        (other files, subfolders, presets it can't read) is counted and the first few named. */
    juce::String delete_question (const PackContents& contents)
    {
        const juce::String question = "are you sure you want to delete this pack?";
        if (contents.other_files == 0 && contents.unreadable_folders == 0)
            return question;

        constexpr int namesShown = 3;
        auto text = question + " It also holds " + contents_in_words (contents, false);
        if (contents.other_names.isEmpty())
            return text;
        juce::StringArray shown { contents.other_names };
        shown.removeRange (namesShown, shown.size());
        if (contents.other_names.size() > namesShown)
            shown.add ("...");
        return text + ": " + shown.joinIntoString (", ");
    }

    void select_pack_named (const PackServices& services, const juce::String& name)
    {
        if (services.database == nullptr || ! services.pack_selected)
            return;
        const auto wanted = name.toStdString();
        for (auto& pack : services.database->packs)
        {
            if (pack.name == wanted)
            {
                pack.user_pack = true;
                services.pack_selected (pack);
                return;
            }
        }
    }
} // namespace

void create_pack (const PackServices& services)
{
    PackRequest request;
    request.title = "Create new pack, enter name";
    request.show_text_input = true;
    request.on_confirm = [services] (const PackAnswer& answer)
    {
        const auto result = create_pack_named (answer.text);
        finish (services, result, "Can't create pack: " + answer.text);
        if (result.wasOk())
            select_pack_named (services, answer.text);
    };
    services.ask (std::move (request));
}

void rename_pack (const PresetDatabase::PackInfo& pack, const PackServices& services)
{
    PackRequest request;
    request.title = "Rename pack " + place_of (pack).name + " to";
    request.show_text_input = true;
    request.on_confirm = [services, place = place_of (pack)] (const PackAnswer& answer)
    {
        const auto result = rename_pack_to (place, answer.text);
        // The metadata is keyed by full paths: the pack's flag and its presets' colour tags move
        // with the folder, before the rescan reads them.
        if (result.wasOk() && services.database != nullptr)
            if (const auto to = pack_folder_for_name (answer.text))
                services.database->carry_metadata (place.folder, *to);
        finish (services, result, "Can't rename pack " + place.name + " to " + answer.text);
    };
    services.ask (std::move (request));
}

void choose_pack_image (const PresetDatabase::PackInfo& pack, const PackServices& services)
{
    ChooserRequest chooser;
    chooser.title = "Select a png or jpeg image.";
    chooser.start = stock_images_folder();
    chooser.patterns = "*.png;*.jpeg;*.jpg";
    chooser.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    services.choose (chooser, [services, place = place_of (pack)] (const juce::Array<juce::File>& chosen)
    {
        if (chosen.isEmpty() || ! chosen[0].exists() || chosen[0].isDirectory())
            return;
        const auto image = chosen[0];
        const auto title = "Change image of pack " + place.name;
        if (image.getSize() > pack_image_max_bytes)
        {
            services.ask (pack_notice (title, image.getFileName() + " is too big..."));
            return;
        }
        // Anyone's file: refused before the question when it is no image the browser can show.
        if (const auto checked = check_pack_image_file (image, pack_image_max_bytes); checked.failed())
        {
            chowdsp::log ("Pack image {} refused: {}", image.getFullPathName(), checked.getErrorMessage());
            services.ask (pack_notice (title, checked.getErrorMessage()));
            return;
        }

        PackRequest request;
        request.title = title;
        request.text = image.getFileName();
        request.on_confirm = [services, place, image] (const PackAnswer&)
        { finish (services, set_pack_image (place, image), "Can't change image of pack " + place.name); };
        services.ask (std::move (request));
    });
}

void delete_pack (const PresetDatabase::PackInfo& pack, const PackServices& services)
{
    const auto place = place_of (pack);
    if (is_factory_pack_name (place.name))
    {
        services.ask (pack_notice ("Can't delete factory pack: " + place.name, {}));
        return;
    }

    // Removing the link would leave its folder's files where they are while the question said
    // they go; a link is for the person to remove.
    if (is_link (place.folder))
    {
        services.ask (pack_notice ("Can't delete pack: " + place.name, linked_pack_reason));
        return;
    }

    PackRequest request;
    request.title = "Delete pack: " + place.name;
    auto presets = listed_preset_names (pack);
    auto asked = contents_of_pack_folder (place.folder, presets);
    request.text = delete_question (asked);
    // The question describes the folder as it is now: only the folder as it was counted goes.
    request.on_confirm = [services, place, presets = std::move (presets), asked = std::move (asked)] (const PackAnswer&)
    { finish (services, delete_pack_files (place, presets, asked), "Can't delete pack: " + place.name); };
    services.ask (std::move (request));
}

juce::Result create_pack_named (const juce::String& name)
{
    juce::File folder;
    if (const auto free = free_pack_folder (name, folder); free.failed())
        return free;
    if (const auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("the pack folder can't be created: " + created.getErrorMessage());

    // A pack without an image still works: the rescan gives it the default one.
    if (const auto stock = next_stock_image())
        if (const auto copied = copy_pack_image (*stock, name, pack_image_max_bytes); copied.failed())
            chowdsp::log ("Stock image not given to pack {}: {}", name, copied.getErrorMessage());
    return juce::Result::ok();
}

juce::Result rename_pack_to (const PackPlace& pack, const juce::String& newName)
{
    const auto from = existing_pack_folder (pack);
    if (! from.has_value())
        return not_a_pack (pack);
    if (newName == pack.name)
        return juce::Result::ok();
    juce::File to;
    if (const auto free = free_pack_folder (newName, to); free.failed())
        return free;

    chowdsp::log ("Renaming pack {}, to {}", pack.name, newName);
    if (const auto moved = move_entry (*from, to); moved.failed())
        return moved;

    // The folder has moved; an image left behind only means the default image until re-imaged.
    if (const auto image = image_in_thumbnails (pack))
    {
        const auto target = *child_inside (pack_thumbnails_folder(), newName + image->getFileExtension());
        remove_pack_images (newName);
        if (const auto moved = move_entry (*image, target); moved.failed())
            chowdsp::log ("Image of pack {} not renamed: {}", newName, moved.getErrorMessage());
    }
    return juce::Result::ok();
}

juce::Result set_pack_image (const PackPlace& pack, const juce::File& image)
{
    if (! existing_pack_folder (pack).has_value())
        return not_a_pack (pack);
    if (image == pack.image)
        return juce::Result::ok();
    return copy_pack_image (image, pack.name, pack_image_max_bytes);
}

juce::Result delete_pack_files (const PackPlace& pack, const PresetNames& presets, const std::optional<PackContents>& asked)
{
    const auto folder = existing_pack_folder (pack);
    if (! folder.has_value() || is_factory_pack_name (pack.name))
        return not_a_pack (pack);
    if (is_link (*folder))
        return juce::Result::fail (linked_pack_reason);

    // Counted again just before it goes: a file added, removed or rewritten anywhere below the
    // folder since the question would go unseen; the log says what the folder held at the end.
    const auto held = contents_of_pack_folder (*folder, presets);
    if (asked.has_value() && held.entries != asked->entries)
        return juce::Result::fail ("it changed since the question was asked: " + folder->getFullPathName());
    std::error_code error;
    std::filesystem::remove_all (to_std_path (*folder), error);
    if (error)
        return juce::Result::fail ("the pack folder can't be removed: " + juce::String (error.message()));
    chowdsp::log ("Deleted pack {}: {}", folder->getFullPathName(), contents_in_words (held, true));
    remove_pack_images (pack.name);
    return juce::Result::ok();
}
} // namespace vamba::presets
