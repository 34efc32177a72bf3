/*
 * Walks the linked order of packs and presets for the next and previous buttons, draws a random
 * preset for the random button, and keeps one generator per thread. neighbour_preset follows the
 * preset's own links first, then the pack links, and random_preset only reads the packs it is
 * given.
 */
#include "presets/preset_navigation.h"

namespace vamba::presets
{
const PresetDatabase::PresetInfo* neighbour_preset (const PresetDatabase::PresetInfo& current, bool forwards)
{
    if (auto* in_pack = forwards ? current.next : current.previous)
        return in_pack;

    // Packs with no presets are skipped; the loop ends when the pack links run out, so null means
    // there is no further preset on that side.
    for (auto* pack = current.pack; pack != nullptr;)
    {
        pack = forwards ? pack->next : pack->previous;
        if (pack != nullptr && ! pack->presets.empty())
            return forwards ? &pack->presets.front() : &pack->presets.back();
    }
    return nullptr;
}

const PresetDatabase::PresetInfo* random_preset (std::span<const PresetDatabase::PackInfo> packs, juce::Random& random)
{
    if (packs.empty())
        return nullptr;

    // This bounds the redraws when empty packs are drawn: with half the packs empty, all five
    // draws miss with a chance of 1/32.
    constexpr int maxDraws = 5;
    for (int draw = 0; draw < maxDraws; ++draw)
    {
        // nextInt (n) is the unsigned 32-bit draw times n, shifted right by 32: uniform over 0..n-1.
        const auto& pack = packs[static_cast<size_t> (random.nextInt (static_cast<int> (packs.size())))];
        if (! pack.presets.empty())
            return &pack.presets[static_cast<size_t> (random.nextInt (static_cast<int> (pack.presets.size())))];
    }
    return nullptr;
}

juce::Random& thread_random()
{
    thread_local juce::Random generator = [] {
        juce::Random seeded;
        seeded.setSeedRandomly();
        return seeded;
    }();
    return generator;
}
} // namespace vamba::presets
