#include "gui/presets/preset_navigation.h"

#include "presets/preset_navigation.h"

namespace vamba::gui::presets
{
// The browser's arrows and the presets bar's arrows walk the catalogue the same way.
const PresetDatabase::PresetInfo* previousPreset (const PresetDatabase::PresetInfo& current)
{
    return vamba::presets::neighbour_preset (current, false);
}

const PresetDatabase::PresetInfo* nextPreset (const PresetDatabase::PresetInfo& current)
{
    return vamba::presets::neighbour_preset (current, true);
}

const PresetDatabase::PresetInfo* randomPreset (std::span<const PresetDatabase::PackInfo> packs, juce::Random& random)
{
    if (packs.empty())
        return nullptr;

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

juce::Random& threadRandom()
{
    thread_local juce::Random generator = [] {
        juce::Random seeded;
        seeded.setSeedRandomly();
        return seeded;
    }();
    return generator;
}
} // namespace vamba::gui::presets
