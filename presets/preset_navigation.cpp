#include "presets/preset_navigation.h"

namespace vamba::presets
{
const PresetDatabase::PresetInfo* neighbour_preset (const PresetDatabase::PresetInfo& current, bool forwards)
{
    if (auto* in_pack = forwards ? current.next : current.previous)
        return in_pack;

    for (auto* pack = current.pack; pack != nullptr;)
    {
        pack = forwards ? pack->next : pack->previous;
        if (pack != nullptr && ! pack->presets.empty())
            return forwards ? &pack->presets.front() : &pack->presets.back();
    }
    return nullptr;
}
} // namespace vamba::presets
