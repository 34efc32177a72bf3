/*
 * Tests the bypass parameter through the open editor. A press on the bypass button turns bypass on
 * and shows an overlay; any press on that overlay, with any button, turns it off again; host
 * automation shows and hides the overlay alone. Helpers play kick blocks to read the peak of the
 * first output channel, count the host callbacks of the bypass parameter, and name canvas points
 * for the button and across the overlay. Each test adds its listener after setup and removes it
 * before closing the editor.
 */
#include <gtest/gtest.h>

#include "gui/editor/bypass_overlay.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
namespace bypass_test
{
    /** The peak of "Main" over `blocks` blocks of 512 with a kick at the start of each. */
    float main_peak (Vamba& processor, int blocks)
    {
        // One buffer is reused for all blocks; the peak is the largest seen across them.
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            // A note at sample 0 of every block, so there is sound to hear unless bypassed.
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            processor.processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, 0, 512));
        }
        return peak;
    }

    bool bypass_on (Vamba& processor)
    {
        // Reads bypass from the parameter, not from the overlay.
        return gui::is_bypassed (*processor.getState().params.mixer.bypass);
    }

    /** Counts the changes of "bypass" that reach the host. */
    struct Host_Listener : juce::AudioProcessorParameter::Listener
    {
        // Every value change of the watched parameter counts, whoever makes it.
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int changes = 0, gestures = 0;
    };

    // The bypass button's place in canvas coordinates.
    constexpr juce::Point<float> bypass_button_press { 1500.0f, 660.0f };

    // Anywhere on the overlay: the corners of the canvas (short of the resize handle's corner), the
    // middle of each section and the bypass button's own place.
    constexpr juce::Point<float> overlay_presses[] = {
        { 1.0f, 1.0f }, { 1820.0f, 1.0f }, { 1.0f, 1096.0f }, { 1780.0f, 1096.0f }, { 600.0f, 400.0f },
        { 600.0f, 900.0f }, { 1500.0f, 400.0f }, { 1500.0f, 900.0f }, { 1500.0f, 660.0f }, { 900.0f, 550.0f },
    };

TEST (Bypass, OnePressOnTheButtonSetsBypassShowsTheOverlayAndSilencesMain)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    auto* overlay = child_named (editor->root_editor, "Bypass_Overlay");
    // Sound must reach the output before bypass, or the silence checked later would prove nothing.
    ASSERT_GT (main_peak (rig.processor, 4), 0.01f);

    Host_Listener host;
    rig.processor.getState().params.mixer.bypass->addListener (&host);
    click_canvas (*editor, bypass_button_press);

    EXPECT_TRUE (bypass_on (rig.processor));
    EXPECT_TRUE (overlay->isVisible());
    // The press sets the value once with no gesture begin or end around it.
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.gestures, 0);

    main_peak (rig.processor, 10); // the master level glides down
    // After the glide, twenty further blocks must be exactly silent.
    EXPECT_EQ (main_peak (rig.processor, 20), 0.0f);

    // The listener is removed before the local goes out of scope.
    rig.processor.getState().params.mixer.bypass->removeListener (&host);
    close_editor (rig.processor, editor);
}

TEST (Bypass, APressAnywhereOnTheOverlayClearsIt)
{
    for (const auto& press : overlay_presses)
    {
        // A fresh processor and editor per press, so each starts with bypass off and one press
        // turns it on.
        Prepared_Processor rig;
        auto editor = open_editor (rig.processor);
        show_on_desktop (*editor);
        auto* overlay = child_named (editor->root_editor, "Bypass_Overlay");
        click_canvas (*editor, bypass_button_press);
        ASSERT_TRUE (overlay->isVisible());

        Host_Listener host;
        rig.processor.getState().params.mixer.bypass->addListener (&host);
        // A right press is used, showing that any button clears the overlay.
        click_canvas (*editor, press, juce::ModifierKeys::rightButtonModifier);

        EXPECT_FALSE (bypass_on (rig.processor)) << press.toString();
        EXPECT_FALSE (overlay->isVisible()) << press.toString();
        // Clearing is also one value change with no gesture.
        EXPECT_EQ (host.changes, 1);
        EXPECT_EQ (host.gestures, 0);
        rig.processor.getState().params.mixer.bypass->removeListener (&host);
        close_editor (rig.processor, editor);
    }
}

TEST (Bypass, ThePressOnTheButtonWhileBypassedReachesTheOverlayInstead)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    // Bypass is set through the parameter, so the overlay shows without the button being pressed.
    rig.processor.getState().params.mixer.bypass->setValueNotifyingHost (1.0f);

    // The overlay covers the button: the press switches bypass off, not on again.
    click_canvas (*editor, bypass_button_press);
    EXPECT_FALSE (bypass_on (rig.processor));
    close_editor (rig.processor, editor);
}

TEST (Bypass, AnOpenCalibrationPageCoversTheButton)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    // With the calibration section shown over the button, the press never reaches it and bypass
    // stays off.
    child_named (editor->root_editor, "Calibration_Section")->setVisible (true);

    click_canvas (*editor, bypass_button_press);
    EXPECT_FALSE (bypass_on (rig.processor));
    close_editor (rig.processor, editor);
}

TEST (Bypass, TheButtonWhileBypassIsOnChangesNothingAndTellsNobody)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto& bypass = *rig.processor.getState().params.mixer.bypass;
    bypass.setValueNotifyingHost (1.0f);

    Host_Listener host;
    bypass.addListener (&host);
    auto* button = child_named (editor->root_editor, "Bypass_Button");
    // The mouse-down goes straight to the button, past any overlay, yet while bypass is on it
    // changes nothing.
    button->mouseDown (pointer::event_on (*button, juce::Point<float> {}));
    EXPECT_TRUE (bypass_on (rig.processor));
    EXPECT_EQ (host.changes, 0);
    bypass.removeListener (&host);
    close_editor (rig.processor, editor);
}

TEST (Bypass, TheHostsAutomationShowsAndHidesTheOverlay)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    auto* overlay = child_named (editor->root_editor, "Bypass_Overlay");
    auto& bypass = *rig.processor.getState().params.mixer.bypass;

    for (float value : { 1.0f, 0.0f, 1.0f, 0.0f })
    {
        bypass.setValueNotifyingHost (value);
        // The editor is not shown on the desktop here; the overlay follows the value, visible from
        // 0.5 up.
        EXPECT_EQ (overlay->isVisible(), value >= 0.5f) << value;
    }
    close_editor (rig.processor, editor);
}

TEST (Bypass, TheOverlayAndProductLogoStayReachableAboveTheOverlay)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    show_on_desktop (*editor);
    click_canvas (*editor, bypass_button_press);

    // The product logo lies above the overlay: a press on it leaves bypass on.
    click_canvas (*editor, { 1530.0f, 80.0f });
    EXPECT_TRUE (bypass_on (rig.processor));
    close_editor (rig.processor, editor);
}
} // namespace bypass_test
} // namespace vamba::test
