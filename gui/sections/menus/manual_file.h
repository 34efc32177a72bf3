#pragma once

#include <juce_core/juce_core.h>

namespace vamba::gui
{
/** The README that ships with the program: "README.md" beside the executable, or in the folder
    above it or the one above that (where a build from the source tree leaves it). A file that does
    not exist when none is found. */
juce::File manual_file();
} // namespace vamba::gui
