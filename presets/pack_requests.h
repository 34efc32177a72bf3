#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/preset_database.h"

namespace vamba::presets
{
/** What the person typed when a pack question was confirmed, and a way to close the panel that
    asked (the export keeps its panel up while its folder chooser is open, so `hide_panel` may run
    much later: it must do nothing when the panel is gone by then). */
struct PackAnswer
{
    juce::String text;
    std::function<void()> hide_panel;
};

/** One question or notice for the browser's confirm panel. A request without the confirm button
    runs `on_confirm` at once, as the panel does for such requests. */
struct PackRequest
{
    juce::String title;
    juce::String text;
    bool show_text_input = false;
    bool show_cancel = true;
    bool show_confirm = true;
    /** Run once when the person presses confirm. Empty: confirm only closes. */
    std::function<void (const PackAnswer&)> on_confirm;
    /** Run once, after the panel has closed, when the person presses cancel. */
    std::function<void()> on_cancel;
};

/** What a file chooser is asked for: a title, where it starts (none: the chooser's default),
    wildcard patterns and juce::FileBrowserComponent flags. */
struct ChooserRequest
{
    juce::String title;
    juce::File start;
    juce::String patterns;
    int flags = 0;
};

/** Shows a chooser and later calls back, on the message thread, with the chosen files (none when
    it was cancelled). */
using ChooserSink = std::function<void (const ChooserRequest&, std::function<void (const juce::Array<juce::File>&)>)>;

/** Work that runs off the message thread and looks at `stop` between files: once it is set (the
    browser is closing), the work ends early, leaving nothing half-done behind. */
using StoppableWork = std::function<juce::Result (const std::atomic<bool>& stop)>;

/** What the pack operations need of the browser: the confirm panel (`ask`), a file chooser, the
    rescan of the shared database, and the go-to-pack signal. Operations keep a copy of these
    services in their callbacks. */
struct PackServices
{
    /** Shows a request in the confirm panel. May be called from inside another request's
        `on_confirm` (a refusal answers a typed name): the panel then shows the new request. */
    std::function<void (PackRequest)> ask;
    ChooserSink choose;
    std::function<void()> rescan;
    /** The rescan from a snapshot of the preset root read off the message thread
        (read_catalogue): only the records are built where it is called. Empty: `rescan` serves. */
    std::function<void (CatalogueSnapshot)> rescan_with;
    /** The shared database, read after a create's rescan to find the new pack. */
    PresetDatabase* database = nullptr;
    std::function<void (const PresetDatabase::PackInfo&)> pack_selected;
    /** Runs `work` on the browser's own worker thread with the browser's controls disabled
        meanwhile, then `done` with its result on the message thread (not at all when the browser
        is gone by then: closing it stops the work). Empty: the work runs at once, on the calling
        thread. */
    std::function<void (StoppableWork work, std::function<void (const juce::Result&)> done)> run_in_background;
};

/** Runs the work through `run_in_background`, or at once when the services have none. */
void run_pack_work (const PackServices& services, StoppableWork work, std::function<void (const juce::Result&)> done);

/** A notice: a title and a message; either button only closes the panel. */
PackRequest pack_notice (juce::String title, juce::String text);

/** The question before a file is replaced: "are you sure you want to overwrite "<name>"?", with
    cancel and confirm. */
PackRequest overwrite_question (const juce::String& fileName);

/** A chooser sink that shows the platform's own dialog, keeps it alive in `holder` until it
    answers (the next chooser replaces it), with `parent` as its parent component. The holder must
    outlive the chooser's answer. */
ChooserSink native_file_chooser (std::shared_ptr<juce::FileChooser>& holder, juce::Component* parent);
} // namespace vamba::presets
