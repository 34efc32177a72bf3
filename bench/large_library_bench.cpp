#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_clock.h"
#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/presets/pack_image_cache.h"
#include "gui/presets/pack_services.h"
#include "gui/presets/preset_search_component.h"
#include "gui/presets/presets_ui_state.h"
#include "instrument/processor.h"
#include "platform/folders.h"
#include "presets/pack_archive.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_archive_writer.h"
#include "presets/preset_database.h"
#include "presets/preset_file.h"
#include "testing/isolated_home.h"

// A large library as a person who collects packs has it: 3,000 presets in 30 user packs, each pack
// with a 4000 x 3000 (12-megapixel) JPEG cover. Targets on one core (run under `taskset -c N`):
// start to the first drawn browser at most 2 s, one search keystroke at most 50 ms, peak memory
// at most 400 MB.

namespace large_library_bench
{
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-library" };

constexpr int numPacks = 30;
constexpr int presetsPerPack = 100;
constexpr int coverWidth = 4000, coverHeight = 3000;

using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;
using vamba::bench::ms_since;
using vamba::bench::process_cpu_ms;
using vamba::bench::thread_cpu_ms;

/** The process's resident-set high-water mark, in MB. */
double peak_resident_mb()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmHWM:", 0) == 0)
            return std::stod (line.substr (6)) / 1024.0;
    return 0.0;
}

/** Sets the high-water mark back to what is resident now, so the library's making is not counted. */
void reset_peak_resident()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

/** A cover with detail everywhere (a smooth gradient would make an unusually small, fast JPEG). */
std::string make_cover_jpeg()
{
    juce::Image image { juce::Image::RGB, coverWidth, coverHeight, false };
    {
        juce::Image::BitmapData pixels { image, juce::Image::BitmapData::writeOnly };
        juce::Random random { 7 };
        for (int y = 0; y < coverHeight; ++y)
        {
            auto* row = pixels.getLinePointer (y);
            for (int x = 0; x < coverWidth * 3; ++x)
                row[x] = (juce::uint8) ((x * 7 + y * 3) / 16 + random.nextInt (24));
        }
    }
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat format;
    format.setQuality (0.85f);
    format.writeImageToStream (image, out);
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

/** Presets as the scan reads them: the header lines the writer puts first, then a small state.
    The library is removed again when the object goes: the other benchmarks of the process share
    its home folder. */
struct LibraryOnDisk
{
    LibraryOnDisk();
    ~LibraryOnDisk()
    {
        for (int p = 0; p < numPacks; ++p)
        {
            const auto packName = "Collection " + juce::String (p + 1).paddedLeft ('0', 2);
            vamba::folders::preset_root().getChildFile (packName).deleteRecursively();
            vamba::folders::settings_folder().getChildFile ("thumbnails").getChildFile (packName + ".jpeg").deleteFile();
        }
    }
};

LibraryOnDisk::LibraryOnDisk()
{
    const auto root = vamba::folders::preset_root();
    const auto thumbnails = vamba::folders::settings_folder().getChildFile ("thumbnails");
    thumbnails.createDirectory();
    const auto cover = make_cover_jpeg();

    for (int p = 0; p < numPacks; ++p)
    {
        const auto packName = "Collection " + juce::String (p + 1).paddedLeft ('0', 2);
        const auto folder = root.getChildFile (packName);
        folder.createDirectory();
        for (int i = 0; i < presetsPerPack; ++i)
        {
            const auto name = packName + " " + juce::String (i + 1).paddedLeft ('0', 3) + (i % 2 == 0 ? " Kit" : " Groove");
            const auto id = juce::String::toHexString (p * 1000 + i).paddedLeft ('0', 32);
            const auto text = "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"" + id
                              + "\",\r\n    \"state\": {},\r\n    \"vendor\": \"User\",\r\n    \"version\": \"1.0.0\",\r\n    \"voice_pitch_state\": 0\r\n}";
            folder.getChildFile (name + ".orvelo").replaceWithText (text);
        }
        thumbnails.getChildFile (packName + ".jpeg").replaceWithData (cover.data(), cover.size());
    }
}

juce::TextEditor* search_field (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* search = dynamic_cast<vamba::gui::presets::PresetSearchComponent*> (child))
            return &search->textField;
        if (auto* found = search_field (*child))
            return found;
    }
    return nullptr;
}

/** From the processor's construction (which scans the library) to the first drawn browser: the
    editor opens, the browser is shown and the whole editor is painted once. Then one keystroke in
    the search field, with the list's rebuild and a paint. Peak memory counts from the start. */
