/*
 * Tests chowdsp::ParamHolder, a tree of parameter groups whose entries are parameters held through
 * OptionalPointer, which either owns its parameter or only refers to it. walk_ids records the
 * identifiers and indexes that doForAllParameters hands out, so tests compare the walk with the
 * order in which parameters and sub-groups were added. Other tests cover names and entries stored
 * in the arena shared with the parent, which parameters an owning group takes over and deletes,
 * reset notifications, handing parameters to a processor in walk order, and the order of
 * version-streaming callbacks. CountedFloat bumps the global floatDeletions in its destructor, so
 * ownership tests zero it first and compare it as scopes end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/metric_parameter.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"
#include "tests/support/alloc_counter.h"
#include "testing/test_processor.h"

namespace param_holder_test
{
using chowdsp::OptionalPointer;
using chowdsp::ParamHolder;

// Shared by every test that checks deletions; each resets it to 0 before use.
int floatDeletions = 0;

juce::String plain_text (float value)
{
    // Always two decimals, e.g. 0.5 gives "0.50".
    return juce::String (value, 2);
}

/** A float parameter that counts its deletions, to see who deletes what. */
struct CountedFloat : chowdsp::FloatParameter
{
    // The identifier doubles as the name; the range is 0..1 and the text-to-value function is
    // null.
    CountedFloat (const std::string& id, float defaultValue = 0.5f)
        : chowdsp::FloatParameter ({ id, 10000 }, id, { 0.0f, 1.0f }, defaultValue, plain_text, nullptr)
    {
    }
    ~CountedFloat() override { ++floatDeletions; }
};

using FloatPtr = OptionalPointer<CountedFloat>;
using BoolPtr = OptionalPointer<chowdsp::BoolParameter>;
using ChoicePtr = OptionalPointer<chowdsp::ChoiceParameter>;

// The bool starts false and the choice starts at index 1 of its three options.
BoolPtr make_bool (const std::string& id) { return BoolPtr { juce::ParameterID { id, 10000 }, juce::String (id), false }; }
ChoicePtr make_choice (const std::string& id)
{
    return ChoicePtr { juce::ParameterID { id, 10000 }, juce::String (id), juce::StringArray { "a", "b", "c" }, 1 };
}

/** Parameter identifiers in walk order, with the indexes the walk handed out. */
std::vector<std::string> walk_ids (const ParamHolder& group, size_t start = 0, size_t* end = nullptr)
{
    std::vector<std::string> ids;
    auto expectedIndex = start;
    const auto last = group.doForAllParameters (
        [&] (const auto& param, size_t index)
        {
            EXPECT_EQ (index, expectedIndex++);
            ids.push_back (param.paramID.toStdString());
        },
        start);
    if (end != nullptr)
        *end = last;
    return ids;
}

TEST (ParamHolder, EmptyGroupsHaveNoParameters)
{
    ParamHolder root;
    EXPECT_EQ (root.count(), 0);
    // With no parameters the callback never runs and the start index 5 comes back unchanged.
    EXPECT_EQ (root.doForAllParameters ([] (auto&, size_t) { ADD_FAILURE(); }, 5), 5u);

    ParamHolder empty { &root, "empty" };
    ParamHolder emptier { &root, "emptier" };
    // Sub-groups without parameters add nothing to the count.
    root.add (empty, emptier);
    EXPECT_EQ (root.count(), 0);
    EXPECT_TRUE (walk_ids (root).empty());
}

