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

ChooserSink native_file_chooser (std::shared_ptr<juce::FileChooser>& holder, juce::Component* parent)
{
    return [&holder, parent] (const ChooserRequest& request, std::function<void (const juce::Array<juce::File>&)> onChosen)
    {
        holder = std::make_shared<juce::FileChooser> (request.title, request.start, request.patterns, true, false, parent);
        holder->launchAsync (request.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser) { onChosen (chooser.getResults()); });
    };
}
} // namespace vamba::presets
