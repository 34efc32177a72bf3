#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_clock.h"
#include "core/json_utils.h"
#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/presets/colour_button.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/scrollable_presets_list.h"
#include "instrument/processor.h"
#include "platform/folders.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "testing/gui_probe.h"
#include "testing/isolated_home.h"
#include "testing/pointer.h"

// A library whose every preset carries a colour tag, so the metadata file is as large as a tagged
// library makes it: the start of the processor on it, and one tag chosen in the browser, at 200
// and at 20,000 presets. The click needs a display: run under
// `xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/vamba_bench --benchmark_filter=Tagged`.

namespace tagged_library_bench
{
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-tagged" };

using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;
using vamba::bench::ms_since;
using vamba::bench::process_cpu_ms;
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;

/** The tags the library is given, preset after preset: none is left grey. */
constexpr std::array<PresetColourTag, 3> libraryTags { PresetColourTag::yellow, PresetColourTag::orange, PresetColourTag::red };

/** What tells one version of a file from the next: the metadata file is replaced by a rename, so
    a write gives it a new inode as well as a new time. */
struct DiskStamp
{
    bool exists = false;
    ino_t inode = 0;
    long long modifiedNs = 0;
    off_t size = 0;

    bool operator== (const DiskStamp&) const = default;
};

DiskStamp stamp_of (const juce::File& file)
{
    struct stat s {};
    if (::stat (file.getFullPathName().toRawUTF8(), &s) != 0)
        return {};
    return { true, s.st_ino, (long long) s.st_mtim.tv_sec * 1'000'000'000LL + (long long) s.st_mtim.tv_nsec, s.st_size };
}

double metadata_file_kb()
{
    return (double) vamba::presets::preset_metadata_file().getSize() / 1024.0;
}

/** The metadata file as it stands on disk; null when it can't be read. */
nlohmann::json metadata_on_disk()
{
    juce::FileInputStream stream (vamba::presets::preset_metadata_file());
    if (! stream.openedOk())
        return nullptr;
    try
    {
        return chowdsp::JSONUtils::fromInputStream (stream);
    }
    catch (...)
    {
        return nullptr;
    }
}

/** Entries of the file whose tag is not grey. */
int tagged_entries (const nlohmann::json& metadata)
{
    if (! metadata.is_object())
        return 0;
    int count = 0;
    for (const auto& [path, entry] : metadata.items())
        count += entry.is_object() && vamba::presets::stored_colour (metadata, path) != PresetColourTag::grey ? 1 : 0;
    return count;
}

/** Each benchmark starts from an empty preset root and settings folder, and leaves them so: the
    other benchmarks of the process share the home. */
void remove_library()
{
    vamba::folders::preset_root().deleteRecursively();
    vamba::folders::settings_folder().deleteRecursively();
}

/** `numPresets` presets in 30 to 100 user packs, each file the header the writer puts first and an
    empty state; then the program's first start on them (which writes its factory content and the
    metadata of every record, all grey), and every preset given a tag through the database and
    written as the program writes it. Answers why it failed, or nothing. The caller holds the
    message manager. */
std::optional<std::string> put_tagged_library (int numPresets)
{
    remove_library();
    const auto root = vamba::folders::preset_root();
    root.createDirectory();

    const auto numPacks = std::clamp (numPresets / 200, 30, 100);
    for (int i = 0; i < numPresets; ++i)
    {
        const auto pack = root.getChildFile ("Collection " + juce::String (i % numPacks + 1).paddedLeft ('0', 3));
        pack.createDirectory();
        const auto name = pack.getFileName() + " " + juce::String (i / numPacks + 1).paddedLeft ('0', 4) + (i % 2 == 0 ? " Kit" : " Groove");
        const auto id = juce::String::toHexString (i + 1).paddedLeft ('0', 32);
        const auto text = "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"" + id
                          + "\",\r\n    \"state\": {},\r\n    \"vendor\": \"User\",\r\n    \"version\": \"1.0.0\",\r\n    \"voice_pitch_state\": 0\r\n}";
        if (! pack.getChildFile (name + ".orvelo").replaceWithText (text))
            return "can't write the library";
    }

    // The first start, as on the day the packs were copied in.
    {
        vamba::Vamba firstStart;
    }

    PresetDatabase database;
    database.load_from_directory (root);
    size_t i = 0;
    for (auto& pack : database.packs)
        if (! pack.name.empty())
            for (auto& preset : pack.presets)
                preset.colour = libraryTags[i++ % libraryTags.size()];
    database.record_colour_edits();
    if (vamba::presets::save_preset_metadata (database) != vamba::presets::MetadataWrite::written)
        return "the tags were not written";
    if (tagged_entries (metadata_on_disk()) < numPresets)
        return "the metadata file lacks tags";
    return std::nullopt;
}

/** The processor built as a host builds it, on a library whose metadata file already holds a tag
    for every preset: the scan of every pack and the read of the whole file. The time is the
    construction alone; the processor goes outside it. */
void TaggedLibraryStart (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    if (const auto failure = put_tagged_library ((int) state.range (0)))
    {
        state.SkipWithError (failure->c_str());
        remove_library();
        return;
    }

    const auto metadataFile = vamba::presets::preset_metadata_file();
    double startMs = 0.0, startCpuMs = 0.0, taggedRecords = 0.0, rewrites = 0.0;
    for (auto _ : state)
    {
        const auto before = stamp_of (metadataFile);
        const auto start = std::chrono::steady_clock::now();
        const auto startCpu = process_cpu_ms();
        auto processor = std::make_unique<vamba::Vamba>();
        const auto elapsedMs = ms_since (start);
        startCpuMs += process_cpu_ms() - startCpu;
        startMs += elapsedMs;
        state.SetIterationTime (elapsedMs / 1000.0);

        // What the start made of the file: every tag read, and whether it wrote the file again.
        rewrites += stamp_of (metadataFile) == before ? 0.0 : 1.0;
        const juce::SharedResourcePointer<PresetDatabase> database;
        int tagged = 0;
        for (const auto& pack : database->packs)
            for (const auto& preset : pack.presets)
                tagged += preset.colour != PresetColourTag::grey ? 1 : 0;
        taggedRecords = tagged;
        processor.reset();
    }

    const auto n = (double) state.iterations();
    state.counters["start_ms"] = benchmark::Counter (startMs / n);
    state.counters["start_cpu_ms"] = benchmark::Counter (startCpuMs / n);
    state.counters["file_kB"] = benchmark::Counter (metadata_file_kb());
    state.counters["tagged_records"] = benchmark::Counter (taggedRecords);
    state.counters["file_rewrites_per_start"] = benchmark::Counter (rewrites / n);
    remove_library();
}
BENCHMARK (TaggedLibraryStart)->Arg (200)->Arg (20000)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);

/** The row of a user preset halfway down the list. */
vamba::gui::presets::PresetCellComponent* middle_preset_row (vamba::gui::presets::ScrollablePresetsList& list)
{
    const auto rows = list.listedRows();
    for (auto i = rows.size() / 2; i < rows.size(); ++i)
        if (rows[i]->preset != nullptr && rows[i]->preset->pack != nullptr && rows[i]->preset->pack->name.starts_with ("Collection"))
            return rows[i];
    return nullptr;
}

/** One colour tag chosen in the open browser, as a person chooses it: a click on a row's swatch
    opens the chooser, and the timed click (press and release) on one of its swatches sets the tag.
    "To show" runs from the press to the row drawn again: the click's handling, then a paint of the
    editor over the row's area, which holds all the click made dirty (the swatch in its new colour,
    the chooser gone), done at once rather than at the window's next turn. "To file" runs from the
    press to the moment the metadata file on disk is the new one: its version is looked at as soon
    as the database has announced the edit, and watched after that if it had not changed yet. Each
    click is checked outside the times: the row drawn in the new colour, the file holding the tag. */
void TaggedLibraryTagClick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    if (const auto failure = put_tagged_library ((int) state.range (0)))
    {
        state.SkipWithError (failure->c_str());
        remove_library();
        return;
    }

