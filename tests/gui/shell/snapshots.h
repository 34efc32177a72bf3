#pragma once

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::test
{
/** The folder VAMBA_SNAPSHOT_DIR names, created when missing; none when it is not set. Snapshots
    are pictures for looking at, not for comparing, so their tests skip without it. */
inline std::optional<juce::File> snapshot_folder()
{
    const auto* path = std::getenv ("VAMBA_SNAPSHOT_DIR");
    if (path == nullptr || *path == 0)
        return std::nullopt;
    juce::File folder { juce::File::getCurrentWorkingDirectory().getChildFile (path) };
    folder.createDirectory();
    return folder;
}

inline void write_png (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out { file };
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

/** A component as it looks at scale 1, written to `name` in the snapshot folder. */
inline void write_snapshot (juce::Component& component, const juce::File& folder, const juce::String& name)
{
    write_png (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), folder.getChildFile (name));
}
} // namespace vamba::test
