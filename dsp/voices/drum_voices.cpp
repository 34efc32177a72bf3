/*
 * Builds the eighteen drum voices in one construction arena, points the `voices` table at them by
 * enum index, and hands out render scratch either as one shared arena or as per-voice slices.
 * Voices are placed one at a time through `place`, which logs an arena overflow and rethrows it as
 * VoiceArenaTooSmall. Call one of the `sizeScratch` overloads before `voiceScratch`; the one
 * called last decides whether slices are handed out.
 */
#include "dsp/voices/drum_voices.h"

#include <fmt/format.h>

namespace vamba::dsp
{
namespace
{
    /** One line to the process's current logger (the processor's log), or standard error without one. */
    void logLine (const std::string& text)
    {
        juce::Logger::writeToLog (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }
} // namespace

template <typename VoiceType, typename Params>
VoiceType DrumVoices::place (Params& voiceParams, std::string_view name)
{
    // Only std::bad_alloc is caught; any other exception from a voice constructor passes through
    // without a log line.
    try
    {
        return VoiceType (voiceParams, &constructionArena);
    }
    catch (const std::bad_alloc&)
    {
        // A failed placement rewinds the arena, so the fill level is what the earlier voices took.
        auto text = fmt::format ("Drum Voice Allocator: no room for the {} voice: used {} out of {} bytes; this build's chains need up to {}",
                                 name,
                                 constructionArena.get_bytes_used(),
                                 constructionArena.get_total_num_bytes(),
                                 chainsArenaBytes);
        logLine (text);
        // VoiceArenaTooSmall derives from std::bad_alloc, so a caller catching bad_alloc also gets
        // it, with the logged text as what().
        throw VoiceArenaTooSmall (std::move (text));
    }
}

// Members are built in declaration order, so constructionArena and stepMasks exist before the
// first `place`, and the voices take arena space in the order listed here.
DrumVoices::DrumVoices (DrumVoicesParams& params, DrumHumanizer& humanizer, size_t arenaBytes)
    : constructionArena (arenaBytes),
      kickA (place<KickVoiceA> (params.kick_a, "kick a")),
      kickB (place<KickVoiceB> (params.kick_b, "kick b")),
      snareA (place<SnareVoiceA> (params.snare_a, "snare a")),
      snareB (place<SnareVoiceB> (params.snare_b, "snare b")),
      clap (place<ClapVoice> (params.clap, "clap")),
      hatA (place<HatVoiceA<HatMode::Closed>> (params.hat_a, "hat a")),
      hatB (place<HatVoiceB<HatMode::Closed>> (params.hat_b, "hat b")),
      hatOpen (place<HatVoiceB<HatMode::Open>> (params.hat_open, "hat op")),
      ride (place<RideVoice> (params.ride, "ride")),
      crash (place<CrashVoice> (params.crash, "crash")),
      tomLow (place<TomVoice<TomsMode::Low>> (params.tom_low, "tom low")),
      tomHigh (place<TomVoice<TomsMode::High>> (params.tom_high, "tom high")),
      congaLow (place<CongaVoice<CongaMode::Low>> (params.conga_low, "conga low")),
      congaHigh (place<CongaVoice<CongaMode::High>> (params.conga_high, "conga high")),
      rim (place<RimVoice> (params.rim, "rim")),
      block (place<BlockVoice> (params.block, "block")),
      cowbell (place<CowbellVoice> (params.cowbell, "cowbell")),
      tonal (place<TonalVoice> (params.tonal, "tonal"))
{
    for (auto& mask : stepMasks)
        mask.store (0, std::memory_order_relaxed);

    // Slots are filled by enum, not by construction order; the loop below dereferences every slot,
    // so each of the num_voices values must be set exactly once.
    const auto set = [this] (Voice v, DrumVoice& voice) { voices[voice_index (v)] = &voice; };
    set (Voice::Kick_A, kickA);
    set (Voice::Kick_B, kickB);
    set (Voice::Snare_A, snareA);
    set (Voice::Snare_B, snareB);
    set (Voice::High_Hat_Closed_A, hatA);
    set (Voice::High_Hat_Closed_B, hatB);
    set (Voice::High_Hat_Open, hatOpen);
    set (Voice::Tom_Low, tomLow);
    set (Voice::Tom_High, tomHigh);
    set (Voice::Clap, clap);
    set (Voice::Rimshot, rim);
    set (Voice::Conga_Low, congaLow);
    set (Voice::Conga_High, congaHigh);
    set (Voice::Ride, ride);
    set (Voice::Cowbell, cowbell);
    set (Voice::Block, block);
    set (Voice::Crash, crash);
    set (Voice::Tonal, tonal);

    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* voice = voices[v];
        voice->voiceIndex = static_cast<Voice> (v);
        voice->humanizer = &humanizer;
        voice->trigger->midiEnabled = true;
        voice->blockPeak.store (0.0f, std::memory_order_release);
    }

    logLine (fmt::format ("Drum Voice Allocator: used {} out of {} bytes", constructionArena.get_bytes_used(), constructionArena.get_total_num_bytes()));
}

void DrumVoices::sizeScratch (size_t largestNeed)
{
    scratchArena.reset (largestNeed + scratchSlack);
    sliced = false;
}

void DrumVoices::sizeScratch (const std::array<size_t, num_voices>& needs)
{
    // The slices start on 32-byte boundaries of an allocation that may itself be only 16-byte
    // aligned: the voices align their buffers within the slice, and the slack covers that.
    constexpr size_t sliceAlignment = 32;
    size_t total = 0;
    for (size_t v = 0; v < num_voices; ++v)
    {
        // Rounds need plus slack up to a multiple of 32: a need of 1000 gives 1064, then (1064 +
        // 31) / 32 * 32 = 1088, so the next slice starts 1088 bytes later.
        const auto size = (needs[v] + scratchSlack + sliceAlignment - 1) / sliceAlignment * sliceAlignment;
        slices[v] = { total, size, 0 };
        total += size;
    }
    // Reset follows the loop, so the arena holds exactly the sum of the slices and starts empty,
    // matching the zero fill level given to each slice.
    scratchArena.reset (total);
    sliced = true;
}

DrumVoice::ScratchArena DrumVoices::voiceScratch (size_t v) noexcept
{
    // Unsliced, every voice shares one arena and one fill level, so bytes a voice leaves allocated
    // stay taken for the next voice.
    if (! sliced)
        return DrumVoice::ScratchArena { scratchArena };
    auto& slice = slices[v];
    // v is not range-checked and must be below num_voices; the span covers only this slice's bytes
    // and carries the slice's fill level.
    return DrumVoice::ScratchArena { std::span<std::byte> { scratchArena.get_memory_resource() }.subspan (slice.offset, slice.size), slice.used };
}
} // namespace vamba::dsp
