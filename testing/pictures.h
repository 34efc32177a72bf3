#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::test
{
/** Writes what a component shows (its snapshot at scale 1), or an image, as "<name>.png" into the
    folder named by VAMBA_PICTURES_DIR, for a person to look at; without the variable it writes
    nothing. Never a check: the tests that call it check what they see themselves. */
inline void save_picture (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VAMBA_PICTURES_DIR", {});
    if (folder.isEmpty() || ! image.isValid())
        return;
    const juce::File target { juce::File (folder).getChildFile (name + ".png") };
    target.getParentDirectory().createDirectory();
    target.deleteFile();
    juce::FileOutputStream out { target };
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

inline void save_picture (juce::Component& component, const juce::String& name)
{
    save_picture (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}
} // namespace vamba::test
