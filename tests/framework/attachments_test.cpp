/*
 * Tests the parameter, slider and button attachments against a fixture that holds three
 * parameters, a test processor and a ParameterListeners broadcaster. HostLog records the begin,
 * value and end notifications each parameter sends. That lets the tests check three things:
 * changes from a control arrive as complete gestures, setting an unchanged value sends nothing,
 * and changes from elsewhere move the control without being written back. The whole fixture is
 * passed where an attachment expects the plug-in state; in one test the broadcaster is passed
 * alone, to check the path that sends no gestures.
 */
#include "framework/attachments/button_attachment.h"
#include "framework/attachments/parameter_attachment.h"
#include "framework/attachments/slider_attachment.h"
#include "testing/host_log.h"
#include "testing/message_loop.h"
#include "testing/test_processor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace attachments_test
{
using vamba::test::HostLog;
using vamba::test::TestProcessor;

using Events = std::vector<std::string>;

/** Stands in for the plug-in state: its broadcaster and its processor. */
struct Fixture
{
    // The parameters must be in root and connected to the processor before the broadcaster is
    // built over root. That is why listeners is an optional that is emplaced last.
    Fixture()
    {
        root.add (gain, choice, toggle);
        root.connectParametersToProcessor (processor);
        listeners.emplace (root, &processor, 20);
    }

    // Attachments reach the broadcaster and the processor through these two accessors when given
    // the fixture as their state.
    chowdsp::ParameterListeners& getParameterListeners() { return *listeners; }
    juce::AudioProcessor* getProcessor() { return &processor; }

    // Declared first, so the message manager is constructed before every other member and
    // destroyed after all of them.
    juce::ScopedJuceInitialiser_GUI messageManager;
    TestProcessor processor;
    chowdsp::ParamHolder root;
    // 0 to 10 with skew 0.5, default 2.5, shown as "<value to two places> dB".
    chowdsp::OptionalPointer<chowdsp::FloatParameter> gain { new chowdsp::FloatParameter {
                                                                 juce::ParameterID { "gain", 10000 },
                                                                 "Gain",
                                                                 juce::NormalisableRange<float> { 0.0f, 10.0f, 0.0f, 0.5f },
                                                                 2.5f,
                                                                 [] (float v) { return juce::String (v, 2) + " dB"; },
                                                                 [] (const juce::String& t) { return t.getFloatValue(); } },
                                                             true };
    // Four choices, defaulting to index 1 ("two").
    chowdsp::OptionalPointer<chowdsp::ChoiceParameter> choice { new chowdsp::ChoiceParameter {
                                                                    juce::ParameterID { "mode", 10000 },
                                                                    "Mode",
                                                                    juce::StringArray { "one", "two", "three", "four" },
                                                                    1 },
                                                                true };
    // Defaults to off.
    chowdsp::OptionalPointer<chowdsp::BoolParameter> toggle { new chowdsp::BoolParameter { juce::ParameterID { "mute", 10000 }, "Mute", false },
                                                              true };
    std::optional<chowdsp::ParameterListeners> listeners;
};

// Maps a plain value into 0 to 1 through the parameter's range and skew. setValueNotifyingHost
// takes values in that normalised form.
float normalised (juce::RangedAudioParameter& p, float plain) { return p.convertTo0to1 (plain); }

//==============================================================================
TEST (ParameterAttachment, SetsAsACompleteGestureAndHearsItsOwnChangeOnce)
{
    Fixture f;
    HostLog host { *f.gain };
    std::vector<float> heard;
    chowdsp::ParameterAttachment<chowdsp::FloatParameter> attachment { *f.gain, f, [&] (float v) { heard.push_back (v); } };

    attachment.setValueAsCompleteGesture (5.0f);
    EXPECT_EQ (host.events, (Events { "begin", "value", "end" }));
    EXPECT_FLOAT_EQ (f.gain->get(), 5.0f);
    ASSERT_EQ (heard.size(), 1u);
    EXPECT_FLOAT_EQ (heard[0], 5.0f);

    // Equal within float tolerance: no gesture, no notification.
    attachment.setValueAsCompleteGesture (f.gain->get());
    attachment.setValueAsCompleteGesture (std::nextafter (f.gain->get(), 100.0f));
    EXPECT_EQ (host.events.size(), 3u);
    EXPECT_EQ (heard.size(), 1u);
}

TEST (ParameterAttachment, ChoiceAndBoolAttachmentsUseIndexesAndStates)
{
    Fixture f;
    HostLog choiceHost { *f.choice }, toggleHost { *f.toggle };
    std::vector<int> indexes;
    std::vector<bool> states;
    chowdsp::ParameterAttachment<chowdsp::ChoiceParameter> choice { *f.choice, f, [&] (int i) { indexes.push_back (i); } };
    chowdsp::ParameterAttachment<chowdsp::BoolParameter> toggle { *f.toggle, f, [&] (bool b) { states.push_back (b); } };

    // Both values equal the current state, so neither attachment sends a gesture.
    choice.setValueAsCompleteGesture (1); // already 1
    toggle.setValueAsCompleteGesture (false); // already off
    EXPECT_TRUE (choiceHost.events.empty());
    EXPECT_TRUE (toggleHost.events.empty());

    choice.setValueAsCompleteGesture (3);
    toggle.setValueAsCompleteGesture (true);
    EXPECT_EQ (f.choice->getIndex(), 3);
    EXPECT_TRUE (f.toggle->get());
    EXPECT_EQ (indexes, (std::vector<int> { 3 }));
    EXPECT_EQ (states, (std::vector<bool> { true }));
    EXPECT_EQ (choiceHost.events, (Events { "begin", "value", "end" }));
    EXPECT_EQ (toggleHost.events, (Events { "begin", "value", "end" }));

    // Changes from elsewhere reach the callbacks with the new value.
    f.choice->setValueNotifyingHost (normalised (*f.choice, 0.0f));
    EXPECT_EQ (indexes.back(), 0);
}

TEST (ParameterAttachment, WithoutThePluginStateSendsNoGestures)
{
    Fixture f;
    HostLog host { *f.gain };
    // Given only the broadcaster, the attachment has no processor to send gestures through. It
    // sends the bare value change with no begin and no end.
    chowdsp::ParameterAttachment<chowdsp::FloatParameter> attachment { *f.gain, *f.listeners, [] (float) {} };
    attachment.setValueAsCompleteGesture (7.0f);
    EXPECT_EQ (host.events, (Events { "value" }));
}

TEST (ParameterAttachment, AParameterTheBroadcasterDoesNotHoldStillSets)
{
    Fixture f;
    // This parameter is never added to root, so the broadcaster holds no listener for it.
    chowdsp::FloatParameter stranger { juce::ParameterID { "stranger", 10000 }, "Stranger", { 0.0f, 1.0f }, 0.5f, [] (float v) { return juce::String (v); }, {} };
    int calls = 0;
    chowdsp::ParameterAttachment<chowdsp::FloatParameter> attachment { stranger, f, [&] (float) { ++calls; } };
    // The value is still set, but the callback never fires, because change notifications come only
    // through the broadcaster.
    attachment.setValueAsCompleteGesture (0.25f);
    EXPECT_FLOAT_EQ (stranger.get(), 0.25f);
    EXPECT_EQ (calls, 0);
}

//==============================================================================
TEST (SliderAttachment, TakesTheParametersRangeTextsAndDefault)
{
    Fixture f;
    juce::Slider slider;
    chowdsp::SliderAttachment attachment { *f.gain, f, slider };

    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 10.0);
    EXPECT_EQ (slider.getSkewFactor(), 0.5);
    EXPECT_FLOAT_EQ ((float) slider.getValue(), 2.5f);
    EXPECT_FLOAT_EQ ((float) slider.getDoubleClickReturnValue(), 2.5f);
    // At each of these points, the slider's position along its length matches the parameter's
    // normalised value, so both use the same 0.5 skew.
    for (auto value : { 0.0, 1.0, 5.0, 10.0 })
        EXPECT_NEAR (slider.valueToProportionOfLength (value), normalised (*f.gain, (float) value), 1.0e-6) << value;

    // The text comes from the parameter's own formatter, which gives two decimal places followed
    // by " dB".
    EXPECT_EQ (slider.getTextFromValue (5.0), "5.00 dB");
    // The parser reads the leading number, so "7.5 dB" gives 7.5.
    EXPECT_NEAR (slider.getValueFromText ("7.5 dB"), 7.5, 1.0e-4);
}

