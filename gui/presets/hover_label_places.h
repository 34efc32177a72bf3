#pragma once

#include <optional>
#include <string_view>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui::presets
{
/** Where a hover label sits against the control it names. */
enum class LabelPlace
{
    Above,  // centred, 15 units above the control
    Below,  // centred, 18 units below the control
    Offset, // at a fixed offset from the control's top-left corner
};

/** The hover label of one browser control, found by the control's component ID. */
struct HoverLabelRow
{
    std::string_view componentId;
    const char* text;
    int width;
    LabelPlace place;
    int dx = 0;
    int dy = 0;
};

inline constexpr int hoverLabelHeight = 40;

inline constexpr HoverLabelRow hoverLabelRows[] = {
    { "presetFakeShop", "Shop expansion packs", 200, LabelPlace::Above },
    { "presetLefty", "Go to previous preset", 220, LabelPlace::Below },
    { "presetRighty", "Go to next preset", 180, LabelPlace::Below },
    { "presetFilterByC", "Sort by tag", 120, LabelPlace::Below },
    { "presetRandomB", "Load random preset", 200, LabelPlace::Below },
    { "presetSaveB", "Save preset", 130, LabelPlace::Below },
    { "presetDeleteB", "Delete preset", 130, LabelPlace::Below },
    { "presetImportB", "Import preset pack", 180, LabelPlace::Below },
    { "presetCreateB", "Create preset pack", 180, LabelPlace::Below },
    { "presetEditPack", "Edit pack", 100, LabelPlace::Above },
    { "presetSignleColour", "Tag preset", 100, LabelPlace::Offset, 80, -15 },
    { "goto", "Go to pack", 100, LabelPlace::Offset, -100, 75 },
    { "eye", "Show/Hide", 100, LabelPlace::Offset, -122, -15 },
};

/** The row of a component ID; none for any other ID, the empty one included. */
std::optional<HoverLabelRow> hoverLabelFor (std::string_view componentId);

/** The label's bounds for a control at `control` (in the label's parent's coordinates). */
juce::Rectangle<int> hoverLabelBounds (const HoverLabelRow& row, juce::Rectangle<int> control);
} // namespace vamba::gui::presets