void LargeLibraryStartAndSearch (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    const LibraryOnDisk library;

    double startMs = 0.0, keystrokeMs = 0.0, peakMb = 0.0, decodes = 0.0, startCpuMs = 0.0, keystrokeCpuMs = 0.0;
    for (auto _ : state)
    {
        reset_peak_resident();
        const auto start = std::chrono::steady_clock::now();
        const auto startCpu = process_cpu_ms();
        auto processor = std::make_unique<vamba::Vamba>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor->createEditorIfNeeded()) };
        auto& browser = editor->root_editor.presets_state;
        browser.isShowingBrowser.set (true);
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        startMs += ms_since (start);
        startCpuMs += process_cpu_ms() - startCpu;

        auto* field = search_field (editor->root_editor);
        if (field == nullptr)
        {
            state.SkipWithError ("no search field");
            return;
        }
        const auto typed = std::chrono::steady_clock::now();
        const auto typedCpu = process_cpu_ms();
        field->insertTextAtCaret ("g");
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        keystrokeMs += ms_since (typed);
        keystrokeCpuMs += process_cpu_ms() - typedCpu;

        peakMb = std::max (peakMb, peak_resident_mb());
        decodes = (double) browser.packImages->decodeCount();

        processor->editorBeingDeleted (editor.get());
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }
    const auto n = (double) state.iterations();
    state.counters["start_to_browser_ms"] = benchmark::Counter (startMs / n);
    state.counters["keystroke_ms"] = benchmark::Counter (keystrokeMs / n);
    state.counters["start_cpu_ms"] = benchmark::Counter (startCpuMs / n);
    state.counters["keystroke_cpu_ms"] = benchmark::Counter (keystrokeCpuMs / n);
    state.counters["peak_mb"] = benchmark::Counter (peakMb);
    state.counters["image_decodes"] = benchmark::Counter (decodes);
}
BENCHMARK (LargeLibraryStartAndSearch)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The database across 200 rescans of the same library: how much its memory grows. */
void LargeLibraryRescans (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    const LibraryOnDisk library;

    for (auto _ : state)
    {
        vamba::presets::PresetDatabase database;
        database.load_from_directory (vamba::folders::preset_root());
        reset_peak_resident();
        const auto residentBefore = peak_resident_mb();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i)
            database.load_from_directory (vamba::folders::preset_root());
        state.counters["rescan_ms"] = benchmark::Counter (ms_since (start) / 200.0);
        state.counters["growth_mb_over_200_rescans"] = benchmark::Counter (peak_resident_mb() - residentBefore);
    }
}
BENCHMARK (LargeLibraryRescans)->Unit (benchmark::kMillisecond)->Iterations (1);
/** Exporting a pack of 2,000 full presets (each the whole sound, as the program writes it) through
    the browser's own services: the longest time the message thread is held, against the time the
    archive takes to write (which the message thread would wait for whole if the export ran on it). */
void LargePackExportStall (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    constexpr int numPresets = 2000;
    auto processor = std::make_unique<vamba::Vamba>();
    const auto folder = vamba::folders::preset_root().getChildFile ("Export Test");
    folder.createDirectory();
    for (int i = 0; i < numPresets; ++i)
    {
        const auto name = "Preset " + juce::String (i + 1).paddedLeft ('0', 4);
        vamba::presets::write_preset_file (folder.getChildFile (name + ".orvelo"), vamba::presets::make_preset_document (processor->getState(), name));
    }
    const juce::File outbox { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vamba-bench-export") };
    outbox.createDirectory();

    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor->createEditorIfNeeded()) };
    auto& browser = editor->root_editor.presets_state;
    browser.reloadDatabase();
    const vamba::presets::PresetDatabase::PackInfo* pack = nullptr;
    for (const auto& p : browser.database->packs)
        if (p.name == "Export Test")
            pack = &p;

    if (pack == nullptr)
    {
        state.SkipWithError ("the pack was not scanned");
        return;
    }

    double longestStallMs = 0.0, writeMs = 0.0;
    for (auto _ : state)
    {
        // The archive written on the calling thread: what a window writing it on the message
        // thread would wait for.
        const auto written = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (vamba::presets::write_pack_archive (vamba::presets::archive_contents_of (*pack), outbox));
        writeMs = ms_since (written);

        // The export into a folder holding the archive would ask first: the archive goes.
        outbox.getChildFile ("Export Test.zorvelo").deleteFile();
        auto services = vamba::gui::presets::packServicesFor (browser);
        services.choose = [outbox] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ outbox }); };
        bool finished = false;
        auto inner = services.run_in_background;
        services.run_in_background = [inner, &finished] (vamba::presets::StoppableWork work, std::function<void (const juce::Result&)> done) {
            inner (std::move (work), [done, &finished] (const juce::Result& result) {
                done (result);
                finished = true;
            });
        };

        // Each slice of the message loop is timed: whatever runs on it (the export's start, its
        // finish, repaints) shows as a slice that overruns its 5 ms.
        const auto started = std::chrono::steady_clock::now();
        vamba::presets::export_pack (*pack, services);
        longestStallMs = std::max (longestStallMs, ms_since (started));
        while (! finished)
        {
            if (ms_since (started) > 600'000.0)
            {
                state.SkipWithError ("the export did not finish");
                break;
            }
            const auto slice = std::chrono::steady_clock::now();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            longestStallMs = std::max (longestStallMs, ms_since (slice) - 5.0);
        }
    }
    state.counters["longest_message_thread_stall_ms"] = benchmark::Counter (longestStallMs);
    state.counters["archive_write_ms"] = benchmark::Counter (writeMs);

    processor->editorBeingDeleted (editor.get());
    editor.reset();
    folder.deleteRecursively();
    outbox.deleteRecursively();
}
BENCHMARK (LargePackExportStall)->Unit (benchmark::kMillisecond)->Iterations (1);