TEST (ParamHolder, WalkOrderIsRegistrationOrderAcrossBlocksAndSubGroups)
{
    ParamHolder root;
    ParamHolder first { &root, "first" };
    ParamHolder second { &root, "second" };

    std::vector<FloatPtr> floats;
    for (int i = 0; i < 12; ++i)
        floats.emplace_back ("f" + std::to_string (i));
    auto toggle = make_bool ("toggle");
    auto choice = make_choice ("choice");
    std::array<FloatPtr, 3> array { FloatPtr { "a0" }, FloatPtr { "a1" }, FloatPtr { "a2" } };

    // Nine entries in the sub-group: its ninth starts a second block.
    first.add (floats[0], floats[1], floats[2], floats[3], floats[4], floats[5], floats[6], floats[7], toggle);
    second.add (choice);
    // The walk descends into each sub-group and each std::array where it was added, so f8 comes
    // first, then first's nine entries, then a0 to a2, then f9, second's choice, f10 and f11.
    root.add (floats[8], first, array, floats[9], second, floats[10], floats[11]);

    const std::vector<std::string> expected { "f8", "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "toggle",
                                              "a0", "a1", "a2", "f9", "choice", "f10", "f11" };
    size_t end = 0;
    // Starting at 3 with 17 parameters, the walk ends at 20.
    EXPECT_EQ (walk_ids (root, 3, &end), expected);
    EXPECT_EQ (end, 3u + expected.size());
    EXPECT_EQ (root.count(), static_cast<int> (expected.size()));
    // The count includes the toggle, the sub-group's ninth entry.
    EXPECT_EQ (first.count(), 9);

    // Direct entries only: parameters handed over, sub-groups left to the caller.
    std::vector<std::string> direct;
    std::vector<std::string_view> groups;
    // Only the root's direct entries go to the first callback; each sub-group goes whole to the
    // second, without descending into it.
    root.doForAllParametersOrContainers ([&] (auto& p) { direct.push_back (p.paramID.toStdString()); },
                                         [&] (ParamHolder& g) { groups.push_back (g.getName()); });
    EXPECT_EQ (direct, (std::vector<std::string> { "f8", "a0", "a1", "a2", "f9", "f10", "f11" }));
    EXPECT_EQ (groups, (std::vector<std::string_view> { "first", "second" }));

    // Counts heap allocations during its lifetime; the walk below must make none.
    vamba::test::AllocationCounter allocations;
    size_t visited = 0;
    root.doForAllParameters ([&visited] (auto&, size_t) { ++visited; });
    EXPECT_EQ (visited, static_cast<size_t> (root.count()));
    EXPECT_EQ (allocations.count(), 0u) << "walks allocate nothing";
}

TEST (ParamHolder, NamesAndEntriesLiveInTheSharedArena)
{
    ParamHolder root { nullptr, "root" };
    std::string text = "child";
    ParamHolder child { &root, text };
    // Changing the source string after construction must not affect the name, so the group keeps
    // its own copy of the name.
    text = "xxxxx";
    EXPECT_EQ (child.getName(), "child");
    EXPECT_EQ (root.getName(), "root");
    // A child uses its parent's arena rather than its own.
    EXPECT_EQ (&child.getArena(), &root.getArena());
    EXPECT_EQ (root.getArena().get_block_size(), 30720u);

    chowdsp::ChainedArenaAllocator presetsArena { 8192 };
    // A group given an external arena with false uses that arena and does not own its parameters.
    ParamHolder voiceGroup { presetsArena, {}, false };
    EXPECT_EQ (&voiceGroup.getArena(), &presetsArena);
    EXPECT_FALSE (voiceGroup.isOwning());

    const auto used = root.getArena().get_bytes_used();
    std::vector<FloatPtr> floats;
    for (int i = 0; i < 17; ++i)
        floats.emplace_back ("p" + std::to_string (i));
    // Seventeen entries outgrow the first block, which holds eight according to the comment above,
    // so the shared arena's used bytes must grow.
    for (auto& f : floats)
        child.add (f);
    EXPECT_GT (root.getArena().get_bytes_used(), used) << "blocks beyond the first come from the arena";
}

