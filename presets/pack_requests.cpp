/*
 * Builds the requests the pack operations show in the browser's confirm panel and runs their file
 * work. The work goes through the services' background runner when there is one, or else runs
 * inline. A chooser sink is built on the platform's own file dialog.
 */
#include "presets/pack_requests.h"

namespace vamba::presets
{
PackRequest pack_notice (juce::String title, juce::String text)
{
    PackRequest request;
    request.title = std::move (title);
    request.text = std::move (text);
    return request;
}

void run_pack_work (const PackServices& services, StoppableWork work, std::function<void (const juce::Result&)> done)
{
    if (services.run_in_background)
    {
        services.run_in_background (std::move (work), std::move (done));
        return;
    }
    // The stop flag is never set here, so with no background runner the work runs to its end on
    // the calling thread, and `done` runs before this returns.
    const std::atomic<bool> never { false };
    done (work (never));
}

PackRequest overwrite_question (const juce::String& fileName)
{
    PackRequest request;
    request.title = "are you sure you want to overwrite \"" + fileName + "\"?";
    return request;
}

ChooserSink native_file_chooser (std::shared_ptr<juce::FileChooser>& holder, juce::Component* parent)
{
    return [&holder, parent] (const ChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onChosen)
    {
        // The chooser is stored in the caller's holder, captured by reference, so it lives until
        // its asynchronous answer; the next request replaces it there.
        holder = std::make_shared<juce::FileChooser> (request.title, request.start, request.patterns, true, false, parent);
        holder->launchAsync (request.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser) { onChosen (chooser.getResults()); });
    };
}
} // namespace vamba::presets
