#include "gui/presets/preset_navigation.h"

namespace vamba::gui::presets
{
const PresetDatabase::PresetInfo* previousPreset (const PresetDatabase::PresetInfo& current)
{
    if (current.previous != nullptr)
        return current.previous;

    for (auto* pack = current.pack != nullptr ? current.pack->previous : nullptr; pack != nullptr; pack = pack->previous)
        if (! pack->presets.empty())
            return &pack->presets.back();
    return nullptr;
}

const PresetDatabase::PresetInfo* nextPreset (const PresetDatabase::PresetInfo& current)
{
    if (current.next != nullptr)
        return current.next;

    for (auto* pack = current.pack != nullptr ? current.pack->next : nullptr; pack != nullptr; pack = pack->next)
        if (! pack->presets.empty())
            return &pack->presets.front();
    return nullptr;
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
