#include "gui/sections/pads/pad.h"

#include "dsp/params/voice_mixer_params.h"
#include "framework/bool_parameter.h"
#include "gui/context/context.h"
#include "gui/controls/tooltip.h"
#include "gui/look/palette.h"
#include "gui/sections/pads/pad_icon_button.h"
#include "gui/sections/pads/pad_layout.h"
#include "gui/waveform_views/voice_previews.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& selected_name_colour = colours::panelTextColour;
    const juce::Colour pad_name_colour = colours::panelTextColour.withAlpha ((juce::uint8) 0xE6);
    const juce::Colour midi_veil_colour { 0xCC000000u };
    const juce::Colour& midi_text_colour = colours::panelTextColour;
    constexpr float name_height = 25.0f;
    constexpr float midi_text_height = 40.0f;
    constexpr float waveform_thickness = 2.2f;
    /** The selected pad's two inner echoes of its outline, and how much fainter each one is. */
    constexpr float echo_scales[] { 0.875f, 0.75f };
    constexpr float echo_fade = 0.45f;
    /** The pad's dice cover the whole voice: synthesis and effect knobs with the send. */
    constexpr state::Voice_Random_Set all_random_set { "all", true, true };

    bool is_on (const chowdsp::BoolParameter* param)
    {
        return param != nullptr && param->get(); // the atomic value, on when 0.5 or more
    }

    const dsp::VoiceMixerParams* mixer_strip (Context& context, Voice voice)
    {
        return context.link.voice_parameters (voice).mixer;
    }
} // namespace

Pad::Pad (Context& c, Voice_Previews& p) : context (c), previews (p)
{
    edit_icon = context.arena.allocate<Pad_Icon_Button> (context, "Vamba_Icon_Edit.svg");
    addChildComponent (edit_icon);
    edit_icon->onClick = [this] { context.edit_voice->set (voice); };

    dice_icon = context.arena.allocate<Pad_Icon_Button> (context, "Vamba_Icon_Random.svg");
    addChildComponent (dice_icon);
    dice_icon->tooltip_id = Tooltip_Id::Randomize_Voice;
    dice_icon->onClick = [this] { randomise_edited_voice(); };

    midi_mode = context.midi_mode.get();
    context.connections.append (context.mix_mode.changeBroadcaster.connect ([this] { setVisible (! context.mix_mode.get()); }));
    context.connections.append (context.midi_mode.changeBroadcaster.connect ([this] {
        midi_mode = context.midi_mode.get();
        repaint();
    }));
}

void Pad::count_hits (uint64_t count)
{
    const auto shown = style();
    retrigger = false;
    if (count > last_count)
    {
        const auto tempo_bpm = context.link.host_tempo();
        retrigger = is_lit();
        flash = (1.0 / (tempo_bpm * (1.0 / 60.0))) * 0.5; // half a beat
    }
    else if (flash >= 0.0)
    {
        flash -= flash_step_seconds;
    }
    last_count = count;

    // The flash's time left is not drawn: only the look it gives is worth a repaint.
    if (style() != shown)
        repaint();
}

bool Pad::draw_as_muted() const
{
    const auto* own = mixer_strip (context, voice);
    if (own == nullptr || is_on (own->solo.get()))
        return false;
    if (is_on (own->mute.get()))
        return true;
    for (size_t v = 0; v < num_voices; ++v)
        if (const auto* strip = mixer_strip (context, static_cast<Voice> (v)); strip != own && strip != nullptr && is_on (strip->solo.get()))
            return true;
    return false;
}

Pad_Style Pad::style() const
{
    const auto lit = is_lit();
    return pad_style (lit, retrigger, lit && ! retrigger && draw_as_muted());
}

void Pad::mouseMove (const juce::MouseEvent&)
{
    context.set_tooltip (Tooltip_Id::Drag_Export);
}

void Pad::mouseExit (const juce::MouseEvent&)
{
    hide_tooltip (context);
}

void Pad::mouseDown (const juce::MouseEvent&)
{
    drag_out.press();
    // The audio thread takes the press at the start of the voice's next block.
    context.link.press_pad (voice, press_velocity);
    context.edit_voice->set (voice);
}

void Pad::mouseDrag (const juce::MouseEvent& e)
{
    // Inside the hexagon a drag is still a press; leaving it drags the sound out, once per press.
    if (outline.contains (e.position) || ! drag_out.start())
        return;
    if (on_drag_out)
        on_drag_out (voice, juce::Time::getCurrentTime(), *this);
}

bool Pad::hitTest (int x, int y)
{
    return outline.contains ((float) x, (float) y);
}

void Pad::paint (juce::Graphics& g)
{
    const auto [thickness, opacity] = style();
    const auto index = voice_index (voice);
    const auto colour = pad_colour (index, opacity);

    if (selected)
    {
        const juce::PathStrokeType echo_stroke { thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt };
        const auto centre = outline.getBounds().getCentre();
        auto echo_colour = colour;
        for (auto scale : echo_scales)
        {
            echo_colour = echo_colour.withMultipliedAlpha (echo_fade);
            g.setColour (echo_colour);
            g.strokePath (outline, echo_stroke, juce::AffineTransform::scale (scale, scale, centre.x, centre.y));
        }
    }

    g.setColour (selected ? selected_name_colour : pad_name_colour);
    g.setFont (juce::Font (context.font).withHeight (name_height));
    const auto name = vamba::constants::voice_names[index < num_voices ? index : 0];
    g.drawText (juce::String (name.data(), name.size()), pad_layout::name_area, juce::Justification::centred, true);

    // The waveform thread only writes the path under this lock, and never while holding it waits
    // for anything the message thread holds.
    auto& view = previews.voice_waveforms[index < num_voices ? index : 0];
    const juce::ScopedLock lock (view.path_lock);
    if (! view.path.isEmpty())
    {
        g.setColour (colour);
        g.strokePath (view.path, { waveform_thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt }, pad_layout::waveform_placement);
    }
}

void Pad::paintOverChildren (juce::Graphics& g)
{
    const auto [thickness, opacity] = style();
    const auto index = voice_index (voice);

    if (midi_mode)
    {
        g.setColour (midi_veil_colour);
        g.fillPath (outline);
        g.setColour (midi_text_colour);
        g.setFont (juce::Font (context.font).withHeight (midi_text_height));
        g.drawText (pad_note_text (index), getLocalBounds(), juce::Justification::centred, true);
    }

    g.setColour (pad_colour (index, opacity));
    g.strokePath (outline, { thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::butt });
}

void Pad::resized()
{
    outline = pad_layout::hexagon ((float) getWidth(), (float) getHeight());
    edit_icon->setBounds (pad_layout::icon_button_area);
    dice_icon->setBounds (pad_layout::icon_button_area);
}

void Pad::randomise_edited_voice()
{
    // Shown only on the selected pad, so the edited voice is this pad's.
    context.link.randomise_voice (context.edit_voice->get(), all_random_set, dice_icon->mouse_down_modifiers.isAltDown());
}
} // namespace vamba::gui
