#include "presets/pack_archive.h"

#include <memory>
#include <optional>

#include "platform/folders.h"
#include "platform/log.h"
#include "presets/file_system.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive_writer.h"
#include "presets/pack_contents.h"
#include "presets/pack_names.h"

namespace vamba::presets
{
namespace
{
    /** Writes the archive on the browser's worker, then closes the export's panel and reports a
        failure. */
    void write_archive (const PackServices& services, const PackArchiveContents& contents, const juce::File& folder, std::function<void()> hidePanel)
    {
        auto work = [contents, folder] (const std::atomic<bool>& stop) { return write_pack_archive (contents, folder, &stop); };
        run_pack_work (services, std::move (work), [services, name = contents.name, hidePanel] (const juce::Result& wrote) {
            if (hidePanel)
                hidePanel();
            if (wrote.failed())
            {
                chowdsp::log ("Can't export pack {}: {}", name, wrote.getErrorMessage());
                services.ask (pack_notice ("Can't export pack: " + name, wrote.getErrorMessage()));
            }
        });
    }

    /** The "Export pack: <name>" panel, without buttons: it stays up while `then` runs (which gets
        the way to close it). */
    void show_export_panel (const PackServices& services, const juce::String& name, std::function<void (std::function<void()> hidePanel)> then)
    {
        PackRequest request;
        request.title = "Export pack: " + name;
        request.show_cancel = false;
        request.show_confirm = false;
        // A request without a confirm button runs this at once.
        request.on_confirm = [then = std::move (then)] (const PackAnswer& answer) { then (answer.hide_panel); };
        services.ask (std::move (request));
    }

    /** The archives of one import, taken one after the other: each waits for its question (when a
        pack of its name exists) and for its work on the browser's worker before the next. */
    struct ImportRun
    {
        PackServices services;
        juce::Array<juce::File> archives;
        int next = 0;
        juce::StringArray refused, withoutImage;
    };

    void import_next (const std::shared_ptr<ImportRun>& run);

    /** The rescan after the imports: reading thousands of new presets' headers would hold up the
        message thread, so the preset root is read on the browser's worker and only the records are
        built on the message thread. Then `then`. */
    void rescan_then (const PackServices& services, std::function<void()> then)
    {
        if (! services.rescan_with)
        {
            services.rescan();
            then();
            return;
        }
        auto snapshot = std::make_shared<CatalogueSnapshot>();
        auto read = [snapshot] (const std::atomic<bool>&) {
            *snapshot = read_catalogue (folders::preset_root());
            return juce::Result::ok();
        };
        run_pack_work (services, std::move (read), [services, snapshot, then] (const juce::Result& readOk) {
            // Refused (another operation runs on the worker): read here instead.
            if (readOk.failed())
                services.rescan();
            else
                services.rescan_with (std::move (*snapshot));
            then();
        });
    }

    void refuse_archive (ImportRun& run, const juce::File& archive, const juce::String& why)
    {
        chowdsp::log ("Can't import pack archive {}: {}", archive.getFullPathName(), why);
        run.refused.add (archive.getFileName() + ": " + why);
    }

    void import_archive (const std::shared_ptr<ImportRun>& run, const juce::File& archive, bool replaceExisting)
    {
        auto imageRefusal = std::make_shared<juce::String>();
        auto putBack = std::make_shared<std::optional<PackPutBack>>();
        auto work = [archive, replaceExisting, imageRefusal, putBack] (const std::atomic<bool>& stop) {
            return import_pack_archive (archive, {}, imageRefusal.get(), { replaceExisting, &stop, putBack.get() });
        };
        run_pack_work (run->services, std::move (work), [run, archive, imageRefusal, putBack] (const juce::Result& imported) {
            // The replaced pack went back under another name: its colour tags follow it before the
            // rescan drops the entries of its old paths.
            if (putBack->has_value() && run->services.database != nullptr)
                run->services.database->carry_pack_metadata ((*putBack)->from, (*putBack)->to, (*putBack)->names);
            if (imported.failed())
                refuse_archive (*run, archive, imported.getErrorMessage());
            else if (imageRefusal->isNotEmpty())
                run->withoutImage.add (run->archives.size() == 1 ? *imageRefusal : archive.getFileName() + ": " + *imageRefusal);
            import_next (run);
        });
    }

