/*
 * Builds the controls' shared context, pointing at the state's edited voice and tooltip switch,
 * and serves skin images from the process-wide cache.
 */
#include "gui/controls/control_context.h"

#include "core/state.h"

namespace vamba::gui
{
Control_Context::Control_Context (state::State& s,
                                  juce::AudioProcessorEditor& e,
                                  juce::Component& requester,
                                  Image_Cache::Job_Poster post)
    : state (s),
      editor (e),
      edit_voice (&s.nonParams.edit_voice),
      show_tooltips (&s.global_state->show_tooltips),
      image_requester (requester),
      post_decoding (post)
{
}

Control_Context::~Control_Context() = default;

juce::Image* Control_Context::get_image (skin::Image_Tag tag)
{
    // Each miss queues a decoding that repaints the requester.
    return image_cache->get (tag, image_requester, post_decoding);
}
} // namespace vamba::gui
