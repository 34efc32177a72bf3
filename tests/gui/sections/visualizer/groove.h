#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/params/voice.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/support/instrument_host.h"

namespace vamba::test
{
/** A plain two-bar groove at 120 BPM: kick on the beats' downbeats, snare on the backbeat, closed
    hats on the off-beat eighths, a clap doubling the last snare and an open hat closing each bar. */
struct Groove_Hit
{
    Voice voice;
    int sixteenth; // 0 to 31 over the two bars
};

inline constexpr double groove_tempo = 120.0;
inline constexpr double groove_rate = 48000.0;
inline constexpr int groove_block = 512;
/** Samples of one sixteenth note at 120 BPM and 48 kHz. */
inline constexpr int sixteenth_samples = 6000;

inline constexpr std::array<Groove_Hit, 24> groove { {
    { Voice::Kick_A, 0 }, { Voice::High_Hat_Closed_A, 2 }, { Voice::Snare_A, 4 }, { Voice::High_Hat_Closed_A, 6 },
    { Voice::Kick_A, 8 }, { Voice::High_Hat_Closed_A, 10 }, { Voice::Snare_A, 12 }, { Voice::High_Hat_Open, 14 },
    { Voice::Kick_A, 16 }, { Voice::High_Hat_Closed_A, 18 }, { Voice::Snare_A, 20 }, { Voice::High_Hat_Closed_A, 22 },
    { Voice::Kick_A, 24 }, { Voice::Kick_A, 27 }, { Voice::High_Hat_Closed_A, 26 }, { Voice::Snare_A, 28 },
    { Voice::Clap, 28 }, { Voice::High_Hat_Open, 30 }, { Voice::Conga_Low, 5 }, { Voice::Conga_High, 21 },
    { Voice::Rimshot, 13 }, { Voice::Cowbell, 29 }, { Voice::Tom_Low, 31 }, { Voice::Kick_B, 11 },
} };

/** Plays the groove on from sample `from` of the two bars up to sample `to` (note 60 + v for
    voice v), in 512-sample blocks; the host's transport runs on from where it stopped. */
inline void play_groove (InstrumentHost& host, std::int64_t from, std::int64_t to)
{
    std::vector<NoteOn> notes;
    for (const auto& hit : groove)
    {
        const auto at = (std::int64_t) hit.sixteenth * sixteenth_samples;
        if (at >= from && at < to)
            notes.push_back ({ at - from, 60 + (int) hit.voice, 110, 1 });
    }
    host.render ((int) (to - from), { groove_block }, notes);
}
/** The instrument as a host drives it (48 kHz, 512-sample blocks, a transport playing at 120 BPM)
    with its editor open, so the output level is measured and published. */
struct Groove_Rig
{
    Groove_Rig()
    {
        host.prepare (groove_rate, groove_block);
        host.use_transport (groove_tempo);
    }

    ~Groove_Rig() { close_editor (processor, editor); }

    /** Before the framework first opens the display. */
    struct Atoms
    {
        Atoms() { create_window_manager_atoms(); }
    } atoms;
    InstrumentHost host;
    Vamba& processor = dynamic_cast<Vamba&> (host.processor());
    std::unique_ptr<Editor> editor = open_editor (processor);
};
} // namespace vamba::test