    /** "Replace its 2 presets?", "Replace its 1 preset and 3 other files?", ... */
    juce::String replace_question (const PackContents& contents)
    {
        return "Replace its " + contents_in_words (contents, true) + "?";
    }

    void import_next (const std::shared_ptr<ImportRun>& run)
    {
        if (run->next >= run->archives.size())
        {
            rescan_then (run->services, [run] {
                if (run->refused.size() == 1)
                    run->services.ask (pack_notice ("Can't import pack", run->refused[0]));
                else if (run->refused.size() > 1)
                    run->services.ask (pack_notice ("Can't import " + juce::String (run->refused.size()) + " packs", run->refused.joinIntoString ("\n")));
                else if (! run->withoutImage.isEmpty())
                    run->services.ask (pack_notice ("Pack imported without its image", run->withoutImage.joinIntoString ("\n")));
            });
            return;
        }

        const auto archive = run->archives[run->next++];
        const auto packName = archive.getFileName().upToLastOccurrenceOf (".", false, false);

        // Looked at on the worker too (the listing of a large archive or pack takes a while): an
        // archive that would be refused anyway is refused before anything is asked, and a pack of
        // its name is counted for the question.
        auto found = std::make_shared<std::optional<PackContents>>(); // the pack of that name, if any
        auto look = [archive, packName, found] (const std::atomic<bool>&) {
            if (const auto checked = check_pack_archive (archive); checked.failed())
                return checked;
            if (const auto folder = pack_folder_for_name (packName); folder.has_value() && something_stands_at (*folder))
                *found = contents_of_pack_folder (*folder, preset_names_in (*folder));
            return juce::Result::ok();
        };
        run_pack_work (run->services, std::move (look), [run, archive, packName, found] (const juce::Result& checked) {
            if (checked.failed())
            {
                refuse_archive (*run, archive, checked.getErrorMessage());
                import_next (run);
                return;
            }
            if (! found->has_value())
            {
                import_archive (run, archive, false);
                return;
            }

            // The person's pack of that name goes only when they say so.
            PackRequest question;
            question.title = "A pack named \"" + packName + "\" already exists.";
            // The whole folder goes: the question counts everything in it.
            question.text = replace_question (**found);
            question.on_confirm = [run, archive] (const PackAnswer&) { import_archive (run, archive, true); };
            question.on_cancel = [run, archive] {
                chowdsp::log ("Import of pack archive {} cancelled: the pack exists", archive.getFullPathName());
                import_next (run);
            };
            run->services.ask (std::move (question));
        });
    }
} // namespace

void export_pack (const PresetDatabase::PackInfo& pack, const PackServices& services)
{
    const auto contents = archive_contents_of (pack);
    // The panel stays up, without buttons, while the folder chooser is open.
    show_export_panel (services, contents.name, [services, contents] (std::function<void()> hidePanel) {
        ChooserRequest chooser;
        chooser.title = "Export Pack...";
        chooser.patterns = "*";
        chooser.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        services.choose (chooser, [services, contents, hidePanel] (const juce::Array<juce::File>& chosen) {
            if (chosen.isEmpty() || ! chosen[0].isDirectory())
            {
                if (hidePanel)
                    hidePanel();
                return;
            }

            // An archive of that name in the folder is replaced only when the person says so; the
            // question takes the panel's place, and the panel comes back for the writing.
            const auto folder = chosen[0];
            const auto target = folder.getChildFile (contents.name + pack_archive_extension);
            if (something_stands_at (target))
            {
                auto question = overwrite_question (target.getFileName());
                question.on_confirm = [services, contents, folder] (const PackAnswer&) {
                    show_export_panel (services, contents.name, [services, contents, folder] (std::function<void()> hide) {
                        write_archive (services, contents, folder, std::move (hide));
                    });
                };
                services.ask (std::move (question));
                return;
            }
            // Reading and deflating thousands of presets takes seconds: off the message thread,
            // with the panel up meanwhile. The contents are copies, so a rescan changes nothing.
            write_archive (services, contents, folder, hidePanel);
        });
    });
}

void import_packs (const PackServices& services)
{
    ChooserRequest chooser;
    chooser.title = "Select the packs to import (*.zorvelo files).";
    chooser.patterns = "*.zorvelo";
    chooser.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems;

    services.choose (chooser, [services] (const juce::Array<juce::File>& chosen) {
        auto run = std::make_shared<ImportRun>();
        run->services = services;
        run->archives = chosen;
        import_next (run);
    });
}
} // namespace vamba::presets
