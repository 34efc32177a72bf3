#include <gtest/gtest.h>

#include "gui/sections/mixer/meter_ballistics.h"

namespace vamba::test
{
namespace meter_ballistics_test
{
    // The scale: -60 dB is 0, +6 dB is 1, 66 dB in all.
    constexpr float on_scale (float db) { return (db + 60.0f) / 66.0f; }

    struct TargetCase
    {
        float peak, fader_db;
        bool active;
        float expected;
    };

    constexpr float fader_floor = -36.0f;

    const TargetCase target_cases[] = {
        { 1.0f, 0.0f, true, on_scale (0.0f) },            // a 0 dB peak at 0 dB: 60/66 of the bar
        { 0.0f, 0.0f, true, 0.0f },                       // silence sits at the scale's floor
        { 1.0e-6f, 0.0f, true, 0.0f },                    // -120 dB is held at -60 dB
        { 1.0e-6f, 6.0f, true, on_scale (-54.0f) },       // ... before the fader adds its gain
        { 0.5f, 0.0f, true, on_scale (-6.0206f) },
        { 1.0f, 12.0f, true, 1.0f },                      // capped at +6 dB after the fader
        { 4.0f, 0.0f, true, 1.0f },                       // a +12 dB peak is capped at +6 dB first
        { 4.0f, -12.0f, true, on_scale (-6.0f) },         // ... so the fader lowers it from +6
        { 1.0f, fader_floor, true, on_scale (-1000.0f) }, // a fader at its floor sinks far below the scale
        { 1.0f, 0.0f, false, 0.0f },                      // an inactive voice heads for 0
        { 1.0f, fader_floor, false, 0.0f },
    };

    struct FollowCase
    {
        float level, target, expected;
    };

    const FollowCase follow_cases[] = {
        { 0.0f, 1.0f, 0.75f },  // rises by three quarters of the distance
        { 1.0f, 0.0f, 0.9f },   // falls by a tenth of it
        { 0.5f, 0.5f, 0.5f },
        { -1.0f, 0.0f, -0.25f },
        { 0.2f, -2.0f, -0.02f },
    };

TEST (MeterBallistics, TargetsThePeakAfterTheFaderOnTheMinusSixtyToPlusSixScale)
{
    for (auto [peak, fader_db, active, expected] : target_cases)
        EXPECT_NEAR (gui::meter::target (peak, fader_db, fader_floor, active), expected, 2.0e-4f)
            << "peak " << peak << ", fader " << fader_db << " dB, active " << active;
}

TEST (MeterBallistics, RisesByThreeQuartersAndFallsByATenthOfTheDistancePerTick)
{
    for (auto [level, target, expected] : follow_cases)
        EXPECT_NEAR (gui::meter::follow (level, target), expected, 1.0e-6f) << level << " towards " << target;
}

TEST (MeterBallistics, AFullScalePeakSettlesAtSixtyOfSixtySixWithinAFewTicks)
{
    auto level = -1.0f;
    const auto target = gui::meter::target (1.0f, 0.0f, fader_floor, true);
    for (int tick = 0; tick < 8; ++tick)
        level = gui::meter::follow (level, target);
    EXPECT_NEAR (level, 60.0f / 66.0f, 1.0e-4f);
}

TEST (MeterBallistics, AfterTheFaderLeavesItsFloorTheBarShowsOnTheThirdTick)
{
    auto level = 60.0f / 66.0f;
    for (int tick = 0; tick < 200; ++tick)
        level = gui::meter::follow (level, gui::meter::target (1.0f, fader_floor, fader_floor, true));
    EXPECT_LT (level, -14.0f);

    const auto raised = gui::meter::target (1.0f, 0.0f, fader_floor, true);
    const bool shown[] = { false, false, true };
    for (auto expected : shown)
    {
        level = gui::meter::follow (level, raised);
        EXPECT_EQ (level > 0.0f, expected) << level;
    }
}
} // namespace meter_ballistics_test
} // namespace vamba::test
