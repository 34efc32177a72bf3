/*
 * Binds a juce::Slider to a float or choice parameter in both directions. Each constructor copies
 * the parameter's range, texts and default into the slider, moves the slider to the current value
 * while `skipSliderChangedCallback` is set, and only then listens to the slider. Changes made
 * elsewhere arrive through the attachment's callback in `setValue`, which moves the slider under
 * the same flag so nothing is written back. Slider moves go to `setValueAsPartOfGesture`, and drag
 * start and end bracket them as one host gesture.
 */
#include "framework/attachments/slider_attachment.h"

namespace chowdsp
{
namespace
{
    /** The slider's range mirrors the parameter's: a parameter with its own mapping functions maps
        the slider the same way, because each conversion goes through a copy of its range. */
    juce::NormalisableRange<double> sliderRangeFor (const juce::NormalisableRange<float>& paramRange)
    {
        // Keeps the parameter's mapping functions and skew but takes the bounds the slider's range
        // hands in.
        auto withBounds = [paramRange] (double start, double end)
        {
            auto range = paramRange;
            range.start = (float) start;
            range.end = (float) end;
            return range;
        };

        // Each of the three conversions narrows to float, converts through the parameter's own
        // range, then widens back to double.
        juce::NormalisableRange<double> range {
            (double) paramRange.start,
            (double) paramRange.end,
            [withBounds] (double start, double end, double normalised)
            { return (double) withBounds (start, end).convertFrom0to1 ((float) normalised); },
            [withBounds] (double start, double end, double value)
            { return (double) withBounds (start, end).convertTo0to1 ((float) value); },
            [withBounds] (double start, double end, double value)
            { return (double) withBounds (start, end).snapToLegalValue ((float) value); }
        };
        // Copied after construction because the constructor that takes functions does not take
        // these fields.
        range.interval = (double) paramRange.interval;
        range.skew = (double) paramRange.skew;
        range.symmetricSkew = paramRange.symmetricSkew;
        return range;
    }

    /** Typed text and shown text both go through the parameter's own text conversions. */
    void useParameterTexts (juce::Slider& slider, juce::RangedAudioParameter& param)
    {
        // Typed text becomes a normalised value through the parameter, then a plain value for the
        // slider.
        slider.valueFromTextFunction = [&param] (const juce::String& text)
        { return (double) param.convertFrom0to1 (param.getValueForText (text)); };
        // The 0 is the maximum text length, which FloatParameter ignores.
        slider.textFromValueFunction = [&param] (double value)
        { return param.getText (param.convertTo0to1 ((float) value), 0); };
    }
} // namespace

//==============================================================================
SliderAttachment::SliderAttachment (FloatParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Slider& s)
    : slider (s),
      attachment (param, listeners, processor, { this })
{
    useParameterTexts (slider, param);
    // Double-click, or a click with Alt held, returns to the default.
    slider.setDoubleClickReturnValue (true, (double) param.convertFrom0to1 (param.getDefaultValue()));
    // Set before `setValue` so the value is not clamped to the slider's earlier range.
    slider.setNormalisableRange (sliderRangeFor (param.getNormalisableRange()));

    {
        // Keeps the initial move from being written back to the parameter.
        const juce::ScopedValueSetter<bool> skip { skipSliderChangedCallback, true };
        slider.setValue ((double) param.get(), juce::sendNotificationSync);
    }
    slider.valueChanged();
    // Added last so none of the setup calls reach `sliderValueChanged`.
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    // Runs before the `attachment` member is destroyed, so no slider callback reaches it
    // afterwards.
    slider.removeListener (this);
}

void SliderAttachment::setValue (float newValue)
{
    // Prevents an echo: without it, the move would return to the parameter as a new gesture.
    const juce::ScopedValueSetter<bool> skip { skipSliderChangedCallback, true };
    slider.setValue ((double) newValue, juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    // Set only while the attachment itself moves the slider.
    if (skipSliderChangedCallback)
        return;

    attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

void SliderAttachment::sliderDragStarted (juce::Slider*)
{
    // Every value change between drag start and drag end forms one host gesture.
    attachment.beginGesture();
}

void SliderAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}

//==============================================================================
SliderChoiceAttachment::SliderChoiceAttachment (ChoiceParameter& param, ParameterListeners& listeners, juce::AudioProcessor* processor, juce::Slider& s)
    : slider (s),
      attachment (param, listeners, processor, { this })
{
    useParameterTexts (slider, param);
    // Called through the base class, then the normalised default is mapped to its index.
    const auto defaultIndex = param.convertFrom0to1 (static_cast<juce::AudioProcessorParameter&> (param).getDefaultValue());
    slider.setDoubleClickReturnValue (true, (double) defaultIndex);
    // One step per choice: three choices give the values 0, 1 and 2.
    slider.setRange (0.0, (double) (param.choices.size() - 1), 1.0);

    {
        const juce::ScopedValueSetter<bool> skip { skipSliderChangedCallback, true };
        // Keeps the initial move from being written back as a gesture.
        slider.setValue ((double) param.getIndex(), juce::sendNotificationSync);
    }
    slider.valueChanged();
    slider.addListener (this);
}

SliderChoiceAttachment::~SliderChoiceAttachment()
{
    slider.removeListener (this);
}

void SliderChoiceAttachment::setValue (int newIndex)
{
    const juce::ScopedValueSetter<bool> skip { skipSliderChangedCallback, true };
    slider.setValue ((double) newIndex, juce::sendNotificationSync);
}

void SliderChoiceAttachment::sliderValueChanged (juce::Slider*)
{
    // Set only while the attachment itself moves the slider.
    if (skipSliderChangedCallback)
        return;

    // Cut toward zero: a slider at 2.7 selects choice 2.
    attachment.setValueAsPartOfGesture ((int) slider.getValue());
}

void SliderChoiceAttachment::sliderDragStarted (juce::Slider*)
{
    attachment.beginGesture();
}

void SliderChoiceAttachment::sliderDragEnded (juce::Slider*)
{
    attachment.endGesture();
}
} // namespace chowdsp
