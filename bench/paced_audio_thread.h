#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/bench_clock.h"
#include "testing/dense_kit_rig.h"
#include "testing/groove_render.h"

namespace vamba::bench
{
/** What the paced audio thread plays. */
enum class Music
{
    silence, // blocks keep coming, as from a host whose transport stands still
    groove, // the one-bar groove that plays every voice, round and round
    dense_kit, // all eighteen voices on every sixteenth
    crash, // one crash hit every second, left to ring
};

/** Calls the processor's block callback from its own thread at the rate a 48 kHz device in the
    rig's block size would, with the chosen music's note-ons, and keeps its own CPU time and the
    number of blocks in which the crash sounded. */
class Paced_Audio_Thread
{
public:
    static constexpr double crash_period_seconds = 1.0;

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
    /** Blocks played, and among them those after which the crash still sounded. */
    long blocks() const { return blocksPlayed.load(); }
    long crash_blocks() const { return crashBlocks.load(); }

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

    void add_crash_hit (juce::int64 blockStart)
    {
        rig.midi.clear();
        const auto period = (juce::int64) (crash_period_seconds * rig.sampleRate);
        const auto at = (blockStart + period - 1) / period * period;
        if (at < blockStart + rig.blockSize)
            rig.midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[vamba::voice_index (Voice::Crash)], (juce::uint8) 110),
                               (int) (at - blockStart));
    }

    void run()
    {
        const auto start = thread_cpu_seconds();
        const auto period = std::chrono::duration<double> ((double) rig.blockSize / rig.sampleRate);
        const auto* crash = rig.processor.get_voices().voices[voice_index (Voice::Crash)];
        auto next = std::chrono::steady_clock::now();
        juce::int64 played = 0;
        while (running.load())
        {
            if (music == Music::dense_kit)
                rig.addSixteenthHits();
            else if (music == Music::groove)
                add_groove_hits (played);
            else if (music == Music::crash)
                add_crash_hit (played);
            else
                rig.midi.clear();

            rig.runBlock();
            played += rig.blockSize;
            cpuSeconds.store (thread_cpu_seconds() - start);
            blocksPlayed.fetch_add (1);
            if (crash->isActive.load (std::memory_order_acquire) != 0)
                crashBlocks.fetch_add (1);

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    vamba::test::DenseKitRig& rig;
    const Music music;
    std::atomic<bool> running { true };
    std::atomic<double> cpuSeconds { 0.0 };
    std::atomic<long> blocksPlayed { 0 }, crashBlocks { 0 };
    std::thread thread;
};

/** Wall time and the CPU time of the message thread, the audio thread and the whole process,
    in seconds, over a measured spell of the message loop. */
struct Loop_Spell
{
    double wall = 0.0, msg = 0.0, audio = 0.0, process = 0.0;
};

/** Runs the message loop as an application's runs, asleep until the next event (the framework's
    timed loop for tests wakes every millisecond and would be measured instead): first two seconds
    in which skins decode, waveform previews render, the first frames are drawn and the music
    settles in, then `seconds` measured. `at_start` and `at_end` run on the message thread at the
    measured spell's ends. */
template <typename AtStart, typename AtEnd>
Loop_Spell run_measured_spell (const Paced_Audio_Thread& audio, int seconds, AtStart&& at_start, AtEnd&& at_end)
{
    Loop_Spell start, spell;
    auto wallStart = std::chrono::steady_clock::now();
    juce::Timer::callAfterDelay (2000, [&] {
        wallStart = std::chrono::steady_clock::now();
        start = { 0.0, thread_cpu_seconds(), audio.cpu_seconds(), process_cpu_seconds() };
        at_start();
    });
    juce::Timer::callAfterDelay (2000 + seconds * 1000, [&] {
        at_end();
        spell = { std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count(),
                  thread_cpu_seconds() - start.msg,
                  audio.cpu_seconds() - start.audio,
                  process_cpu_seconds() - start.process };
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();
    return spell;
}
} // namespace vamba::bench