/** Importing an archive of 4,000 full presets through the browser's own services, up to and with
    the rescan that lists the new pack: the longest time the message thread is held (target: at most
    100 ms, so the window keeps redrawing), against the time the import takes on its own. */
void LargePackImportStall (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    constexpr int numPresets = 4000;
    auto processor = std::make_unique<vamba::Vamba>();

    // The archive, made from a pack that is then removed: the import brings it back.
    const juce::File outbox { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vamba-bench-import") };
    outbox.createDirectory();
    {
        vamba::presets::PackArchiveContents contents;
        contents.name = "Import Test";
        const auto folder = vamba::folders::preset_root().getChildFile (contents.name);
        folder.createDirectory();
        for (int i = 0; i < numPresets; ++i)
        {
            const auto name = "Preset " + juce::String (i + 1).paddedLeft ('0', 4);
            const auto file = folder.getChildFile (name + ".orvelo");
            vamba::presets::write_preset_file (file, vamba::presets::make_preset_document (processor->getState(), name));
            contents.presets.push_back (file);
        }
        if (const auto written = vamba::presets::write_pack_archive (contents, outbox); written.failed())
        {
            state.SkipWithError (written.getErrorMessage().toRawUTF8());
            return;
        }
        folder.deleteRecursively();
    }
    const auto archive = outbox.getChildFile ("Import Test.zorvelo");

    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor->createEditorIfNeeded()) };
    auto& browser = editor->root_editor.presets_state;

    // Each slice of the message loop is timed by the clock and by the message thread's own CPU
    // time: on a machine shared with other work the clock also counts waiting for a core.
    double longestStallMs = 0.0, longestStallCpuMs = 0.0, importMs = 0.0;
    const auto slice = [&] (auto&& run) {
        const auto wall = std::chrono::steady_clock::now();
        const auto cpu = thread_cpu_ms();
        const auto idleMs = run();
        longestStallMs = std::max (longestStallMs, ms_since (wall) - idleMs);
        longestStallCpuMs = std::max (longestStallCpuMs, thread_cpu_ms() - cpu);
    };
    for (auto _ : state)
    {
        // The import on the calling thread: what a window importing on the message thread would
        // wait for.
        const auto imported = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (vamba::presets::import_pack_archive (archive));
        importMs = ms_since (imported);
        vamba::folders::preset_root().getChildFile ("Import Test").deleteRecursively();
        browser.reloadDatabase();

        auto services = vamba::gui::presets::packServicesFor (browser);
        services.choose = [archive] (const vamba::presets::ChooserRequest&, std::function<void (const juce::Array<juce::File>&)> onChosen) { onChosen ({ archive }); };
        bool finished = false;
        auto rescan = services.rescan;
        services.rescan = [rescan, &finished] {
            rescan();
            finished = true;
        };
        auto rescanWith = services.rescan_with;
        services.rescan_with = [rescanWith, &finished] (vamba::presets::CatalogueSnapshot snapshot) {
            rescanWith (std::move (snapshot));
            finished = true;
        };

        // The rescan and the list rebuild are part of it, and what they post after.
        const auto started = std::chrono::steady_clock::now();
        slice ([&] {
            vamba::presets::import_packs (services);
            return 0.0;
        });
        const auto dispatch = [] {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            return 5.0;
        };
        while (! finished)
        {
            if (ms_since (started) > 600'000.0)
            {
                state.SkipWithError ("the import did not finish");
                break;
            }
            slice (dispatch);
        }
        const auto settle = std::chrono::steady_clock::now();
        while (ms_since (settle) < 200.0)
            slice (dispatch);
    }
    // The rescan the import ends with, alone: the part of the stall that is the database's.
    const auto cpu = thread_cpu_ms();
    browser.reloadDatabase();
    state.counters["rescan_cpu_ms"] = benchmark::Counter (thread_cpu_ms() - cpu);
    state.counters["longest_message_thread_stall_ms"] = benchmark::Counter (longestStallMs);
    state.counters["longest_stall_cpu_ms"] = benchmark::Counter (longestStallCpuMs);
    state.counters["import_ms"] = benchmark::Counter (importMs);

    processor->editorBeingDeleted (editor.get());
    editor.reset();
    vamba::folders::preset_root().getChildFile ("Import Test").deleteRecursively();
    outbox.deleteRecursively();
}
BENCHMARK (LargePackImportStall)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace large_library_bench

