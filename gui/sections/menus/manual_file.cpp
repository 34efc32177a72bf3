/*
 * Walks up from the executable's folder, checking it and its two parents in turn, and returns the
 * first README.md found, else an empty juce::File.
 */
#include "gui/sections/menus/manual_file.h"

namespace vamba::gui
{
juce::File manual_file()
{
    constexpr int folders_to_look_in = 3;
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    for (int i = 0; i < folders_to_look_in; ++i, folder = folder.getParentDirectory())
        if (const auto readme = folder.getChildFile ("README.md"); readme.existsAsFile())
            return readme;
    return {};
}
} // namespace vamba::gui
