#include <chrono>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "instrument/processor.h"
#include "platform/log.h"

namespace vamba
{
// The processor sits below the editor: its editor is made here, on the editor's side.
juce::AudioProcessorEditor* Vamba::createEditor()
{
    const auto start = std::chrono::steady_clock::now();
    auto* editor = new gui::Rescaled_Editor<gui::Vamba_Editor> (*this);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    chowdsp::log ("Created editor in {:.3f} milliseconds", elapsed.count());
    return editor;
}
} // namespace vamba
