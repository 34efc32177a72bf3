#include <benchmark/benchmark.h>

#include "bench/desktop_editor.h"
#include "bench/paced_audio_thread.h"
#include "testing/isolated_home.h"
#include "testing/window_atoms.h"

namespace vamba::bench_editor_rest
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-editor-rest" };
// A bare virtual display has no window manager: its atoms are made before the framework opens the display.
const bool windowManagerAtoms = (vamba::test::create_window_manager_atoms(), true);

using namespace vamba::bench;

/** The editor in a window of its own on the display (`Desktop_Editor`) while a paced thread plays
    the instrument as a host does. The message loop runs for `seconds` of wall time (one
    iteration, after two seconds of settling in: `run_measured_spell`); the counters are CPU time
    per second of wall time, in percent of one core: "msg_pct" the message thread (the editor's
    timers and every repaint; the software renderer runs there), "audio_pct" the audio thread,
    "process_pct" the whole process. Targets for the message thread: 2 % at silence, 10 % while
    the dense kit plays. Needs a display (run under xvfb-run). Args: music (0 silence, 1 groove,
    2 dense kit), view (0 pads, 1 mixer, 2 no editor), seconds. */
void EditorAtRest (benchmark::State& state)
{
    vamba::test::DenseKitRig rig;
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }

    const auto music = (Music) state.range (0);
    const auto view = (View) state.range (1);
    const auto seconds = (int) state.range (2);

    const Desktop_Editor editor { rig.processor, view };
    {
        Paced_Audio_Thread audio { rig, music };
        Loop_Spell total;
        for (auto _ : state)
        {
            const auto spell = run_measured_spell (audio, seconds, [] {}, [] {});
            total = { total.wall + spell.wall, total.msg + spell.msg, total.audio + spell.audio, total.process + spell.process };
        }
        state.counters["msg_pct"] = benchmark::Counter (100.0 * total.msg / total.wall);
        state.counters["audio_pct"] = benchmark::Counter (100.0 * total.audio / total.wall);
        state.counters["process_pct"] = benchmark::Counter (100.0 * total.process / total.wall);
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
