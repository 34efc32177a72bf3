#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/folders.h"
#include "presets/pack_requests.h"
#include "presets/preset_database.h"

namespace vamba::test
{
/** Stands in for the preset browser around the pack operations: keeps every confirm-panel request,
    answers file choosers with what the test put in `choice`, rescans a database of its own and
    records the packs selected. A request without a confirm button runs at once, as the browser's
    panel does. */
struct PackBrowserStandIn
{
    std::vector<presets::PackRequest> requests;
    std::vector<presets::ChooserRequest> choosers;
    juce::Array<juce::File> choice;
    int rescans = 0;
    int panels_hidden = 0;
    std::vector<std::string> selected;
    presets::PresetDatabase database;

    presets::PackServices services()
    {
        presets::PackServices s;
        s.ask = [this] (presets::PackRequest request)
        {
            requests.push_back (request);
            if (! request.show_confirm && request.on_confirm)
                request.on_confirm ({ {}, [this] { ++panels_hidden; } });
        };
        s.choose = [this] (const presets::ChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onChosen)
        {
            choosers.push_back (request);
            onChosen (choice);
        };
        s.rescan = [this]
        {
            ++rescans;
            rescan_now();
        };
        s.database = &database;
        s.pack_selected = [this] (const presets::PresetDatabase::PackInfo& pack) { selected.emplace_back (pack.name); };
        return s;
    }

    void rescan_now() { database.load_from_directory (folders::preset_root()); }

    /** Presses confirm on the newest request, with this text in its text field. */
    void confirm (const juce::String& text = {})
    {
        ASSERT_FALSE (requests.empty());
        const auto request = requests.back();
        if (request.on_confirm)
            request.on_confirm ({ text, [this] { ++panels_hidden; } });
    }

    /** Presses cancel on the newest request. */
    void cancel()
    {
        ASSERT_FALSE (requests.empty());
        const auto request = requests.back();
        if (request.on_cancel)
            request.on_cancel();
    }

    const presets::PresetDatabase::PackInfo* pack (const std::string& name) const
    {
        for (const auto& p : database.packs)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};
} // namespace vamba::test
