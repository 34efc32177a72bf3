#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "dsp/effects/transient_shaper_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"

/** The transient shaper's gain on a step, held to its formulas. With the time base
    T = 15^(1 - speed) ms, a step of height a from silence lifts the fast follower (time constant T)
    and the slow one (10 T) as a (1 - c^(n + 1)), c = exp (-1 / (t fs / 1000)); after a long step
    both fall together toward a quiet input with the shared release (50 T). The gain is

        1 + trans t / sqrt (1 + t^2),   t = 2.5 (fast - (1 + pump) slow). */
namespace transient_shaper_sound_test
{
using namespace vamba;

using vamba::test::sampleRate;

struct ShaperRig
{
    ShaperRig (float trans, float pump, float speed)
    {
        test::setParameter (*params->trans, trans);
        test::setParameter (*params->pump, pump);
        test::setParameter (*params->speed, speed);
        effect.prepareToPlay (sampleRate, 256);
        effect.updateParametersInactive(); // at the knobs without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    std::unique_ptr<dsp::TransientParams> params = std::make_unique<dsp::TransientParams> (chowdsp::StringLiteral { "snd_transients_" }, chowdsp::StringLiteral { "snd" }, 0.0f, 0.0f, 0.0f);
    dsp::TransientShaperEffect effect { *params };
    test::EffectBlockRunner runner;
};

double shaperPole (double ms) { return std::exp (-1000.0 / (ms * sampleRate)); }

double shaperGain (double trans, double pump, double fast, double slow)
{
    const auto t = 2.5 * (fast - (1.0 + pump) * slow);
    return 1.0 + trans * t / std::sqrt (1.0 + t * t);
}

struct ShaperStep
{
    float trans, pump, speed, height, ms;
};

constexpr ShaperStep shaperSteps[] = {
    { 1.0f, 0.0f, 0.0f, 0.5f, 3.0f },   // T = 15 ms: the attack rising
    { 1.0f, 0.0f, 0.0f, 0.5f, 15.0f },
    { 1.0f, 0.0f, 0.0f, 0.5f, 60.0f },  // the slow follower catching up
    { 1.0f, 0.0f, 0.0f, 0.5f, 300.0f },
    { 0.5f, 0.0f, 1.0f, 1.0f, 1.0f },   // T = 1 ms
    { 0.5f, 0.0f, 1.0f, 1.0f, 5.0f },
    { 1.0f, 0.0f, 0.5f, 0.8f, 4.0f },   // T = 3.87 ms
    { 1.0f, 0.0f, 0.5f, 0.8f, 20.0f },
    { 1.0f, 1.0f, 1.0f, 0.5f, 2.0f },   // pump: the body pulled down
    { 1.0f, 1.0f, 1.0f, 0.5f, 100.0f },
    { 0.7f, 0.4f, 0.2f, 1.0f, 40.0f },
};

TEST (TransientShaperTimbre, StepTakesTheGainOfItsFastAndSlowFollowers)
{
    for (auto [trans, pump, speed, height, ms] : shaperSteps)
    {
        ShaperRig shaper { trans, pump, speed };
        const auto n = (int) std::lround (ms * 0.001 * sampleRate);
        const auto output = shaper.process (test::Signal ((std::size_t) n + 1, height));

        const auto timeMs = std::pow (15.0, 1.0 - speed);
        const auto fast = height * (1.0 - std::pow (shaperPole (timeMs), n + 1));
        const auto slow = height * (1.0 - std::pow (shaperPole (10.0 * timeMs), n + 1));
        const auto expected = shaperGain (trans, pump, fast, slow);
        EXPECT_NEAR (output[(std::size_t) n] / height, expected, 0.002)
            << "trans " << trans << " pump " << pump << " speed " << speed << " at " << ms << " ms";
    }
}

struct ShaperTail
{
    float pump, speed, msAfter;
};

constexpr ShaperTail shaperTails[] = {
    { 1.0f, 1.0f, 10.0f },  // release 50 ms
    { 1.0f, 1.0f, 50.0f },
    { 1.0f, 1.0f, 150.0f },
    { 0.5f, 0.5f, 100.0f }, // release 194 ms
    { 0.5f, 0.5f, 300.0f },
};

TEST (TransientShaperTimbre, TailPullsDownAndLetsGoWithTheRelease)
{
    // A step of 1 held until both followers sit at 1, then a quiet probe of 0.001: both fall as
    // 0.001 + 0.999 r^(n + 1) and the pump weighs the slow one down.
    constexpr float probe = 0.001f;
    for (auto [pump, speed, msAfter] : shaperTails)
    {
        ShaperRig shaper { 1.0f, pump, speed };
        const auto hold = (std::size_t) (2.0 * sampleRate);
        const auto n = (int) std::lround (msAfter * 0.001 * sampleRate);
        test::Signal input (hold + (std::size_t) n + 1, probe);
        std::fill (input.begin(), input.begin() + (std::ptrdiff_t) hold, 1.0f);
        const auto output = shaper.process (input);

        const auto timeMs = std::pow (15.0, 1.0 - speed);
        const auto level = probe + (1.0 - probe) * std::pow (shaperPole (50.0 * timeMs), n + 1);
        const auto expected = shaperGain (1.0, pump, level, level);
        EXPECT_NEAR (output[hold + (std::size_t) n] / probe, expected, 0.002) << "pump " << pump << " speed " << speed << " at " << msAfter << " ms";
    }
}
} // namespace transient_shaper_sound_test