    auto processor = std::make_unique<vamba::Vamba>();
    processor->setRateAndBufferSizeDetails (48000.0, 512);
    processor->prepareToPlay (48000.0, 512);

    // Connected before the browser's own listeners: it runs right after the database's write.
    const auto metadataFile = vamba::presets::preset_metadata_file();
    std::optional<std::chrono::steady_clock::time_point> announcedAt;
    DiskStamp stampWhenAnnounced;
    rocket::scoped_connection announced = juce::SharedResourcePointer<PresetDatabase>()->preset_info_changed.connect (
        [&] (const PresetDatabase::PresetInfo&)
        {
            announcedAt = std::chrono::steady_clock::now();
            stampWhenAnnounced = stamp_of (metadataFile);
        });

    std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor->createEditorIfNeeded()) };
    const auto closeEditor = [&]
    {
        announced = rocket::scoped_connection {};
        editor->removeFromDesktop();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        processor->releaseResources();
        processor.reset();
        remove_library();
    };

    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->root_editor.presets_state.isShowingBrowser.set (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    auto* peer = editor->getPeer();
    auto* list = vamba::test::find_in<vamba::gui::presets::ScrollablePresetsList> (*editor);
    auto* row = list != nullptr ? middle_preset_row (*list) : nullptr;
    if (peer == nullptr || row == nullptr)
    {
        state.SkipWithError (peer == nullptr ? "no window on a display (run under xvfb-run)" : "no preset row in the browser");
        closeEditor();
        return;
    }

    // The row just below the pinned header.
    list->setViewPosition (0, row->getY() - vamba::gui::presets::ScrollablePresetsList::rowHeight);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    using vamba::test::pointer::centre_of;
    const auto path = std::string (row->preset->path);
    double clickMs = 0.0, paintMs = 0.0, showMs = 0.0, fileMs = 0.0, writtenInClick = 0.0;
    for (auto _ : state)
    {
        const auto* record = row->preset;
        vamba::test::pointer::click (row->swatch);
        auto& chooser = list->tagChooser;
        if (! chooser.isVisible() || chooser.preset != record)
        {
            state.SkipWithError ("the swatch did not open the chooser");
            break;
        }
        const auto tag = libraryTags[(size_t) record->colour % libraryTags.size()]; // the next in yellow, orange, red
        auto& swatch = chooser.buttons[(size_t) tag];
        vamba::test::pointer::move (swatch, centre_of (swatch));

        const auto before = stamp_of (metadataFile);
        announcedAt.reset();

        const auto pressed = std::chrono::steady_clock::now();
        vamba::test::pointer::press (swatch, centre_of (swatch));
        vamba::test::pointer::release (swatch, centre_of (swatch));
        const auto handledMs = ms_since (pressed);
        const auto painted = std::chrono::steady_clock::now();
        const auto rowArea = editor->getLocalArea (row, row->getLocalBounds());
        const auto image = editor->createComponentSnapshot (rowArea, true, 1.0f);
        const auto shownMs = ms_since (pressed);
        paintMs += ms_since (painted);
        clickMs += handledMs;
        showMs += shownMs;

        if (announcedAt.has_value() && stampWhenAnnounced != before)
        {
            fileMs += std::chrono::duration<double, std::milli> (*announcedAt - pressed).count();
            writtenInClick += 1.0;
        }
        else
        {
            // Not written by the time the edit was announced: watched until it is.
            while (stamp_of (metadataFile) == before && ms_since (pressed) < 60'000.0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            fileMs += ms_since (pressed);
        }
        state.SetIterationTime (shownMs / 1000.0);

        // What the person sees and what the file holds, checked outside the times.
        const auto centre = editor->getLocalPoint (&row->swatch, row->swatch.getLocalBounds().getCentre()) - rowArea.getPosition();
        const auto drawn = image.getPixelAt (centre.x, centre.y).getARGB() | 0xFF000000u;
        if (drawn != vamba::gui::presets::colourOfTag (tag).getARGB())
        {
            state.SkipWithError ("the row does not show the new colour");
            break;
        }
        const auto stored = metadata_on_disk();
        if (! stored.is_object() || ! stored.contains (path) || vamba::presets::stored_colour (stored, path) != tag)
        {
            state.SkipWithError ("the metadata file does not hold the new tag");
            break;
        }
    }

    const auto n = (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
    state.counters["click_ms"] = benchmark::Counter (clickMs / n);
    state.counters["paint_ms"] = benchmark::Counter (paintMs / n);
    state.counters["tag_to_show_ms"] = benchmark::Counter (showMs / n);
    state.counters["tag_to_file_ms"] = benchmark::Counter (fileMs / n);
    state.counters["file_written_in_click"] = benchmark::Counter (writtenInClick / n);
    state.counters["file_kB"] = benchmark::Counter (metadata_file_kb());
    closeEditor();
}
BENCHMARK (TaggedLibraryTagClick)->Arg (200)->Arg (20000)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace tagged_library_bench
