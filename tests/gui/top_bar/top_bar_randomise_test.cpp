/*
 * Checks the top bar's randomise-all action: the log line it writes, the room its list needs, how
 * it stops when the list is too short, and that it changes parameters and gives back its scratch
 * memory. entries_of_randomise_all tallies the expected entries from the processor's voices and
 * parameters on its own, so the tests compare the action's count against that tally.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/randomiser.h"
#include "core/state.h"
#include "gui/top_bar/randomise_all.h"
#include "tests/gui/top_bar/top_bar_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace top_bar_randomise_test
{
    // Sums the params of every group, for any range of groups with a params member.
    template <typename Groups>
    size_t parameters_in (const Groups& groups)
    {
        size_t count = 0;
        for (const auto& group : groups)
            count += group.params.size();
        return count;
    }

    /** What randomise-all hands over: per voice its five main knobs, four effect controls and
        the send; with the calibration also every calibration group of the voice and of its chain,
        then the reverb's float parameters, the two send filters and the three humaniser scales. */
    size_t entries_of_randomise_all (Vamba& processor, bool calibration)
    {
        size_t count = 0;
        for (const auto* voice : processor.get_voices().voices)
        {
            // Ten entries per voice, with or without the calibration.
            count += 5 + 4 + 1;
            if (calibration)
            {
                count += parameters_in (voice->getVoiceTweakParameters());
                // A voice without an effects chain adds none of the chain's groups.
                if (voice->effectsChain.get() != nullptr)
                    count += parameters_in (voice->effectsChain->getTweakParams());
            }
        }
        if (calibration)
        {
            processor.getState().params.mixer.send_effects.reverb.doForAllParameters (
                [&count] (auto& param, size_t)
                {
                    // Only the reverb's float parameters count; its other parameter kinds are
                    // skipped.
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype (param)>, chowdsp::FloatParameter>)
                        ++count;
                });
            // The two send filters and the three humaniser scales.
            count += 2 + 3;
        }
        return count;
    }

    std::string log_line (size_t count, bool calibration)
    {
        return "Randomizing all " + std::to_string (count) + " parameters (Calibration parameters: " + (calibration ? "true" : "false") + ")!";
    }

TEST (TopBarRandomise, LogsWhatItRandomisesWithAndWithoutAlt)
{
    Open_Top_Bar open;
    auto& bar = open.bar();

    struct Case
    {
        juce::ModifierKeys mods;
        bool calibration;
    };
    // A plain left click randomises without the calibration; holding Alt adds it.
    const Case clicks[] {
        { juce::ModifierKeys::leftButtonModifier, false },
        { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier, true },
    };
    for (const auto& click : clicks)
    {
        LogCapture log;
        open.click (bar.random_button, click.mods);
        // Each click must log exactly one line starting with "Randomizing all", carrying the
        // expected count.
        EXPECT_EQ (log.starting_with ("Randomizing all"),
                   (std::vector<std::string> { log_line (entries_of_randomise_all (open.rig.processor, click.calibration), click.calibration) }));
    }
}

TEST (TopBarRandomise, WithoutAltItNamesOneHundredEightyParameters)
{
    Open_Top_Bar open;
    LogCapture log;
    open.click (open.bar().random_button);
    // Pins the count as a literal: at ten entries per voice, 180 means eighteen voices.
    EXPECT_EQ (log.starting_with ("Randomizing all"), (std::vector<std::string> { "Randomizing all 180 parameters (Calibration parameters: false)!" }));
}

TEST (TopBarRandomise, TheListHasRoomForEveryEntryWithTheCalibration)
{
    Prepared_Processor rig;
    const auto needed = entries_of_randomise_all (rig.processor, true);
    // The capacity may exceed the need but must not fall below it.
    EXPECT_GE (gui::randomise_all_capacity (rig.processor), needed);

    std::vector<state::Random_Param> list (gui::randomise_all_capacity (rig.processor));
    size_t count = 0;
    EXPECT_TRUE (gui::collect_randomise_all (list, count, rig.processor, true));
    EXPECT_EQ (count, needed);
}

TEST (TopBarRandomise, AListTooShortStopsAtItsEnd)
{
    Prepared_Processor rig;
    chowdsp::FloatParameter* untouched = nullptr;
    struct Case
    {
        size_t room;
        bool calibration;
    };
    // Each room is expected to be too short: below 180 without the calibration, and 181 or 400
    // with it.
    const Case cases[] { { 0, false }, { 7, false }, { 179, false }, { 181, true }, { 400, true } };
    for (const auto& c : cases)
    {
        // The list's room, then a guard that nothing may write.
        std::vector<state::Random_Param> memory (c.room + 16, state::Random_Param { untouched, true });
        size_t count = 0;
        // The span covers only the room, so collecting must fail and stop with count equal to the
        // room.
        EXPECT_FALSE (gui::collect_randomise_all (std::span { memory.data(), c.room }, count, rig.processor, c.calibration)) << c.room;
        EXPECT_EQ (count, c.room);
        for (size_t i = c.room; i < memory.size(); ++i)
        {
            EXPECT_EQ (memory[i].param, untouched) << c.room << " entry " << i;
            EXPECT_TRUE (memory[i].calibration) << c.room << " entry " << i;
        }
    }
}

TEST (TopBarRandomise, ChangesTheVoicesAndGivesItsScratchBack)
{
    Open_Top_Bar open;
    auto& context = open.context();
    std::vector<float> before;
    for (auto* param : open.rig.processor.getParameters())
        before.push_back (param->getValue());
    // Scratch use before the click; randomising must give back every byte it took.
    const auto scratch_in_use = context.scratch.get_bytes_used();

    open.click (open.bar().random_button);

    size_t changed = 0;
    const auto& params = open.rig.processor.getParameters();
    for (int i = 0; i < params.size(); ++i)
        changed += params[i]->getValue() != before[(size_t) i] ? 1u : 0u;
    EXPECT_GT (changed, 0u);
    EXPECT_EQ (context.scratch.get_bytes_used(), scratch_in_use);
}
} // namespace top_bar_randomise_test
} // namespace vamba::test
