/*
 * Builds the full DrumVoices set the way the processor does and checks its layout. Each Voice
 * position must hold its named voice, and the effects chains must lie in one construction arena in
 * build order. The arena's use is logged, or construction throws VoiceArenaTooSmall when the arena
 * is too small. The scratch arena is sized to the need plus slack and split into per-voice slices.
 */
#include "dsp/voices/drum_voices.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace drum_voices_test
{
using namespace vamba;
/** The voice set as the processor builds it, with the log lines it wrote. */
struct VoiceSet
{
    // Declared first, so it is constructed before the set and captures the lines the set logs
    // while it is built.
    test::LogCapture log;
    dsp::DrumVoicesParams params { nullptr };
    dsp::DrumHumanizer humanizer;
    dsp::DrumVoices set { params, humanizer };
};

/** The name each `vamba::Voice` position answers. */
constexpr const char* namesInVoiceOrder[] {
    "kick a", "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom low", "tom high",
    "clap", "rim", "conga low", "conga high", "ride", "tonal", "cowbell", "block", "crash",
};

/** The voices in the order they are built (and in reverse, destroyed). */
constexpr Voice constructionOrder[] {
    // This differs from index order: the clap precedes the hats, ride and crash follow the open
    // hat, and tonal is built last.
    Voice::Kick_A, Voice::Kick_B, Voice::Snare_A, Voice::Snare_B, Voice::Clap, Voice::High_Hat_Closed_A,
    Voice::High_Hat_Closed_B, Voice::High_Hat_Open, Voice::Ride, Voice::Crash, Voice::Tom_Low, Voice::Tom_High,
    Voice::Conga_Low, Voice::Conga_High, Voice::Rimshot, Voice::Block, Voice::Cowbell, Voice::Tonal,
};

TEST (DrumVoices, EveryPositionHoldsItsVoiceReadyToPlay)
{
    VoiceSet voiceSet;
    auto& s = voiceSet.set;
    // Casting each index to Voice must give back the voice's own voiceIndex. Every voice shares
    // the set's humaniser and starts with no peak and no trigger.
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* voice = s.voices[v];
        ASSERT_NE (voice, nullptr) << v;
        EXPECT_EQ (voice->getName(), namesInVoiceOrder[v]) << v;
        EXPECT_EQ (voice->voiceIndex, static_cast<Voice> (v));
        EXPECT_TRUE (voice->trigger->midiEnabled) << v;
        EXPECT_EQ (voice->humanizer, &voiceSet.humanizer) << v;
        EXPECT_EQ (voice->blockPeak.load(), 0.0f) << v;
        EXPECT_FALSE (voice->triggered.load()) << v;
    }
    for (const auto& mask : s.stepMasks)
        EXPECT_EQ (mask.load(), 0u);
}

TEST (DrumVoices, ChainsLieInTheArenaInConstructionOrder)
{
    VoiceSet voiceSet;
    auto& s = voiceSet.set;
    std::vector<dsp::DrumVoice*> built;
    for (auto v : constructionOrder)
        built.push_back (s.voices[voice_index (v)]);
    // The arena's used range runs from its first byte up to, but not including, start + bytes
    // used.
    const auto* arenaStart = s.constructionArena.get_memory_resource().data();
    const auto* arenaEnd = arenaStart + s.constructionArena.get_bytes_used();

    const std::byte* previousChain = nullptr;
    const dsp::DrumVoice* previousVoice = nullptr;
    for (size_t i = 0; i < built.size(); ++i)
    {
        ASSERT_NE (built[i], nullptr) << i;
        const auto* chain = reinterpret_cast<const std::byte*> (built[i]->effectsChain.get());
        ASSERT_NE (chain, nullptr) << i;
        EXPECT_GE (chain, arenaStart) << i;
        EXPECT_LT (chain, arenaEnd) << i;
        // Chain addresses rise strictly, so each chain was carved from the arena after the one
        // built before it.
        EXPECT_GT (chain, previousChain) << i;
        // Members are built in declaration order and destroyed in reverse: the tonal first, kick a last.
        EXPECT_GT (built[i], previousVoice) << i;
        previousChain = chain;
        previousVoice = built[i];
    }

    // The clap is built fifth but answers as voice 9.
    EXPECT_EQ (built[4], &s.clap);
    EXPECT_EQ (voice_index (Voice::Clap), 9u);
}

