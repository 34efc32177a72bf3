#pragma once

#include <unordered_map>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/extra_state.h"
#include "framework/state_value.h"
#include "gui/look/image_cache.h"
#include "gui/look/tooltips_map.h"
#include "platform/signals.h"

namespace vamba::state
{
class State;
}

namespace vamba::gui
{
class Tooltip;

/** What the editor's shared controls reach: the plug-in state their attachments bind to, the
    editor object the host holds (for its context menu), the control-to-parameter table the host
    asks, the font, the shared skin images, the edited voice, the blink, the tooltip and the
    signal connections they make. The editor context is one; controls never need more of it.
    Message thread. */
class Control_Context
{
public:
    /** `image_requester` is repainted whenever a skin image it asked for has been decoded in the
        background; `post_decoding` queues those decodings. */
    Control_Context (state::State& state,
                     juce::AudioProcessorEditor& editor,
                     juce::Component& image_requester,
                     Image_Cache::Job_Poster post_decoding);
    virtual ~Control_Context();

    /** The cached image of a skin tag: a stable address whose image may still be null while it is
        decoded in the background; the requester is repainted once it is decoded. */
    juce::Image* get_image (skin::Image_Tag tag);

    /** The hover operation of every control with a tooltip: shows the text of `id` (or hides the
        tooltip for `None`) unless it already shows, tooltips are held back or switched off.
        Defined with the tooltip. */
    void set_tooltip (Tooltip_Id id);

    state::State& state;
    /** The framework editor object the host holds (the scaling wrapper), with its host context. */
    juce::AudioProcessorEditor& editor;

    /** Signal connections of the controls and of whoever owns this; they end before the components do. */
    rocket::scoped_connection_container connections;
    /** Which parameter each bound control stands for: the host asks it for the control under the mouse. */
    std::unordered_map<juce::Component*, juce::RangedAudioParameter*> parameter_bindings;

    /** The editor's typeface at height 14; controls copy it and set their own height. */
    juce::Font font { 14.0f };
    state::EditVoiceValue* edit_voice;

    /** The process-wide cache of decoded skin images, shared by every open editor. */
    juce::SharedResourcePointer<Image_Cache> image_cache;

    /** Turns every half second while something blinks; what blinks redraws on the signal and
        reads `blink_on`. */
    rocket::signal<void()> on_blink;
    bool blink_on = false;
    /** Called by what blinks whenever it is drawn blinking and on every `on_blink` while it shows
        blinking: keeps the blink turning, and starts it when it rests. A turn that nothing keeps
        is the last. */
    virtual void keep_blinking() {}

    Tooltip* tooltip = nullptr;
    chowdsp::StateValue<bool>* show_tooltips;
    Tooltip_Id current_tooltip {};

protected:
    /** True while the owner keeps every tooltip hidden whatever is hovered. */
    virtual bool tooltips_held_back() const noexcept { return false; }

private:
    juce::Component& image_requester;
    Image_Cache::Job_Poster post_decoding;

    JUCE_DECLARE_NON_COPYABLE (Control_Context)
};
} // namespace vamba::gui
