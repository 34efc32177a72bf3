/*
 * Builds one mixer strip per voice in the arena, places them in two rows of nine and advances
 * every strip's meter on each display-poll tick. Visibility follows `mix_mode` through a
 * connection kept in the context's connection list. A tick counts as settled only when every strip
 * that was built reports that its meter has settled.
 */
#include "gui/sections/mixer/mix_section.h"

#include <array>

#include "gui/context/context.h"
#include "gui/sections/mixer/voice_mix_section.h"

namespace vamba::gui
{
namespace
{
    /** Strip places on the view: nine to a row, 138 apart so neighbours overlap by 2 units. */
    constexpr int strips_per_row = 9;
    constexpr int strip_x0 = 9;
    constexpr int strip_pitch = 138;
    // The first row spans y -2 to 334 and the second starts at 335.
    constexpr std::array<int, 2> row_ys { -2, 335 };
    constexpr int strip_width = 140;
    constexpr int strip_height = 336;
} // namespace

Mix_Section::Mix_Section (Context& c) : juce::Component ("Mix_Section"), Display_Poll (c.link, meter_period_ms), context (c)
{
    if (auto* entries = context.arena.get_allocator().allocate<Voice_Mix_Section*> (num_voices))
        strips = { entries, num_voices };

    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* strip = context.arena.allocate<Voice_Mix_Section> (context, static_cast<Voice> (v));
        strips[v] = strip;
        if (strip == nullptr)
            continue;
        addAndMakeVisible (strip);
    }

    context.connections.append (context.mix_mode.changeBroadcaster.connect ([this] { setVisible (context.mix_mode.get()); }));
}

Mix_Section::~Mix_Section() = default;

void Mix_Section::resized()
{
    for (size_t v = 0; v < strips.size(); ++v)
    {
        if (strips[v] == nullptr)
            continue;
        const auto column = static_cast<int> (v) % strips_per_row;
        // For example, voice 10 falls in column 1 of row 1 and lands at x 9 + 138 = 147, y 335.
        const auto row = static_cast<size_t> (v) / strips_per_row;
        strips[v]->setBounds (strip_x0 + column * strip_pitch, row_ys[row], strip_width, strip_height);
    }
}

bool Mix_Section::tick()
{
    auto settled = true;
    for (auto* strip : strips)
        if (strip != nullptr)
            settled = strip->meter_update() && settled;
    return settled;
}
} // namespace vamba::gui
