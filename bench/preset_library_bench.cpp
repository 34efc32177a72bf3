#include <benchmark/benchmark.h>

#include <string>

#include "core/json_utils.h"
#include "platform/folders.h"
#include "presets/preset_database.h"
#include "testing/isolated_home.h"

namespace
{
// The rescan writes below HOME and the XDG folders: keep it out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench" };

/** The metadata file of a catalogue of `entries` presets, as the program writes it (UTF-16). */
juce::MemoryBlock metadata_file_bytes (int entries)
{
    auto document = nlohmann::json::object();
    for (int i = 0; i < entries; ++i)
        document["/home/someone/.local/share/ORVELO Audio/presets/Vamba/Pack " + std::to_string (i % 200) + "/Preset " + std::to_string (i) + ".orvelo"] = { { "colour_tag", "grey" } };

    juce::MemoryBlock bytes;
    chowdsp::JSONUtils::toMemoryBlock (document, bytes);
    return bytes;
}

/** A preset-sized document whose "state" holds `count` members that are empty objects. */
std::string empty_objects (int count)
{
    std::string text = "{\"name\": \"x\", \"state\": {";
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\":{}";
    return text + "}}";
}

void BM_ParseMetadataFile (benchmark::State& state)
{
    const auto bytes = metadata_file_bytes ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (chowdsp::JSONUtils::fromBytes (bytes.getData(), bytes.getSize()));
    state.SetLabel (juce::String (bytes.getSize() / 1024).toStdString() + " kB");
}
BENCHMARK (BM_ParseMetadataFile)->Arg (10000)->Arg (20000)->Arg (40000)->Unit (benchmark::kMillisecond);

void BM_ParseEmptyObjects (benchmark::State& state)
{
    const auto text = empty_objects ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (chowdsp::JSONUtils::parse (text));
    state.SetLabel (juce::String (text.size() / 1024).toStdString() + " kB");
}
BENCHMARK (BM_ParseEmptyObjects)->Arg (60000)->Unit (benchmark::kMillisecond);

/** A rescan of a root with `packs` pack folders, each with an image of its own. */
void BM_RescanManyPacks (benchmark::State& state)
{
    const auto root = vamba::folders::preset_root();
    const auto thumbnails = vamba::folders::settings_folder().getChildFile ("thumbnails");
    root.deleteRecursively();
    thumbnails.deleteRecursively();
    root.createDirectory();
    thumbnails.createDirectory();
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        const auto name = "Pack " + juce::String (i);
        root.getChildFile (name).createDirectory();
        thumbnails.getChildFile (name + ".png").replaceWithText ("png");
    }

    vamba::presets::PresetDatabase database;
    for (auto _ : state)
        database.load_from_directory (root);
}
BENCHMARK (BM_RescanManyPacks)->Arg (4000)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
