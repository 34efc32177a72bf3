/*
 * Draws and drives the master filter's cutoff pair. Two Cutoff_Slider children share the whole
 * area, each bound to one cutoff, while the parent paints the common track, the band between the
 * caps and the label. A cap's place comes from the fixed 20 Hz to 20 kHz range, but each slider's
 * draggable reach is narrowed to the other cutoff's value. A parameter listener on each cutoff
 * re-narrows the opposite slider whenever that value changes.
 */
#include "gui/sections/master/lpf_hpf_slider.h"

#include <algorithm>

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/controls/label_font.h"
#include "gui/look/palette.h"
#include "gui/sections/master/cutoff_reach.h"

namespace vamba::gui
{
namespace
{
    /** The scale both thumbs are placed on: the skew puts 1000 Hz at mid-travel. */
    constexpr float scale_skew = 0.22990455f;

    const juce::Colour& lpf_hpf_slider_light = colours::panelTextColour;
    constexpr float lpf_hpf_slider_label_top = Vertical_Slider::label_top;
    constexpr float lpf_hpf_slider_label_height = Vertical_Slider::label_height;

    dsp::FilterParams& master_filter (Context& context)
    {
        return context.state.params.mixer.master_effects.filter;
    }
} // namespace

LPF_HPF_Slider::Cutoff_Slider::Cutoff_Slider (Context& c)
    : Vertical_Slider (c),
      range (20.0f, 20000.0f, 0.0f, scale_skew)
{
}

LPF_HPF_Slider::Cutoff_Slider::~Cutoff_Slider() = default;

juce::Point<float> LPF_HPF_Slider::Cutoff_Slider::get_thumb_rect() const
{
    const auto* parameter = get_parameter();
    // The clamp keeps the cap on the track for values outside the scale, and a thumb with no
    // parameter sits at the bottom; 20 kHz gives p 1, the top, and 20 Hz gives p 0, the bottom.
    const auto p = parameter != nullptr ? std::clamp (range.convertTo0to1 (parameter->get()), 0.0f, 1.0f) : 0.0f;
    return { knob_x, (1.0f - p) * knob_travel };
}

bool LPF_HPF_Slider::Cutoff_Slider::hitTest (int x, int y)
{
    // The two thumbs lie over one another: only the cap takes the mouse, never the bare track.
    const auto thumb = get_thumb_rect();
    // Half-open square of side knob_size from the cap's corner; where both caps overlap, the
    // later-added hpf_slider is in front and takes the click.
    return (float) x >= thumb.x && (float) x < thumb.x + knob_size && (float) y >= thumb.y && (float) y < thumb.y + knob_size;
}

void LPF_HPF_Slider::Cutoff_Slider::paint (juce::Graphics& g)
{
    if (knob_image == nullptr || ! knob_image->isValid() || g.getClipBounds().isEmpty())
        return;
    const auto thumb = get_thumb_rect();
    g.drawImage (*knob_image, { thumb.x, thumb.y, knob_size, knob_size });
}

LPF_HPF_Slider::LPF_HPF_Slider (Context& c)
    : context (c),
      lpf_slider (c),
      hpf_slider (c)
{
    addAndMakeVisible (lpf_slider);
    addAndMakeVisible (hpf_slider);

    auto& filter = master_filter (context);
    lpf_slider.connect_parameter (filter.lpf_freq_hz.get());
    hpf_slider.connect_parameter (filter.hpf_freq_hz.get());

    // Set once here so both reaches match the cutoffs before the first change arrives.
    update_low_pass_reach();
    update_high_pass_reach();

    auto& listeners = context.state.getParameterListeners();
    context.connections.append (listeners.connectParameterListener (*filter.lpf_freq_hz, chowdsp::BroadcastThread::Message, [this] { update_high_pass_reach(); }));
    context.connections.append (listeners.connectParameterListener (*filter.hpf_freq_hz, chowdsp::BroadcastThread::Message, [this] { update_low_pass_reach(); }));
}

LPF_HPF_Slider::~LPF_HPF_Slider() = default;

void LPF_HPF_Slider::update_low_pass_reach()
{
    auto& filter = master_filter (context);
    // For a low-pass range of 20 to 20000 Hz and a high-pass at 500 Hz, the low-pass reach runs
    // 500 to 20000; with the high-pass at 20 Hz it starts at 20.1.
    lpf_slider.setNormalisableRange (low_pass_reach (filter.lpf_freq_hz->getNormalisableRange(), filter.hpf_freq_hz->get()));
}

void LPF_HPF_Slider::update_high_pass_reach()
{
    auto& filter = master_filter (context);
    hpf_slider.setNormalisableRange (high_pass_reach (filter.hpf_freq_hz->getNormalisableRange(), filter.lpf_freq_hz->get()));
}

void LPF_HPF_Slider::resized()
{
    lpf_slider.setBounds (getLocalBounds());
    // Both thumbs cover the same bounds, so they move on one shared track.
    hpf_slider.setBounds (getLocalBounds());
}

juce::String LPF_HPF_Slider::label_text() const
{
    const auto value_text = [] (const Cutoff_Slider& thumb) {
        // A thumb without a value formatter shows an empty label while hovered.
        return thumb.textFromValueFunction != nullptr ? thumb.textFromValueFunction (thumb.getValue()) : juce::String();
    };
    if (lpf_slider.hovered)
        return value_text (lpf_slider);
    if (hpf_slider.hovered)
        return value_text (hpf_slider);
    return "cutoff";
}

void LPF_HPF_Slider::paint (juce::Graphics& g)
{
    // The track is drawn once, by the parent, from the low-pass thumb's image, since each thumb
    // paints only its cap.
    if (const auto* track = lpf_slider.track_image; track != nullptr && track->isValid())
        g.drawImage (*track, Vertical_Slider::track_area);

    // The band runs between the two caps' centres while the low-pass cutoff lies above the high-pass one.
    const auto centre_offset = Vertical_Slider::knob_size / 2.0f;
    const auto y1 = lpf_slider.get_thumb_rect().y + centre_offset;
    const auto y2 = hpf_slider.get_thumb_rect().y + centre_offset;
    g.setColour (lpf_hpf_slider_light);
    // Screen y grows downward, so the band appears only while the high-pass cap lies lower; equal
    // centres draw nothing.
    if (y2 > y1)
        g.fillRoundedRectangle (band_x, y1, band_width, y2 - y1, 5.0f);

    const auto text = label_text();
    const auto width = (float) getWidth();
    const auto font = get_font_for_label (context, { 0.0f, lpf_hpf_slider_label_top, width, lpf_hpf_slider_label_height }, text);
    g.setFont (font);
    // The text is centred in the label row by pushing its top down by half the spare height.
    g.drawText (text, juce::Rectangle<float> { 0.0f, lpf_hpf_slider_label_top + (lpf_hpf_slider_label_height - font.getHeight()) / 2.0f, width, lpf_hpf_slider_label_height },
                juce::Justification::centredTop, true);
}
} // namespace vamba::gui
