#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "testing/dense_kit_rig.h"
#include "testing/groove_render.h"
#include "testing/isolated_home.h"
#include "testing/window_atoms.h"

namespace vamba::bench_editor_rest
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-editor-rest" };
// A bare virtual display has no window manager: its atoms are made before the framework opens the display.
const bool windowManagerAtoms = (vamba::test::create_window_manager_atoms(), true);

using Rest_Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;

/** What the paced audio thread plays. */
enum class Music
{
    silence, // blocks keep coming, as from a host whose transport stands still
    groove, // the one-bar groove that plays every voice, round and round
    dense_kit, // all eighteen voices on every sixteenth
};

double thread_cpu_seconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double process_cpu_seconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** Calls the processor's block callback from its own thread at the rate a 48 kHz device in
    512-sample blocks would, with the chosen music's note-ons, and keeps its own CPU time. */
class Paced_Audio_Thread
{
public:
    Paced_Audio_Thread (vamba::test::DenseKitRig& rigToPlay, Music musicToPlay)
        : rig (rigToPlay), music (musicToPlay), thread ([this] { run(); })
    {
    }

    ~Paced_Audio_Thread()
    {
        running.store (false);
        thread.join();
    }

    double cpu_seconds() const { return cpuSeconds.load(); }

private:
    void add_groove_hits (juce::int64 blockStart)
    {
        const auto barLength = (juce::int64) vamba::test::sample_of_sixteenth (16, rig.sampleRate);
        rig.midi.clear();
        for (const auto& hit : vamba::test::groove_bar)
        {
            const auto inBar = (juce::int64) vamba::test::sample_of_sixteenth (hit.sixteenth, rig.sampleRate);
            // The first time at or after the block's start that the hit comes round.
            auto at = blockStart - blockStart % barLength + inBar;
            if (at < blockStart)
                at += barLength;
            if (at < blockStart + rig.blockSize)
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[vamba::voice_index (hit.voice)], (juce::uint8) hit.velocity),
                                   (int) (at - blockStart));
        }
    }

    void run()
    {
        const auto start = thread_cpu_seconds();
        const auto period = std::chrono::duration<double> ((double) rig.blockSize / rig.sampleRate);
        auto next = std::chrono::steady_clock::now();
        juce::int64 played = 0;
        while (running.load())
        {
            if (music == Music::dense_kit)
                rig.addSixteenthHits();
            else if (music == Music::groove)
                add_groove_hits (played);
            else
                rig.midi.clear();

            rig.runBlock();
            played += rig.blockSize;
            cpuSeconds.store (thread_cpu_seconds() - start);

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    vamba::test::DenseKitRig& rig;
    const Music music;
    std::atomic<bool> running { true };
    std::atomic<double> cpuSeconds { 0.0 };
    std::thread thread;
};

/** The editor in a window of its own on the display, at the default scale (0.633, 1153 x 695) the
    standalone application opens it at, while a paced thread plays the instrument as a host does.
    The message loop runs for `seconds` of wall time (one iteration, after two seconds of settling
    in, in which the first frames are drawn); the counters are CPU time
    per second of wall time, in percent of one core: "msg_pct" the message thread (the editor's
    timers and every repaint; the software renderer runs there), "audio_pct" the audio thread,
    "process_pct" the whole process. Targets for the message thread: 2 % at silence, 10 % while
    the dense kit plays. Needs a display (run under xvfb-run). Args: music (0 silence, 1 groove,
    2 dense kit), view (0 pads, 1 mixer, 2 no editor: what the processor's own timers cost the
    message thread), seconds. */
constexpr int64_t mixer_view = 1;
constexpr int64_t no_editor = 2;

void EditorAtRest (benchmark::State& state)
{
    vamba::test::DenseKitRig rig;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }

    const auto music = (Music) state.range (0);
    const auto view = state.range (1);
    const auto seconds = (int) state.range (2);

    std::unique_ptr<Rest_Editor> editor;
    if (view != no_editor)
    {
        editor.reset (dynamic_cast<Rest_Editor*> (rig.processor.createEditorIfNeeded()));
        editor->root_editor.context.mix_mode.set (view == mixer_view);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    {
        Paced_Audio_Thread audio { rig, music };
        double msgSeconds = 0.0, processSeconds = 0.0, audioSeconds = 0.0, wallSeconds = 0.0;
        for (auto _ : state)
        {
            // The loop runs as an application's does, asleep until the next event; the framework's
            // timed loop for tests wakes every millisecond and would be measured instead. First the
            // skins decode, the waveform previews render, the first frames are drawn and the music
            // settles in; then the measured time.
            auto wallStart = std::chrono::steady_clock::now();
            double msgStart = 0.0, processStart = 0.0, audioStart = 0.0;
            juce::Timer::callAfterDelay (2000, [&] {
                wallStart = std::chrono::steady_clock::now();
                msgStart = thread_cpu_seconds();
                processStart = process_cpu_seconds();
                audioStart = audio.cpu_seconds();
            });
            juce::Timer::callAfterDelay (2000 + seconds * 1000, [&] {
                msgSeconds += thread_cpu_seconds() - msgStart;
                processSeconds += process_cpu_seconds() - processStart;
                audioSeconds += audio.cpu_seconds() - audioStart;
                wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
            juce::MessageManager::getInstance()->runDispatchLoop();
        }
        state.counters["msg_pct"] = benchmark::Counter (100.0 * msgSeconds / wallSeconds);
        state.counters["audio_pct"] = benchmark::Counter (100.0 * audioSeconds / wallSeconds);
        state.counters["process_pct"] = benchmark::Counter (100.0 * processSeconds / wallSeconds);
    }

    if (editor != nullptr)
    {
        editor->removeFromDesktop();
        rig.processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
}
BENCHMARK (EditorAtRest)
    ->ArgNames ({ "music", "view", "seconds" })
    ->Args ({ 0, 0, 10 })
    ->Args ({ 1, 0, 10 })
    ->Args ({ 2, 0, 10 })
    ->Args ({ 0, 1, 10 })
    ->Args ({ 2, 1, 10 })
    ->Args ({ 0, 2, 10 })
    ->Unit (benchmark::kSecond)
    ->Iterations (1);
} // namespace vamba::bench_editor_rest
