#include "gui/presets/preset_cell_component.h"

#include <algorithm>

#include "gui/look/palette.h"
#include "gui/presets/shared_font_cache.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr juce::uint32 markedFill = 0xFF4D4D4Du;
    constexpr juce::uint32 hoverFill = 0xFF343434u;
    constexpr float headerNameHeight = 36.0f;
    constexpr float presetNameHeight = 26.0f;
    constexpr float readFailureHeight = 24.0f;
    constexpr int swatchSize = 20;

    /** The middle fifth of an image's rows, full width: the band a header row shows. */
    juce::Image middleBand (const juce::Image& image)
    {
        const auto h = (float) image.getHeight();
        return image.getClippedImage ({ 0, juce::roundToInt (0.4f * h), image.getWidth(), juce::roundToInt (0.2f * h) });
    }
} // namespace

PresetCellComponent::PresetCellComponent() : juce::Button ({})
{
    // Mouse only: a button holding the keyboard focus would be pressed by a later Return. A click
    // passes the focus to the list around it, which steps through its rows with the arrow keys.
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    swatch.setName ("colour_tag_selector");
    swatch.setComponentID ("presetSignleColour");
    addChildComponent (swatch);

    onClick = [this]
    {
        if (preset != nullptr && onPresetClick)
            onPresetClick (*preset);
        if (onRowClick)
            onRowClick();
    };
}

PresetCellComponent::~PresetCellComponent() = default;

void PresetCellComponent::resized()
{
    const auto w = getWidth();
    swatch.setBounds (juce::roundToInt ((float) w * 0.95f), (getHeight() - swatchSize) / 2, swatchSize, swatchSize);
}

void PresetCellComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onRowDoubleClick)
        onRowDoubleClick();
}

void PresetCellComponent::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (pack != nullptr)
        paintHeader (g);
    else if (preset != nullptr)
        paintPreset (g, highlighted);
}

const juce::Image& PresetCellComponent::headerImage()
{
    // Taken when first drawn: a list update makes a header for every listed pack, and only those
    // that come into view need their image.
    if (imageCache != nullptr && pack != nullptr)
    {
        packImage = imageCache->get (pack->image_path);
        imageCache = nullptr;
    }
    return packImage;
}

void PresetCellComponent::paintHeader (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (packBand.isNull() && headerImage().isValid())
        packBand = middleBand (packImage);

    // Opaque like the window behind it, so rows scrolling under a pinned header never show through.
    g.fillAll (juce::Colours::black);

    if (packBand.isValid())
    {
        const auto bandW = (float) packBand.getWidth();
        const auto bandH = (float) packBand.getHeight();
        // Cover the whole row, cutting off what overflows on the longer side.
        const auto scale = std::max (w / bandW, h / bandH);
        g.drawImageTransformed (packBand, juce::AffineTransform::scale (scale).translated ((w - bandW * scale) / 2.0f, (h - bandH * scale) / 2.0f));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF000000u), 0.0f, 0.0f, juce::Colour (0x00FFFFFFu), 1.5f * w, h, false));
    g.fillRect (-2.0f, -2.0f, w + 4.0f, h + 4.0f);

    g.setColour (juce::Colours::white);
    const auto nameFont = SharedFontCache::getInstance().medium.withHeight (headerNameHeight);
    const auto name = juce::String::fromUTF8 (pack->name.data(), (int) pack->name.size());
    g.setFont (nameFont);
    g.drawFittedText (name, getLocalBounds(), juce::Justification::left, 1);
    if (! pack->read_failure.empty())
        paintReadFailure (g, juce::roundToInt (nameFont.getStringWidthFloat (name)) + 24);
}

void PresetCellComponent::paintReadFailure (juce::Graphics& g, int left)
{
    // An unreadable pack lists no presets: the header says why, so it doesn't read as an empty pack.
    g.setColour (colours::presetsPacksTextColour);
    g.setFont (SharedFontCache::getInstance().regular.withHeight (readFailureHeight));
    g.drawFittedText ("Can't read this pack: " + juce::String::fromUTF8 (pack->read_failure.data(), (int) pack->read_failure.size()),
                      { left, 0, std::max (getWidth() - left - 10, 0), getHeight() },
                      juce::Justification::left,
                      1);
}

void PresetCellComponent::paintPreset (juce::Graphics& g, bool highlighted)
{
    const auto marked = getToggleState();
    if (marked)
        g.fillAll (juce::Colour (markedFill));
    else if (highlighted)
        g.fillAll (juce::Colour (hoverFill));

    g.setColour (juce::Colours::white.withAlpha (marked ? 1.0f : 0.75f));
    g.setFont (SharedFontCache::getInstance().medium.withHeight (presetNameHeight));
    // A long name stops short of the swatch instead of running under it.
    const auto right = std::min (getWidth() - 10, swatch.getX() - 10);
    g.drawFittedText (juce::String::fromUTF8 (preset->name.data(), (int) preset->name.size()),
                      { 10, 0, std::max (right - 10, 0), getHeight() },
                      juce::Justification::left,
                      1);
}
} // namespace vamba::gui::presets
