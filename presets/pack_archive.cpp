#include "presets/pack_archive.h"

#include "platform/log.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive_writer.h"

namespace vamba::presets
{
void export_pack (const PresetDatabase::PackInfo& pack, const PackServices& services)
{
    PackRequest request;
    request.title = "Export pack: " + archive_contents_of (pack).name;
    request.show_cancel = false;
    request.show_confirm = false;
    // A request without a confirm button runs this at once; the panel stays up, without buttons,
    // while the folder chooser is open.
    request.on_confirm = [services, contents = archive_contents_of (pack)] (const PackAnswer& answer)
    {
        ChooserRequest chooser;
        chooser.title = "Export Pack...";
        chooser.patterns = "*";
        chooser.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
        services.choose (chooser, [services, contents, hide = answer.hide_panel] (const juce::Array<juce::File>& chosen)
        {
            const auto finish = [services, contents, hide] (const juce::Result& wrote)
            {
                if (hide)
                    hide();
                if (wrote.failed())
                {
                    chowdsp::log ("Can't export pack {}: {}", contents.name, wrote.getErrorMessage());
                    services.ask (pack_notice ("Can't export pack: " + contents.name, wrote.getErrorMessage()));
                }
            };
            if (chosen.isEmpty() || ! chosen[0].isDirectory())
            {
                finish (juce::Result::ok());
                return;
            }

            // Reading and deflating thousands of presets takes seconds: off the message thread,
            // with the panel up meanwhile. The contents are copies, so a rescan changes nothing.
            auto work = [contents, folder = chosen[0]] { return write_pack_archive (contents, folder); };
            if (services.run_in_background)
                services.run_in_background (std::move (work), finish);
            else
                finish (work());
        });
    };
    services.ask (std::move (request));
}

void import_packs (const PackServices& services)
{
    ChooserRequest chooser;
    chooser.title = "Select the packs to import (*.zorvelo files).";
    chooser.patterns = "*.zorvelo";
    chooser.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems;

    services.choose (chooser, [services] (const juce::Array<juce::File>& chosen)
    {
        juce::StringArray refused, withoutImage;
        for (const auto& archive : chosen)
        {
            juce::String imageRefusal;
            if (const auto imported = import_pack_archive (archive, {}, &imageRefusal); imported.failed())
            {
                chowdsp::log ("Can't import pack archive {}: {}", archive.getFullPathName(), imported.getErrorMessage());
                refused.add (archive.getFileName() + ": " + imported.getErrorMessage());
            }
            else if (imageRefusal.isNotEmpty())
            {
                withoutImage.add (chosen.size() == 1 ? imageRefusal : archive.getFileName() + ": " + imageRefusal);
            }
        }
        services.rescan();
        if (refused.size() == 1)
            services.ask (pack_notice ("Can't import pack", refused[0]));
        else if (refused.size() > 1)
            services.ask (pack_notice ("Can't import " + juce::String (refused.size()) + " packs", refused.joinIntoString ("\n")));
        else if (! withoutImage.isEmpty())
            services.ask (pack_notice ("Pack imported without its image", withoutImage.joinIntoString ("\n")));
    });
}
} // namespace vamba::presets
