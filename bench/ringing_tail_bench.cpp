#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/desktop_editor.h"
#include "bench/paced_audio_thread.h"
#include "testing/isolated_home.h"
#include "testing/processor_wakes.h"
#include "testing/window_atoms.h"

namespace vamba::bench_ringing_tail
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-ringing-tail" };
// A bare virtual display has no window manager: its atoms are made before the framework opens the display.
const bool windowManagerAtoms = (vamba::test::create_window_manager_atoms(), true);

using namespace vamba::bench;

/** A crash hit every second and left to ring, played by a paced thread in `block`-sample
    blocks at 48 kHz, with the editor open or not. Over `seconds` of wall time (after two of
    settling in) it counts what the ringing costs the message thread: "wakes_per_s", the times per
    second the audio side woke the message loop (the processor's wakes emitting `woken`);
    "hit_polls_per_s", the hit counters' polls per second; "msg_pct", the message thread's CPU time
    in percent of one core; and "ringing_pct", the share of blocks after which the crash still
    sounded. Target: wakes no more often than the hits come plus the 30 frames a second the pads
    are drawn at, whatever the block size. Needs a display (run under xvfb-run). Args: view (0
    pads, 1 mixer, 2 no editor), block, seconds. */
void RingingCrashWakes (benchmark::State& state)
{
    vamba::test::DenseKitRig rig { (int) state.range (1) };
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("no display: run under xvfb-run");
        return;
    }

    const auto view = (View) state.range (0);
    const auto seconds = (int) state.range (2);

    const Desktop_Editor editor { rig.processor, view };
    bool counting = false;
    int64_t wakes = 0, polls = 0;
    rocket::scoped_connection_container connections;
    for (auto* wake : { &rig.processor.get_editor_link().display_wake(), &vamba::test::Processor_Wakes::hit_wake (rig.processor) })
        connections.append (wake->woken.connect ([&] { wakes += counting ? 1 : 0; }));
    connections.append (rig.processor.get_trigger_counters().counts_updated.connect ([&] { polls += counting ? 1 : 0; }));

    Paced_Audio_Thread audio { rig, Music::crash };
    long blocks = 0, ringing = 0;
    Loop_Spell spell;
    for (auto _ : state)
        spell = run_measured_spell (
            audio,
            seconds,
            [&]
            {
                counting = true;
                blocks = -audio.blocks();
                ringing = -audio.crash_blocks();
            },
            [&]
            {
                counting = false;
                blocks += audio.blocks();
                ringing += audio.crash_blocks();
            });

    state.counters["wakes_per_s"] = benchmark::Counter ((double) wakes / spell.wall);
    state.counters["hit_polls_per_s"] = benchmark::Counter ((double) polls / spell.wall);
    state.counters["msg_pct"] = benchmark::Counter (100.0 * spell.msg / spell.wall);
    state.counters["ringing_pct"] = benchmark::Counter (blocks > 0 ? 100.0 * (double) ringing / (double) blocks : 0.0);
}
BENCHMARK (RingingCrashWakes)
    ->ArgNames ({ "view", "block", "seconds" })
    ->Args ({ 2, 128, 10 })
    ->Args ({ 0, 128, 10 })
    ->Args ({ 1, 128, 10 })
    ->Args ({ 2, 512, 10 })
    ->Unit (benchmark::kSecond)
    ->Iterations (1);
} // namespace vamba::bench_ringing_tail
