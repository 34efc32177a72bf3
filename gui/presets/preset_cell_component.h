#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/presets/colour_button.h"
#include "gui/presets/pack_image_cache.h"
#include "platform/fixed_size_function.h"
#include "presets/preset_database.h"

namespace vamba::gui::presets
{
/** One row of the preset list, 44 units high: either a pack's header (its name over a band of its
    image) or a preset (its name and, at the right end, its colour-tag swatch). Its toggle state
    marks the loaded preset. The list rebuild fills the record, the image and the callbacks. */
class PresetCellComponent : public juce::Button
{
public:
    using PresetInfo = vamba::presets::PresetDatabase::PresetInfo;
    using PackInfo = vamba::presets::PresetDatabase::PackInfo;

    PresetCellComponent();
    ~PresetCellComponent() override;

    /** Set on a header row, null on a preset row. */
    const PackInfo* pack = nullptr;
    /** Set on a preset row, null on a header row. */
    const PresetInfo* preset = nullptr;

    /** Run on a click of a preset row, with its record, before `onRowClick`. */
    chowdsp::FixedSizeFunction<8, void (const PresetInfo&)> onPresetClick;
    chowdsp::FixedSizeFunction<8, void()> onRowClick;
    chowdsp::FixedSizeFunction<8, void()> onRowDoubleClick;

    /** The tag swatch; hidden unless the row is a preset row. */
    ColourButton swatch;

    /** Where a header row takes its pack image from on its first paint (set by the list rebuild;
        null on a preset row). */
    PackImageCache* imageCache = nullptr;
    /** A header row's pack image, taken from the cache on the first call; may be invalid. */
    const juce::Image& headerImage();
    juce::Image packImage;
    /** The middle fifth of the pack image, cut on the first paint and kept. */
    juce::Image packBand;

    void resized() override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    void paintHeader (juce::Graphics& g);
    /** A header's "Can't read this pack" and the reason, from x = left on. */
    void paintReadFailure (juce::Graphics& g, int left);
    void paintPreset (juce::Graphics& g, bool highlighted);
};
} // namespace vamba::gui::presets
