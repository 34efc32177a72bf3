/*
 * Checks what the instrument tells a host: which output bus layouts it accepts, the seventeen
 * stereo outputs it builds, its fixed answers about MIDI, programs and tail length, the display
 * names of wrapper types, preset loading from a location, and the note display identifiers in its
 * state. Two helpers build the layouts: one takes explicit output and input lists, and the other
 * makes seventeen stereo outputs with at most one of them replaced. Most tests construct a Vamba
 * under a JUCE GUI initialiser, while the wrapper-name and preset-path tests call free or static
 * functions on their own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/bus_layouts.h"
#include "instrument/plugin_factory.h"
#include "instrument/processor.h"

namespace processor_host_test
{
using Layout = juce::AudioProcessor::BusesLayout;
// Outputs are added in list order, so the first set is the main bus; inputs are optional and
// default to none.
Layout outputsOnly (std::initializer_list<juce::AudioChannelSet> outputs, std::initializer_list<juce::AudioChannelSet> inputs = {})
{
    Layout layout;
    for (const auto& set : outputs)
        layout.outputBuses.add (set);
    for (const auto& set : inputs)
        layout.inputBuses.add (set);
    return layout;
}

// Puts oddOne at index at among 17 stereo outputs; the default at = -1 matches no bus, so the
// layout is all stereo.
Layout seventeen (juce::AudioChannelSet oddOne = juce::AudioChannelSet::stereo(), int at = -1)
{
    Layout layout;
    for (int bus = 0; bus < 17; ++bus)
        layout.outputBuses.add (bus == at ? oddOne : juce::AudioChannelSet::stereo());
    return layout;
}

const auto stereo = juce::AudioChannelSet::stereo();
const auto mono = juce::AudioChannelSet::mono();
const auto disabled = juce::AudioChannelSet::disabled();

struct LayoutCase
{
    const char* what;
    Layout layout;
    bool standalone;
    bool aax;
};

TEST (ProcessorHost, AcceptsTheMainOutputAloneOrAllSeventeen)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    // Standalone accepts only the main stereo output alone or all seventeen in stereo. AAX also
    // accepts layouts whose extra buses are disabled or absent, and a disabled input. It rejects a
    // mono or disabled main, a mono bus, an active input and a layout with no buses.
    const LayoutCase cases[] {
        { "main stereo", outputsOnly ({ stereo }), true, true },
        { "17 stereo", seventeen(), true, true },
        { "17, bus 5 disabled", seventeen (disabled, 5), false, true },
        { "17, bus 16 mono", seventeen (mono, 16), false, false },
        { "2 stereo", outputsOnly ({ stereo, stereo }), false, true },
        { "16 stereo", outputsOnly ({ stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo, stereo }), false, true },
        { "mono main", outputsOnly ({ mono }), false, false },
        { "disabled main", outputsOnly ({ disabled }), false, false },
        { "stereo input", outputsOnly ({ stereo }, { stereo }), false, false },
        { "disabled input", outputsOnly ({ stereo }, { disabled }), false, true },
        { "no buses", outputsOnly ({}), false, false },
    };

    for (const auto& c : cases)
    {
        // The processor, whose wrapper type is Undefined when built directly, judges layouts the
        // way the Standalone column does.
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.standalone) << c.what;
        EXPECT_EQ (vamba::is_layout_supported (c.layout, juce::AudioProcessor::wrapperType_Standalone, 17), c.standalone) << c.what;
        EXPECT_EQ (vamba::is_layout_supported (c.layout, juce::AudioProcessor::wrapperType_AAX, 17), c.aax) << c.what;
    }
}

TEST (ProcessorHost, BuildsMainAndSixteenFurtherStereoOutputs)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 17);
    for (int bus = 0; bus < 17; ++bus)
    {
        const auto* output = processor.getBus (false, bus);
        // The outputs are named Main, then Bus 1 to Bus 16. Only Main starts enabled, which gives
        // two channels.
        EXPECT_EQ (output->getName(), bus == 0 ? juce::String ("Main") : "Bus " + juce::String (bus));
        EXPECT_EQ (output->getDefaultLayout(), stereo) << bus;
        EXPECT_EQ (output->isEnabled(), bus == 0) << bus;
    }
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    // The bus count is fixed: no bus in either direction can be added or removed.
    EXPECT_FALSE (processor.canAddBus (false));
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
    EXPECT_FALSE (processor.canRemoveBus (true));

    EXPECT_TRUE (processor.setBusesLayout (seventeen()));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 34);
    // A rejected layout returns false and leaves the previous 34 channels in place.
    EXPECT_FALSE (processor.setBusesLayout (seventeen (disabled, 3)));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 34);
}

TEST (ProcessorHost, AnswersTheHostsQuestions)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    EXPECT_EQ (processor.getName(), "Vamba");
    EXPECT_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // There is a single unnamed program: selecting another index or renaming it changes nothing.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");

    EXPECT_EQ (processor.getWrapperTypeString(), "Undefined");
}

struct WrapperCase
{
    juce::AudioProcessor::WrapperType type;
    bool clap;
    const char* text;
};

TEST (ProcessorHost, NamesEveryWrapper)
{
    using AP = juce::AudioProcessor;
    // With the clap flag set, Undefined is named CLAP; each other listed type maps to its own
    // short name.
    const WrapperCase cases[] {
        { AP::wrapperType_Undefined, false, "Undefined" }, { AP::wrapperType_Undefined, true, "CLAP" },
        { AP::wrapperType_VST, false, "VST" }, { AP::wrapperType_VST3, false, "VST3" },
        { AP::wrapperType_AudioUnit, false, "AU" }, { AP::wrapperType_AudioUnitv3, false, "AUv3" },
        { AP::wrapperType_AAX, false, "AAX" }, { AP::wrapperType_Standalone, false, "Standalone" },
        { AP::wrapperType_Unity, false, "Unity" }, { AP::wrapperType_LV2, false, "LV2" },
        // Unnamed, yet inside the enumeration's four bits: a value past them is undefined behaviour.
        { (AP::WrapperType) 15, false, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chowdsp::wrapper_type_text (c.type, c.clap), c.text) << (int) c.type;
}

TEST (ProcessorHost, PresetLoadAnswersFalseForLocationsThatAreNotFiles)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    EXPECT_TRUE (processor.supportsPresetLoad());
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    // Location kinds 1 and 2, and kind 0 with a null or nonexistent path, all return false. The
    // saved state stays byte-identical, so a failed load leaves the parameters untouched.
    EXPECT_FALSE (processor.presetLoadFromLocation (1, "/tmp/some.orvelo", nullptr));
    EXPECT_FALSE (processor.presetLoadFromLocation (2, nullptr, nullptr));
    EXPECT_FALSE (processor.presetLoadFromLocation (0, nullptr, nullptr));
    EXPECT_FALSE (processor.presetLoadFromLocation (0, "/no/such/file.orvelo", "key"));

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);
}

TEST (ProcessorHost, PresetLocationsBecomeAbsoluteFiles)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Absolute paths are kept and relative ones resolve against the working directory; null or
    // empty gives the working directory itself.
    EXPECT_EQ (vamba::Vamba::preset_file_for_location ("/a/b.orvelo"), juce::File ("/a/b.orvelo"));
    EXPECT_EQ (vamba::Vamba::preset_file_for_location ("b.orvelo"), cwd.getChildFile ("b.orvelo"));
    EXPECT_EQ (vamba::Vamba::preset_file_for_location (nullptr), cwd);
    EXPECT_EQ (vamba::Vamba::preset_file_for_location (""), cwd);
}

TEST (ProcessorHost, FactoryMakesTheInstrument)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    // The factory returns a raw pointer, which unique_ptr takes ownership of here.
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
    ASSERT_NE (processor, nullptr);
    EXPECT_NE (dynamic_cast<vamba::Vamba*> (processor.get()), nullptr);
    EXPECT_EQ (processor->getName(), "Vamba");
}

TEST (ProcessorHost, PointsTheNoteDisplayIdentifiersAtTheTuningParameters)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    const auto& ids = processor.getState().note_display_ids;

    // Nine identifiers in this order; the entry after them stays empty.
    const char* const expected[] { "kick_a_frequency", "kick_b_frequency", "snare_b_snare_freq", "block_freq", "tonal_frequency",
                                   "tom_low_pitch", "tom_high_pitch", "cowbell_pitch_osc1", "cowbell_pitch_osc2" };
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ (ids[i], expected[i]) << i;
        // A view of the parameter's own identifier text, not of a copy.
        for (auto* param : processor.getParameters())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param);
            // Only parameters that carry a string ID can match; the rest fail the cast and are
            // skipped.
            if (withId != nullptr && withId->paramID == expected[i])
            {
                EXPECT_EQ (ids[i].data(), withId->paramID.toRawUTF8()) << i;
            }
        }
    }
    EXPECT_TRUE (ids[9].empty());
}
} // namespace processor_host_test