TEST (ParamHolder, OwningGroupTakesOverOwnedParameters)
{
    floatDeletions = 0;
    FloatPtr owned { "owned" };
    FloatPtr kept { "kept" };
    // Built from a raw pointer with false, this pointer only refers to its parameter, so the test
    // deletes it at the end.
    FloatPtr reference { new CountedFloat ("reference"), false };
    {
        ParamHolder owning;
        ParamHolder notOwning { &owning, "plain", false };
        // The owning group takes over owned: afterwards owned reports not owned yet still points
        // at the parameter.
        owning.add (owned, reference);
        notOwning.add (kept);
        // The non-owning sub-group leaves kept owned by its own pointer, as the checks below show.
        owning.add (notOwning);

        EXPECT_FALSE (owned.is_owned());
        EXPECT_NE (owned.get(), nullptr);
        EXPECT_TRUE (kept.is_owned());
        // The count includes kept, inside the sub-group.
        EXPECT_EQ (owning.count(), 3);
        EXPECT_EQ (floatDeletions, 0);
    }
    // Destroying the owning group deletes only owned; reference was never owned and kept stays
    // with its pointer.
    EXPECT_EQ (floatDeletions, 1) << "only the parameter the group took over";

    // Only one deletion is counted across the two resets: kept's, since owned's parameter already
    // went with the group.
    owned.reset();
    kept.reset();
    EXPECT_EQ (floatDeletions, 2);
    delete reference.get();
}

float plain_value (const juce::String& text)
{
    return text.getFloatValue();
}

TEST (ParamHolder, AcceptsEveryFloatParameterClassBuiltFromLiterals)
{
    constexpr chowdsp::StringLiteral idPrefix { "snare_a_" };
    constexpr chowdsp::StringLiteral namePrefix { "snare a" };
    // The name is a StringLiteral concatenation, used directly as the parameter name.
    OptionalPointer<vamba::FloatParameterBase> bias { juce::ParameterID { (idPrefix + "bias").toJUCEString(), 10000 },
                                                      namePrefix + " saturation bias",
                                                      juce::NormalisableRange<float> { -1.0f, 1.0f },
                                                      0.0f,
                                                      &plain_text,
                                                      &plain_value };
    OptionalPointer<chowdsp::MetricParameter> capacitance { juce::ParameterID { (idPrefix + "c1").toJUCEString(), 10000 },
                                                            namePrefix + " c1",
                                                            juce::NormalisableRange<float> { 1.0e-9f, 1.0e-6f },
                                                            1.0e-8f,
                                                            "F",
                                                            2 };
    EXPECT_EQ (bias->getName (100), juce::String ("snare a saturation bias"));
    EXPECT_EQ (bias->paramID, juce::String ("snare_a_bias"));

    ParamHolder group;
    group.add (bias, capacitance);
    EXPECT_EQ (walk_ids (group), (std::vector<std::string> { "snare_a_bias", "snare_a_c1" }));
    // The default group owns its parameters, so bias's pointer has handed its parameter over.
    EXPECT_FALSE (bias.is_owned());
}

// Records each value notification and counts gesture notifications, which reset must not send.
struct ProbeListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override { ++gestures; }
    std::vector<float> values;
    int gestures = 0;
};

TEST (ParamHolder, ResetNotifiesEveryParameterAlsoAtItsDefault)
{
    ParamHolder root;
    ParamHolder sub { &root, "sub" };
    FloatPtr atDefault { "at_default", 0.25f };
    // atDefault stays at its default, while moved and toggle are changed below, so reset is tested
    // both with and without a change.
    FloatPtr moved { "moved", 0.75f };
    auto toggle = make_bool ("toggle");
    auto choice = make_choice ("choice");
    sub.add (toggle, choice);
    root.add (atDefault, sub, moved);

    moved->setValueNotifyingHost (0.1f);
    toggle->setValueNotifyingHost (1.0f);

    // One listener per parameter, indexed by the walk index, which starts at 0.
    std::vector<ProbeListener> listeners (4);
    std::vector<juce::AudioProcessorParameter*> params;
    root.doForAllParameters ([&] (auto& p, size_t i) { params.push_back (&p); p.addListener (&listeners[i]); });

    // Each listener is expected to receive exactly one value, the parameter's normalised default,
    // even for the parameter already at its default, and no gesture.
    root.reset();
    for (size_t i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (listeners[i].values, (std::vector<float> { params[i]->getDefaultValue() })) << i;
        EXPECT_EQ (params[i]->getValue(), params[i]->getDefaultValue()) << i;
        EXPECT_EQ (listeners[i].gestures, 0);
        params[i]->removeListener (&listeners[i]);
    }
    // After reset, moved is back at 0.75, toggle is false and choice is back at index 1.
    EXPECT_FLOAT_EQ (moved->get(), 0.75f);
    EXPECT_FALSE (toggle->get());
    EXPECT_EQ (choice->getIndex(), 1);
}