TEST (SliderAttachment, ADragIsOneGesture)
{
    Fixture f;
    juce::Slider slider;
    chowdsp::SliderAttachment attachment { *f.gain, f, slider };
    HostLog host { *f.gain };

    // Drag start sends begin, each slider move sends one value, and drag end sends end. Three
    // moves therefore give five events.
    attachment.sliderDragStarted (&slider);
    for (auto value : { 3.0, 4.0, 6.0 })
        slider.setValue (value, juce::sendNotificationSync);
    attachment.sliderDragEnded (&slider);

    EXPECT_EQ (host.events, (Events { "begin", "value", "value", "value", "end" }));
    EXPECT_FLOAT_EQ (f.gain->get(), 6.0f);
}

TEST (SliderAttachment, DoubleClickReturnsToTheDefault)
{
    Fixture f;
    juce::Slider slider;
    chowdsp::SliderAttachment attachment { *f.gain, f, slider };
    slider.setValue (9.0, juce::sendNotificationSync);

    // What the slider does on a double-click.
    attachment.sliderDragStarted (&slider);
    slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
    attachment.sliderDragEnded (&slider);
    EXPECT_FLOAT_EQ (f.gain->get(), 2.5f);
}

TEST (SliderAttachment, ParameterChangesMoveTheSliderWithoutWritingBack)
{
    Fixture f;
    juce::Slider slider;
    chowdsp::SliderAttachment attachment { *f.gain, f, slider };
    HostLog host { *f.gain };

    f.gain->setValueNotifyingHost (normalised (*f.gain, 8.0f));
    EXPECT_FLOAT_EQ ((float) slider.getValue(), f.gain->get());
    // The only event is the parameter's own change. The attachment moves the slider without
    // sending a second value back to the parameter.
    EXPECT_EQ (host.events, (Events { "value" })); // only our own change
}

