#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/sections/edit/edit_section.h"
#include "gui/controls/vertical_slider.h"
#include "gui/sections/edit/synth_edit_section.h"
#include "gui/sections/mix_page/voice_drag_out.h"
#include "platform/enum_names.h"
#include "tests/gui/sections/pads/pads_rig.h"
#include "tests/support/paced_audio_thread.h"

namespace vamba::test
{
namespace editor_under_audio
{
    /** A left-button drag on the canvas in eight steps, as a hand makes it. */
    void drag_by_hand (Editor& editor, juce::Point<float> from, juce::Point<float> to)
    {
        std::vector<juce::Point<float>> through;
        for (int step = 1; step <= 8; ++step)
            through.push_back (from + (to - from) * (float) step / 8.0f);
        drag_canvas (editor, from, through);
    }

    /** The third fader of the synthesis page: bound to the edited voice's parameter. */
    gui::Vertical_Slider& synth_fader (Editor& editor)
    {
        auto* section = dynamic_cast<gui::Edit_Section*> (child_named (editor.root_editor, "Edit_Section"));
        return section->synth_page->sliders[2];
    }

    juce::RangedAudioParameter* bound_parameter (gui::Context& context, juce::Component& control)
    {
        const auto found = context.parameter_bindings.find (&control);
        return found == context.parameter_bindings.end() ? nullptr : found->second;
    }
} // namespace editor_under_audio

TEST (EditorUnderAudio, OpensIsPlayedAndClosesAgainWhileTheAudioThreadPlays)
{
    using namespace editor_under_audio;
    Prepared_Processor rig;

    std::vector<juce::File> offered;
    gui::set_file_drag_offer ([&offered] (const juce::File& file, juce::Component&, std::function<void()>) { offered.push_back (file); });

    // A kick on every sixteenth at 120 BPM until the sessions are over; the pads pressed below play
    // the other voices.
    float loudest = 0.0f;
    Paced_Audio_Thread audio (
        rig.processor,
        120.0,
        [] (int b, juce::MidiBuffer& midi) {
            if (b % 6 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        },
        [&loudest] (const juce::AudioBuffer<float>& buffer) { loudest = std::max (loudest, buffer.getMagnitude (0, 0, buffer.getNumSamples())); });

    const auto& counts = rig.processor.get_trigger_counters().trigger_counts;
    constexpr Voice pressed[] = { Voice::Snare_A, Voice::Clap, Voice::Tom_High };
    for (const auto voice : pressed)
    {
        SCOPED_TRACE (std::string (enum_name (voice)));
        auto editor = open_editor (rig.processor);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (rig.processor.getActiveEditor(), editor.get());
        show_on_desktop (*editor);
        run_messages_for (50);

        // A pad press plays its voice on the audio thread, and the counters see the hit.
        const auto v = voice_index (voice);
        const auto hits_before = counts[v];
        click_canvas (*editor, on_pad (voice));
        EXPECT_TRUE (run_messages_until ([&] { return counts[v] > hits_before; }));
        EXPECT_EQ (rig.values().edit_voice.get(), voice);

        // A fader of the pressed voice pushed to its top by hand.
        auto& fader = synth_fader (*editor);
        auto* parameter = bound_parameter (editor->root_editor.context, fader);
        ASSERT_NE (parameter, nullptr);
        parameter->setValueNotifyingHost (0.5f);
        const auto on_canvas = [&] (juce::Point<float> p) { return editor->root_editor.getLocalPoint (&fader, p); };
        drag_by_hand (*editor, on_canvas ({ 40.0f, 150.0f }), on_canvas ({ 40.0f, 20.0f }));
        EXPECT_NEAR (parameter->getValue(), fader.inverted ? 0.0f : 1.0f, 1.0e-6f);

        // The voice dragged out of its pad: rendered, written and offered.
        const auto middle = on_pad (voice);
        const auto offers_before = offered.size();
        drag_canvas (*editor, middle, { middle + juce::Point<float> { 60.0f, 0.0f }, middle + juce::Point<float> { 120.0f, 0.0f },
                                        middle + juce::Point<float> { 200.0f, 40.0f }, middle + juce::Point<float> { 300.0f, 80.0f } });
        ASSERT_EQ (offered.size(), offers_before + 1);
        EXPECT_GT (offered.back().getSize(), 0);

        // Previews render and pads repaint meanwhile; then the host closes the editor.
        run_messages_for (100);
        close_editor (rig.processor, editor);
        EXPECT_EQ (rig.processor.getActiveEditor(), nullptr);
        run_messages_for (20);
    }

    EXPECT_FALSE (audio.finished()); // the sessions ran while it played
    audio.stop();
    EXPECT_EQ (audio.join(), 0u);
    EXPECT_GT (loudest, 0.01f);
    gui::set_file_drag_offer ({});
}
} // namespace vamba::test