TEST (ParamHolder, ConnectedParametersBelongToTheProcessorInWalkOrder)
{
    floatDeletions = 0;
    {
        vamba::test::TestProcessor processor;
        std::vector<juce::AudioProcessorParameter*> walked;
        {
            // The group and its pointers are destroyed in this inner scope while the processor
            // lives on, separating who deletes what.
            ParamHolder root;
            ParamHolder sub { &root, "sub" };
            std::vector<FloatPtr> floats;
            for (int i = 0; i < 10; ++i)
                floats.emplace_back ("f" + std::to_string (i));
            auto toggle = make_bool ("toggle");
            for (int i = 0; i < 9; ++i)
                sub.add (floats[static_cast<size_t> (i)]);
            root.add (toggle, sub, floats[9]);

            // After this call the group's destruction deletes none of the floats, so the processor
            // now owns them.
            root.connectParametersToProcessor (processor);
            root.doForAllParameters ([&] (auto& p, size_t) { walked.push_back (&p); });
        }
        EXPECT_EQ (floatDeletions, 0) << "the group deletes none of the connected parameters";

        const auto& hosted = processor.getParameters();
        // Eleven: the toggle plus the ten floats.
        ASSERT_EQ (hosted.size(), 11);
        for (int i = 0; i < hosted.size(); ++i)
        {
            // The processor keeps walk order, toggle then f0 to f8 from the sub-group then f9, and
            // gives each its position as its index.
            EXPECT_EQ (hosted[i], walked[static_cast<size_t> (i)]);
            EXPECT_EQ (hosted[i]->getParameterIndex(), i);
        }
    }
    // Destroying the processor deletes the ten floats.
    EXPECT_EQ (floatDeletions, 10) << "the processor deletes them";
}

/** A group whose upgrade step records its name; the step keeps only a pointer to the group. */
struct StepGroup : ParamHolder
{
    StepGroup (ParamHolder* parent, std::string_view groupName, std::vector<std::string_view>& stepLog)
        : ParamHolder (parent, groupName), log (stepLog)
    {
        // The callback captures this, so the group must not move while the callback can still run.
        // The logged names are string views returned by getName.
        versionStreamingCallback = [this] (const chowdsp::Version& version)
        {
            log.push_back (getName());
            seen = version;
        };
    }
    std::vector<std::string_view>& log;
    chowdsp::Version seen;
};

TEST (ParamHolder, VersionStreamingRunsTheGroupFirstThenSubGroupsInOrder)
{
    std::vector<std::string_view> log;
    StepGroup root { nullptr, "root", log };
    ParamHolder plain { &root, "plain" };
    StepGroup first { &root, "first", log };
    StepGroup nested { &first, "nested", log };
    StepGroup second { &root, "second", log };
    first.add (nested);
    root.add (plain, first, second);

    const chowdsp::Version version { 0, 2, 22 };
    // Each group runs its own callback before its sub-groups, depth first in the order they were
    // added: root, first, nested, second. plain has no callback and adds nothing.
    root.applyVersionStreaming (version);
    EXPECT_EQ (log, (std::vector<std::string_view> { "root", "first", "nested", "second" }));
    // The version passed to the root reaches the sub-groups unchanged.
    EXPECT_EQ (second.seen, version);
}
} // namespace param_holder_test
