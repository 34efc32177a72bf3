#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "tests/presets/pack_test_browser.h"
#include "tests/presets/pack_test_images.h"
#include "tests/presets/pack_test_zip.h"
#include "tests/presets/preset_test_helpers.h"

namespace vamba::test
{
/** A fresh preset root and settings folder, a message manager and a stand-in browser: what every
    pack operation test starts from. */
struct PackTest : PresetFolders
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    PackBrowserStandIn browser;

    static juce::File thumbnails() { return settings().getChildFile ("thumbnails"); }

    static std::string text_of (const juce::File& file) { return file.loadFileAsString().toStdString(); }

    static juce::File write_text (const juce::File& file, const std::string& text) { return write_bytes (file, text); }

    /** A small valid PNG that `label_of` tells apart by its label. */
    static juce::File write_image (const juce::File& file, const std::string& label) { return write_bytes (file, labelled_png (label)); }

    /** The label of an image written by `write_image`; the whole text of any other file. */
    static std::string label_of (const juce::File& file) { return vamba::test::label_of (file); }

    /** The names directly in a folder (links not followed), sorted. */
    static std::vector<std::string> files_in (const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.push_back (f.getFileName().toStdString());
        std::sort (names.begin(), names.end());
        return names;
    }
};
} // namespace vamba::test
