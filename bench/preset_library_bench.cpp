/*
 * Times the preset library's slow paths: parsing a large metadata file and a document of many
 * empty objects, rescanning a root of thousands of pack folders, building the processor with one
 * unusual file placed where it reads presets and settings, and the save that follows setting one
 * colour tag. Each benchmark that uses folders deletes and rebuilds its own layout under the
 * isolated home before timing, so what an earlier one left behind is gone. The start-up cases must
 * be laid out before the processor is built, because they are meant to be met during that build.
 */
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/json_utils.h"
#include "instrument/processor.h"
#include "platform/folders.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "testing/isolated_home.h"

namespace
{
// The rescan writes below HOME and the XDG folders: keep it out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench" };

/** The metadata file of a catalogue of `entries` presets, as the program writes it (UTF-16). */
juce::MemoryBlock metadata_file_bytes (int entries)
{
    auto document = nlohmann::json::object();
    // Keys spread over 200 pack folders, for example entry 437 becomes "Pack 37/Preset
    // 437.orvelo", and each maps to a one-member object holding a colour tag.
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
    // For a count of 3 this yields {"name": "x", "state": {"k0":{},"k1":{},"k2":{}}}. The comma is
    // left off the first member so the JSON stays valid.
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\":{}";
    return text + "}}";
}

void BM_ParseMetadataFile (benchmark::State& state)
{
    const auto bytes = metadata_file_bytes ((int) state.range (0));
    // The bytes are built once outside the loop, so only the parse is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize (chowdsp::JSONUtils::fromBytes (bytes.getData(), bytes.getSize()));
    // The label is the input size in whole kilobytes, rounded down by the integer division.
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
    // Each pack folder is left empty but gets a thumbnail file of the same name, so the scan meets
    // `packs` folders that each have an image.
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        const auto name = "Pack " + juce::String (i);
        root.getChildFile (name).createDirectory();
        thumbnails.getChildFile (name + ".png").replaceWithText ("png");
    }

    vamba::presets::PresetDatabase database;
    // The same database is reloaded on every iteration, so each run after the first replaces what
    // it already held.
    for (auto _ : state)
        database.load_from_directory (root);
}
BENCHMARK (BM_RescanManyPacks)->Arg (4000)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

namespace
{
/** What stands in the preset folders when the processor is built. */
enum class StartUpCase
{
    normal,
    initialPresetFifo,
    initialPresetLinkToZero,
    metadataFifo,
    metadataLinkToRandom,
    defaultPresetFifo,
    defaultPresetLinkToZero,
    defaultPresetOfEmptyObjects,
    defaultPresetOf50MB,
    packNamedTilde,
};

void put_start_up_case (StartUpCase what)
{
    const auto root = vamba::folders::preset_root();
    const auto settings = vamba::folders::settings_folder();
    root.deleteRecursively();
    settings.deleteRecursively();
    const auto factory = root.getChildFile ("Factory");
    factory.createDirectory();
    settings.getChildFile ("custom_tags").createDirectory();
    settings.getChildFile ("thumbnails").createDirectory();
    settings.getChildFile ("thumbnails/_DEFAULT.png").replaceWithText ("png");

    // A FIFO with no writer blocks a plain open for reading. A link to /dev/zero or /dev/urandom
    // gives content that never ends. The return values of mkfifo and symlink are not checked.
    const auto fifo = [] (const juce::File& file) { ::mkfifo (file.getFullPathName().toRawUTF8(), 0600); };
    const auto link = [] (const juce::File& file, const char* target) { ::symlink (target, file.getFullPathName().toRawUTF8()); };
    const auto header = std::string ("{\r\n    \"name\": \"A\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"1\",\r\n    \"state\": {");
    switch (what)
    {
        case StartUpCase::normal: break;
        case StartUpCase::initialPresetFifo: fifo (settings.getChildFile ("INIT.orvelo")); break;
        case StartUpCase::initialPresetLinkToZero: link (settings.getChildFile ("INIT.orvelo"), "/dev/zero"); break;
        case StartUpCase::metadataFifo: fifo (settings.getChildFile ("custom_tags/presets_metadata.json")); break;
        case StartUpCase::metadataLinkToRandom: link (settings.getChildFile ("custom_tags/presets_metadata.json"), "/dev/urandom"); break;
        case StartUpCase::defaultPresetFifo: fifo (factory.getChildFile ("A.orvelo")); break;
        case StartUpCase::defaultPresetLinkToZero: link (factory.getChildFile ("A.orvelo"), "/dev/zero"); break;
        case StartUpCase::defaultPresetOfEmptyObjects:
        {
            auto text = header;
            // Sixty thousand empty objects such as "k0":{} make a small file that still holds very
            // many JSON nodes.
            for (int i = 0; i < 60000; ++i)
                text += (i == 0 ? "\"k" : ",\"k") + std::to_string (i) + "\":{}";
            text += "}\r\n}";
            factory.getChildFile ("A.orvelo").replaceWithData (text.data(), text.size());
            break;
        }
        case StartUpCase::defaultPresetOf50MB:
        {
            auto text = header + "}";
            // 50 << 20 is 52,428,800 spaces, placed after the state object has already been
            // closed.
            text += std::string (50 << 20, ' ');
            text += "\r\n}";
            factory.getChildFile ("A.orvelo").replaceWithData (text.data(), text.size());
            break;
        }
        case StartUpCase::packNamedTilde: juce::File (root.getFullPathName() + "/~evil").createDirectory(); break;
    }
}

/** The processor built as a host builds it, with one hostile file in place. */
void BM_ProcessorStartUp (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    // The benchmark argument is read as an enum value; DenseRange below passes each case from
    // normal through packNamedTilde exactly once.
    put_start_up_case ((StartUpCase) state.range (0));
    for (auto _ : state)
        vamba::Vamba processor;
}
BENCHMARK (BM_ProcessorStartUp)->DenseRange (0, (int) StartUpCase::packNamedTilde)->Unit (benchmark::kMillisecond)->Iterations (3);

/** One colour tag set in the browser with `presets` presets in 30 packs, each already tagged in
    the metadata file: the whole read, merge and atomic write of the file that follows the click. */
void BM_SetOneColourTag (benchmark::State& state)
{
    const auto root = vamba::folders::preset_root();
    root.deleteRecursively();
    vamba::folders::settings_folder().getChildFile ("custom_tags").deleteRecursively();
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        const auto pack = root.getChildFile ("Pack " + juce::String (i % 30));
        pack.createDirectory();
        const auto name = "Preset " + std::to_string (i);
        const auto text = "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"1\",\r\n}";
        pack.getChildFile (name + ".orvelo").replaceWithText (text);
    }

    vamba::presets::PresetDatabase database;
    database.load_from_directory (root);
    // This needs at least two packs to be loaded; the 30 pack folders written above give that for
    // both arguments.
    auto& preset = database.packs[1].presets[0];
    int tag = 0;
    for (auto _ : state)
    {
        // ++tag % 4 runs through 1, 2, 3, 0, so every iteration sets a tag different from the one
        // before, and each call has a real change to save.
        preset.colour = static_cast<vamba::presets::PresetColourTag> (++tag % 4);
        database.preset_info_changed (preset);
    }
    // The label reports the size of the metadata file as it stands after the last write.
    state.SetLabel (juce::String (vamba::presets::preset_metadata_file().getSize() / 1024).toStdString() + " kB file");
}
BENCHMARK (BM_SetOneColourTag)->Arg (3000)->Arg (10000)->Unit (benchmark::kMillisecond);
} // namespace
