#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include "platform/folders.h"

namespace vamba::test
{
/** Empties the preset root and the settings folder, as a fresh install has them: the tests of one
    process share both. A rig builds it before its processor, which writes its factory content and
    settings when it starts. */
struct Fresh_Preset_Folders
{
    Fresh_Preset_Folders()
    {
        folders::preset_root().deleteRecursively();
        folders::settings_folder().deleteRecursively();
        folders::preset_root().createDirectory();
    }
};

/** Empties the preset root and the settings folder before each test, so every test starts from a
    fresh machine inside the test process's own home. */
struct PresetFolders : ::testing::Test
{
    void SetUp() override
    {
        Fresh_Preset_Folders {};
        settings().createDirectory();
    }

    static juce::File root() { return folders::preset_root(); }
    static juce::File settings() { return folders::settings_folder(); }

    /** A preset file with the header lines the writer produces and an empty state. */
    static juce::File write_preset (const juce::File& folder, const juce::String& fileName, const std::string& name, const std::string& plugin = "vamba", const std::string& id = "0123456789abcdef0123456789abcdef")
    {
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        const std::string text = "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"" + plugin + "\",\r\n    \"preset_id\": \"" + id
                                 + "\",\r\n    \"state\": {},\r\n    \"vendor\": \"User\",\r\n    \"version\": \"1.0.0\",\r\n    \"voice_pitch_state\": 0\r\n}";
        file.replaceWithData (text.data(), text.size());
        return file;
    }

    static std::vector<uint8_t> bytes_of (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }
};
} // namespace vamba::test