TEST (SliderChoiceAttachment, StepsThroughTheChoicesCuttingTowardZero)
{
    Fixture f;
    juce::Slider slider;
    // The slider spans index 0 to 3 in steps of 1, starts at the default index 1, and shows each
    // choice's text, so 2 shows "three".
    chowdsp::SliderChoiceAttachment attachment { *f.choice, f, slider };
    HostLog host { *f.choice };

    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 3.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_EQ (slider.getValue(), 1.0);
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 1.0);
    EXPECT_EQ (slider.getTextFromValue (2.0), "three");

    attachment.sliderDragStarted (&slider);
    slider.setValue (3.0, juce::sendNotificationSync);
    attachment.sliderDragEnded (&slider);
    EXPECT_EQ (f.choice->getIndex(), 3);
    EXPECT_EQ (host.events, (Events { "begin", "value", "end" }));

    // A slider free to stop between steps: 2.7 selects choice 2, and the slider follows.
    slider.setRange (0.0, 3.0, 0.0);
    slider.setValue (2.7, juce::sendNotificationSync);
    EXPECT_EQ (f.choice->getIndex(), 2);
    EXPECT_EQ (slider.getValue(), 2.0);

    f.choice->setValueNotifyingHost (normalised (*f.choice, 0.0f));
    EXPECT_EQ (slider.getValue(), 0.0);
}

//==============================================================================
TEST (ButtonAttachment, ShowsTheParameterAndClicksAreCompleteGestures)
{
    Fixture f;
    juce::ToggleButton button { "old text" };
    // Binding replaces the button's own text with the parameter's name.
    chowdsp::ButtonAttachment attachment { *f.toggle, f, button };
    HostLog host { *f.toggle };

    EXPECT_EQ (button.getButtonText(), "Mute");
    EXPECT_FALSE (button.getToggleState());

    // A click that leaves the button in the parameter's state writes nothing.
    attachment.buttonClicked (&button);
    EXPECT_TRUE (host.events.empty());

    button.setToggleState (true, juce::sendNotificationSync); // what a click does
    EXPECT_TRUE (f.toggle->get());
    EXPECT_EQ (host.events, (Events { "begin", "value", "end" }));

    // Adds a single event, the change itself. The button follows without writing back, which
    // brings the log to four events.
    f.toggle->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (host.events.size(), 4u); // the change itself, nothing written back
}

TEST (ButtonAttachment, RunsTheClickActionOnlyForAClick)
{
    Fixture f;
    juce::ToggleButton button;
    // onClick counts click actions, so the test can check whether binding or parameter changes run
    // them.
    button.setClickingTogglesState (true);
    int click_actions = 0;
    button.onClick = [&] { ++click_actions; };

    f.toggle->setValueNotifyingHost (1.0f);
    std::optional<chowdsp::ButtonAttachment> attachment;
    // Binding sets the button's toggle state from the parameter without running onClick.
    attachment.emplace (*f.toggle, f, button); // binding to a parameter that is on
    EXPECT_TRUE (button.getToggleState());

    // None of these parameter changes, nor either binding, may run the click action. The count is
    // still 0 after rebinding below.
    f.toggle->setValueNotifyingHost (0.0f); // automation, a preset load, another control
    f.toggle->setValueNotifyingHost (1.0f);
    attachment.reset();
    f.toggle->setValueNotifyingHost (0.0f);
    attachment.emplace (*f.toggle, f, button); // rebinding moves the button back
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (click_actions, 0);

    button.triggerClick(); // asynchronous, like a click delivered by the message loop
    // Pumps the message loop until the queued click has run. The click toggles the button from off
    // to on, which sets the parameter to true.
    vamba::test::run_messages_until ([&] { return click_actions > 0; });
    EXPECT_EQ (click_actions, 1);
    EXPECT_TRUE (f.toggle->get());
}
} // namespace attachments_test