TEST (DrumVoices, LogsTheConstructionArenasUse)
{
    VoiceSet voiceSet;
    const auto& arena = voiceSet.set.constructionArena;
    // The arena's size is exactly the named constant, and the chains' use fits within
    // chainsArenaBytes.
    EXPECT_GE (dsp::DrumVoices::constructionArenaBytes, 108000u);
    EXPECT_EQ (arena.get_total_num_bytes(), dsp::DrumVoices::constructionArenaBytes);
    EXPECT_LE (arena.get_bytes_used(), dsp::DrumVoices::chainsArenaBytes);

    const auto lines = voiceSet.log.starting_with ("Drum Voice Allocator: ");
    ASSERT_EQ (lines.size(), 1u);
    // The exact wording: used bytes, then the arena's total.
    EXPECT_EQ (lines[0], "Drum Voice Allocator: used " + std::to_string (arena.get_bytes_used()) + " out of "
                             + std::to_string (dsp::DrumVoices::constructionArenaBytes) + " bytes");
}

TEST (DrumVoices, AnArenaTooSmallStopsConstructionAndSaysSo)
{
    test::LogCapture log;
    dsp::DrumVoicesParams params { nullptr };
    dsp::DrumHumanizer humanizer;
    // Kick a, built first, takes one chain's worth, which leaves only half a chain for kick b.
    const size_t tooSmall = dsp::chainArenaBytes<dsp::KickEffectsChain> * 3 / 2; // kick b's chain cannot fit
    EXPECT_THROW ({ dsp::DrumVoices voices (params, humanizer, tooSmall); }, dsp::VoiceArenaTooSmall);

    const auto lines = log.starting_with ("Drum Voice Allocator: no room for the kick b voice: used ");
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_NE (lines[0].find ("out of " + std::to_string (tooSmall) + " bytes"), std::string::npos) << lines[0];
    // No summary line is written when construction fails.
    EXPECT_TRUE (log.starting_with ("Drum Voice Allocator: used ").empty());
}

TEST (DrumVoices, ScratchHoldsTheLargestNeedPlusSlack)
{
    VoiceSet voiceSet;
    auto& s = voiceSet.set;
    EXPECT_EQ (s.scratchArena.get_total_num_bytes(), 0u);

    struct Case { size_t need, size; };
    // Size = need + 64 bytes of slack: 0 → 64, 4000 → 4064. Going from 4000 to 100 shows the arena
    // shrinks as well as grows.
    constexpr Case cases[] { { 0, 64 }, { 4000, 4064 }, { 100, 164 }, { 9000, 9064 } };
    for (auto [need, size] : cases)
    {
        // An allocation before each resize shows that sizeScratch leaves the arena empty.
        s.scratchArena.allocate_bytes (8);
        s.sizeScratch (need);
        EXPECT_EQ (s.scratchArena.get_total_num_bytes(), size) << need;
        EXPECT_EQ (s.scratchArena.get_bytes_used(), 0u) << need;
    }
}

TEST (DrumVoices, EveryVoiceHasAScratchSliceOfItsOwn)
{
    VoiceSet voiceSet;
    auto& s = voiceSet.set;

    // Needs of 0, 100, 200, ... bytes: each slice holds its need plus the slack in whole 32-byte lines.
    std::array<size_t, num_voices> needs {};
    for (size_t v = 0; v < num_voices; ++v)
        needs[v] = 100 * v;
    s.sizeScratch (needs);

    size_t total = 0;
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto slice = s.voiceScratch (v);
        // Worked sizes: v = 0 gives 64, v = 1 gives 164 → 192, v = 2 gives 264 → 288.
        EXPECT_EQ (slice.get_total_num_bytes(), (100 * v + 64 + 31) / 32 * 32) << v;
        total += slice.get_total_num_bytes();

        // What one voice takes is its own: the others' fill levels stay where they were.
        auto* bytes = static_cast<std::byte*> (slice.allocate_bytes (16 + v, 1));
        ASSERT_NE (bytes, nullptr) << v;
        EXPECT_EQ (s.voiceScratch (v).get_bytes_used(), 16 + v);
        if (v > 0)
        {
            EXPECT_EQ (s.voiceScratch (v - 1).get_bytes_used(), 16 + v - 1);
        }
        const auto* base = s.scratchArena.get_memory_resource().data();
        // The slices follow one another in index order: slice v ends at the running total of the
        // slice sizes so far.
        EXPECT_GE (bytes, base + total - slice.get_total_num_bytes()) << v;
        EXPECT_LE (bytes + 16 + v, base + total) << v;
    }
    // The slices add up to the whole scratch arena.
    EXPECT_EQ (s.scratchArena.get_total_num_bytes(), total);
}
} // namespace drum_voices_test
