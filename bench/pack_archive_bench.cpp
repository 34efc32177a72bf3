#include <benchmark/benchmark.h>

#include <string>

#include "platform/folders.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive_writer.h"
#include "testing/isolated_home.h"

namespace
{
// Export and import write below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome packHome { "vamba-pack-bench" };

/** A preset file the size of a real one: the header lines the scan reads, then about a thousand
    parameter values (some 50 kB). */
std::string preset_document (int index)
{
    std::string text = "{\r\n    \"name\": \"Preset " + std::to_string (index) + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {\r\n";
    for (int p = 0; p < 1040; ++p)
        text += "        \"voice_parameter_" + std::to_string (p) + "\": " + std::to_string (0.001 * (p * 7 + index)) + ",\r\n";
    return text + "        \"last\": 0\r\n    }\r\n}";
}

/** A pack of `presets` preset files and a 200 kB image, and its archive contents. */
vamba::presets::PackArchiveContents make_pack (int presets)
{
    const auto folder = vamba::folders::preset_root().getChildFile ("Bench");
    folder.deleteRecursively();
    folder.createDirectory();
    vamba::presets::PackArchiveContents contents;
    contents.name = "Bench";
    for (int i = 0; i < presets; ++i)
    {
        const auto file = folder.getChildFile ("Preset " + juce::String (i) + ".orvelo");
        const auto text = preset_document (i);
        file.replaceWithData (text.data(), text.size());
        contents.presets.push_back (file);
    }
    contents.image = vamba::folders::settings_folder().getChildFile ("thumbnails/Bench.png");
    contents.image.getParentDirectory().createDirectory();
    const std::string image (200'000, 'i');
    contents.image.replaceWithData (image.data(), image.size());
    return contents;
}

juce::File outbox()
{
    const auto folder = juce::File ("~/outbox");
    folder.createDirectory();
    return folder;
}

void BM_ExportPack (benchmark::State& state)
{
    const auto contents = make_pack ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (vamba::presets::write_pack_archive (contents, outbox()).wasOk());
    state.SetLabel (juce::String (outbox().getChildFile ("Bench.zorvelo").getSize() / 1024).toStdString() + " kB archive");
}
BENCHMARK (BM_ExportPack)->Arg (12)->Arg (200)->Unit (benchmark::kMillisecond);

void BM_ImportPack (benchmark::State& state)
{
    const auto contents = make_pack ((int) state.range (0));
    vamba::presets::write_pack_archive (contents, outbox());
    const auto archive = outbox().getChildFile ("Bench.zorvelo");
    for (auto _ : state)
        if (! vamba::presets::import_pack_archive (archive).wasOk())
            state.SkipWithError ("import refused");
}
BENCHMARK (BM_ImportPack)->Arg (12)->Arg (200)->Unit (benchmark::kMillisecond);
} // namespace
