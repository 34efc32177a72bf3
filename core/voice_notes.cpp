#include "core/voice_notes.h"

#include <algorithm>

namespace vamba
{
std::optional<std::string_view> note_name (int note) noexcept
{
    if (const auto voice = voice_for_note (note))
        return constants::voice_names[voice_index (*voice)];
    return std::nullopt;
}

bool get_note_name (uint32_t index, NoteName* out) noexcept
{
    // Past the list there is no entry: answering with a made-up one would name a note twice.
    if (index >= note_name_count || out == nullptr)
        return false;

    const auto v = index / 2;
    const auto name = constants::voice_names[v];
    const auto length = std::min (name.size(), sizeof (out->name) - 1);
    std::copy_n (name.data(), length, out->name);
    out->name[length] = '\0';

    out->port = -1;
    out->key = (int16_t) (constants::voice_notes[v] - (index % 2 == 0 ? 0 : low_note_offset));
    out->channel = -1;
    return true;
}
} // namespace vamba
