/*
 * Lays out a calibration page's column of groups. The group slots are built once in the context's
 * arena. The current groups are stacked by heights derived from their knob counts, with a faint
 * line drawn between neighbours. content_height gives the scrolling view the column's full height.
 */
#include "gui/sections/calibration/calibration_params.h"

#include "gui/context/context.h"
#include "gui/sections/calibration/calibration_params_section.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour calibration_params_separator_colour { 0x1AFFFFFFu };
    constexpr float separator_thickness = 2.0f;
} // namespace

Calibration_Params::Calibration_Params (Context& c) : context (c)
{
}

Calibration_Params::~Calibration_Params() = default;

void Calibration_Params::build_groups()
{
    // Every slot gets its knobs before it is added, and all slots are added as hidden children.
    groups = context.arena.allocate_n<Calibration_Params_Section> (max_groups, context);
    for (auto& group : groups)
        group.build_knobs();
    group_count = max_groups;
    for (auto& group : groups)
        addChildComponent (group);
}

// Example: 0 to 4 knobs give 226, 5 to 8 give 402, and 9 or 10 give 578, each extra row adding
// 176.
int Calibration_Params::group_height (size_t num_knobs) noexcept
{
    if (num_knobs <= 4)
        return 226;
    return 402 + 176 * static_cast<int> ((num_knobs - 5) / 4);
}

std::span<Calibration_Params_Section> Calibration_Params::current_groups() const noexcept
{
    // Out of line: the section's class is complete only here, and a span's first() needs it.
    return groups.first (group_count);
}

int Calibration_Params::content_height() const noexcept
{
    int height = 0;
    for (const auto& group : current_groups())
        height += group_height (group.knob_count);
    return height;
}

void Calibration_Params::paint (juce::Graphics& g)
{
    const auto shown = current_groups();
    if (shown.empty())
        return;

    g.setColour (calibration_params_separator_colour);
    for (size_t i = 0; i + 1 < shown.size(); ++i)
    {
        // Each line sits on a group's bottom, and the loop stops one short, so none follows the
        // last group.
        const auto y = static_cast<float> (shown[i].getBottom());
        g.drawLine (0.0f, y, static_cast<float> (getWidth()), y, separator_thickness);
    }
}

void Calibration_Params::resized()
{
    int y = 0;
    for (auto& group : current_groups())
    {
        // A group below the bottom gets zero height and a group cut by it gets what is left. y
        // still advances by the full height, so later groups keep their places.
        const auto height = std::min (getHeight() - y, group_height (group.knob_count));
        group.setBounds (0, y, getWidth(), std::max (height, 0));
        y += group_height (group.knob_count);
    }
}
} // namespace vamba::gui
