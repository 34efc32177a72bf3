/*
 * Tests the randomiser's draw rules, its resets to default, its change notifications and how
 * entries are collected into fixed lists. Most draw checks replay the expected rule on a twin
 * juce::Random seeded like the one handed to randomize_params, so they hold only while both
 * consume random numbers in the same order and number. Collection tests fill spans through
 * push_random_params and push_random_master_params and then read back order, calibration flags and
 * the count. A list too small must stop at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/randomiser.h"
#include "core/state.h"
#include "testing/set_parameter.h"
#include "tests/core/state_test_helpers.h"

namespace randomiser_test
{
using vamba::state::Random_Param;
/** A bare float parameter with a notification counter. */
struct TestParam : juce::AudioProcessorParameter::Listener
{
    // Builds the parameter with an interval of 0 and the given skew, so drawn values are not
    // snapped to steps. The listener is registered at once, so every value change after
    // construction is counted.
    TestParam (const char* id, float start, float end, float defaultValue, float skew = 1.0f)
        : param (juce::ParameterID { id, 10000 },
                 id,
                 juce::NormalisableRange<float> { start, end, 0.0f, skew },
                 defaultValue,
                 [] (float v) { return juce::String (v); },
                 nullptr)
    {
        param.addListener (this);
    }

    // Runs before the members are destroyed, so the listener is removed while the parameter still
    // exists.
    ~TestParam() override { param.removeListener (this); }

    // Counts each value-change callback. Gestures are ignored because only value changes are
    // checked.
    void parameterValueChanged (int, float) override { ++notifications; }
    void parameterGestureChanged (int, bool) override {}

    chowdsp::FloatParameter param;
    int notifications = 0;
};

/** What the parameter stores when set to a plain value. */
float stored (const chowdsp::FloatParameter& p, float v) { return p.convertFrom0to1 (p.convertTo0to1 (v)); }

// Copies the parameter's own range and keeps its skew, replacing only the ends. A draw limited to
// a band therefore follows the same curve as the full range. It consumes one nextFloat. Example:
// for a 0 to 10 range with skew 1, a = 2, b = 4 and a draw of 0.5 give 2 + 2 × 0.5 = 3.
float drawIn (juce::Random& r, const chowdsp::FloatParameter& p, float a, float b)
{
    auto range = p.getNormalisableRange();
    range.start = a;
    range.end = b;
    return range.convertFrom0to1 (r.nextFloat());
}

// One nextFloat mapped across the whole range, skew included.
float fullDraw (juce::Random& r, const chowdsp::FloatParameter& p) { return p.getNormalisableRange().convertFrom0to1 (r.nextFloat()); }

/** Randomises one entry with a seeded generator and returns the value. */
float randomiseOnce (chowdsp::FloatParameter& p, int64_t seed, bool calibration = false, const chowdsp::FloatParameter* drive0 = nullptr)
{
    // A one-entry list. The calibration flag and the optional drive0 pointer reach the randomiser
    // unchanged, and the result is read back from the parameter itself.
    Random_Param entry { &p, calibration };
    juce::Random random (seed);
    vamba::state::randomize_params ({ &entry, 1 }, random, drive0);
    return p.get();
}

struct DrawCase
{
    const char* id;
    float start, end, defaultValue, skew;
    /** The rule as its definition states it, replayed on a twin generator. */
    std::function<float (juce::Random&, const chowdsp::FloatParameter&)> expected;
};

TEST (Randomiser, FollowsTheRuleOfEachIdentifier)
{
    // Returns a copy of the parameter's range so the rules can read its ends without touching the
    // parameter.
    const auto own = [] (const chowdsp::FloatParameter& p) { return p.getNormalisableRange(); };
    // Each rule must call nextFloat and nextBool in the same order and number as the randomiser,
    // or every later value on the twin shifts. Example: for kick_a_frequency, a first draw under
    // 0.67 picks a value between 20 and 85 on the 0.5 skew. Otherwise a second draw spans 20 to
    // 200.
    const DrawCase cases[] {
        { "voice_plain_knob", 0.0f, 10.0f, 5.0f, 1.0f, fullDraw },
        { "kick_a_frequency", 20.0f, 200.0f, 50.0f, 0.5f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.67f ? drawIn (r, p, own (p).start, 85.0f) : fullDraw (r, p); } },
        { "kick_a_length", 0.05f, 2.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.67f ? drawIn (r, p, 0.2f, 0.7f) : fullDraw (r, p); } },
        { "kick_b_pulse_cutoff", 20.0f, 2000.0f, 500.0f, 0.4f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return drawIn (r, p, 250.0f, own (p).end); } },
        { "kick_b_frequency", 20.0f, 200.0f, 50.0f, 0.5f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.7f ? drawIn (r, p, own (p).start, 80.0f) : fullDraw (r, p); } },
        { "kick_b_decay", 0.05f, 3.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.67f ? drawIn (r, p, 0.15f, 0.7f) : fullDraw (r, p); } },
        { "kick_b_pulse_width", 0.1f, 10.0f, 2.0f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.67f ? drawIn (r, p, 1.0f, own (p).end) : fullDraw (r, p); } },
        { "snare_b_noise_cutoff", 200.0f, 18000.0f, 6000.0f, 0.3f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.7f ? drawIn (r, p, 5000.0f, own (p).end) : drawIn (r, p, own (p).start, 5000.0f); } },
        { "tom_low_pitch_low", 40.0f, 400.0f, 100.0f, 0.5f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.667f ? drawIn (r, p, own (p).start, 150.0f) : drawIn (r, p, 150.0f, own (p).end); } },
        { "tom_low_pitch_high", 40.0f, 400.0f, 100.0f, 0.5f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.667f ? drawIn (r, p, own (p).start, 200.0f) : drawIn (r, p, 200.0f, own (p).end); } },
        { "tonal_sat_amount", 0.0f, 1.0f, 0.1f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? drawIn (r, p, own (p).start, 0.2f) : drawIn (r, p, 0.2f, own (p).end); } },
        { "clap_env_early_att", 0.0f, 1.0f, 0.05f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { const auto u = r.nextFloat(); return p.getNormalisableRange().convertFrom0to1 (u * u); } },
        { "rim_decay", 0.0f, 1.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return p.getNormalisableRange().convertFrom0to1 (std::sqrt (r.nextFloat())); } },
        { "rim_res_fb", 0.0f, 1.0f, 0.98f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return p.getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 0.98f + (r.nextFloat() - 0.5f) * 0.1f)); } },
        { "ride_ring_mod_ringmod", 0.0f, 1.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? 0.0f : fullDraw (r, p); } },
        { "cowbell_ring_mod_ringmod", 0.0f, 1.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? 0.0f : fullDraw (r, p); } },
        { "crash_decay", 50.0f, 5000.0f, 800.0f, 0.4f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { const auto u = r.nextFloat(); return p.getNormalisableRange().convertFrom0to1 (u * u * u); } },
        { "snare_a_repitch_repitch", -1.0f, 1.0f, 0.0f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.45f ? drawIn (r, p, 0.24f, 1.0f) : drawIn (r, p, -1.0f, 0.23f); } },
        { "hat_b_decay", 5.0f, 500.0f, 80.0f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? drawIn (r, p, 50.0f, own (p).end) : drawIn (r, p, own (p).start, 50.0f); } },
        { "tom_high_q", 0.1f, 1.0f, 0.3f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? drawIn (r, p, own (p).start, 0.25f) : drawIn (r, p, 0.25f, own (p).end); } },
        { "cong_hi_sat_amount", 0.0f, 1.0f, 0.1f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? drawIn (r, p, own (p).start, 0.2f) : drawIn (r, p, 0.2f, own (p).end); } },
        { "clap_env_late_att", 0.0f, 1.0f, 0.05f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { const auto u = r.nextFloat(); return p.getNormalisableRange().convertFrom0to1 (u * u); } },
        { "rim_snappy", 0.0f, 1.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return p.getNormalisableRange().convertFrom0to1 (std::sqrt (r.nextFloat())); } },
        { "rim_res_c58_tune", 0.0f, 2.0f, 1.2f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return p.getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, 0.6f + (r.nextFloat() - 0.5f) * 0.1f)); } },
        { "ride_noise_cutoff", 1000.0f, 16000.0f, 8000.0f, 0.5f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { auto range = own (p); range.start = 2500.0f; return range.convertFrom0to1 (std::sqrt (r.nextFloat())); } },
        { "ride_ring", 0.0f, 1.0f, 0.3f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { const auto u = r.nextFloat(); return p.getNormalisableRange().convertFrom0to1 (u * u * u); } },
        { "block_decay", 10.0f, 1000.0f, 100.0f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return p.getNormalisableRange().convertFrom0to1 (std::pow (r.nextFloat(), 0.333f)); } },
        { "crash_ring_mod_ringmod", 0.0f, 1.0f, 0.5f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? 0.0f : fullDraw (r, p); } },
        { "tonal_harmonics", 0.0f, 8.0f, 3.0f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.35f ? 1.0f : fullDraw (r, p); } },
        { "tonal_decay", 10.0f, 4000.0f, 300.0f, 0.3f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.8f ? drawIn (r, p, own (p).start, 1000.0f) : drawIn (r, p, 1000.0f, own (p).end); } },
        { "snare_b_filter_lpf_freq_hz", 20.0f, 20000.0f, 20000.0f, 0.25f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? own (p).convertFrom0to1 (p.getDefaultValue()) : drawIn (r, p, 2000.0f, own (p).end); } },
        { "clap_filter_hpf_freq_hz", 20.0f, 20000.0f, 20.0f, 0.25f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? own (p).convertFrom0to1 (p.getDefaultValue()) : drawIn (r, p, own (p).start, 400.0f); } },
        { "tom_low_mixer_level_1", -45.0f, 0.0f, -45.0f, 1.0f, [&] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextFloat() < 0.75f ? drawIn (r, p, own (p).start, -22.0f) : drawIn (r, p, -22.0f, own (p).end); } },
        { "kick_b_disperser_dispersion", 0.0f, 1.0f, 0.0f, 1.0f, [] (juce::Random& r, const chowdsp::FloatParameter& p)
          { return r.nextBool() ? 0.0f : fullDraw (r, p); } },
    };

    for (const auto& c : cases)
    {
        // A fresh parameter for each seed, so no value or notification carries over from the seed
        // before.
        for (int64_t seed = 1; seed <= 40; ++seed)
        {
            TestParam test { c.id, c.start, c.end, c.defaultValue, c.skew };
            juce::Random twin (seed);
            // Passes the expected draw through the parameter's 0-to-1 conversion, matching what
            // the parameter holds once it is set.
            const auto expected = stored (test.param, c.expected (twin, test.param));
            // The tolerance scales with the value: at crash_decay values near 5000 it allows 1e-4
            // × 5000 = 0.5. Near zero it stays at 1e-4.
            EXPECT_NEAR (randomiseOnce (test.param, seed), expected, 1.0e-4f * std::max (1.0f, std::abs (expected))) << c.id << " seed " << seed;
        }
    }
}

TEST (Randomiser, SomeParametersAlwaysReturnToTheirDefaultWithANotification)
{
    for (const auto* id : { "kick_b_res_rfb", "kick_b_res_rg", "ride_noise_level" })
    {
        for (int64_t seed = 1; seed <= 20; ++seed)
        {
            // The parameter starts at its default of 0.4, so the reset does not move the value.
            TestParam test { id, 0.0f, 1.0f, 0.4f };
            randomiseOnce (test.param, seed);
            EXPECT_FLOAT_EQ (test.param.get(), 0.4f) << id;
            // Exactly one notification is required even though the value does not change. Equal
            // random draws, by contrast, must notify nobody.
            EXPECT_EQ (test.notifications, 1) << id << ": notified although already at the default";
        }
    }
}

TEST (Randomiser, KickADrive1StaysBelowDrive0PlusOneAndFour)
{
    // Both drives share the 0.5 to 4 range and a skew of 2, so drive0's fresh value can itself lie
    // anywhere in that span.
    TestParam drive0 { "kick_a_drive0", 0.5f, 4.0f, 2.0f, 2.0f };
    TestParam drive1 { "kick_a_drive1", 0.5f, 4.0f, 2.0f, 2.0f };
    juce::Random random (7);
    for (int run = 0; run < 500; ++run)
    {
        // drive0 comes first, so drive1's bound is taken from drive0's newly drawn value, which is
        // the value the check reads.
        Random_Param list[] { { &drive0.param, false }, { &drive1.param, false } };
        vamba::state::randomize_params (list, random, &drive0.param);
        // The small margin absorbs float rounding at the bound.
        EXPECT_LE (drive1.param.get(), std::min (4.0f, drive0.param.get() + 1.0f) + 1.0e-5f);
    }
}

TEST (Randomiser, KickADrive1DrawsUpToDrive0PlusOneOrFour)
{
    struct Case
    {
        float drive0;
        float upper; // the smaller of 4 and drive0 + 1
    };
    // For 0.5 the bound is 1.5. For 1.75 it is 2.75. For 3.5 it is 4.5, capped to 4.
    constexpr Case cases[] { { 0.5f, 1.5f }, { 1.75f, 2.75f }, { 3.5f, 4.0f } };

    for (auto [drive0Value, upper] : cases)
    {
        for (int64_t seed = 1; seed <= 20; ++seed)
        {
            // The range reaches 5, so the cap at 4 is the only thing limiting the third case.
            TestParam drive0 { "kick_a_drive0", 0.0f, 5.0f, 1.0f, 0.7f };
            TestParam drive1 { "kick_a_drive1", 0.0f, 5.0f, 1.0f, 0.7f };
            // drive0 is not in the randomised list, only pointed to, so it keeps this value during
            // the draw.
            vamba::test::setParameter (drive0.param, drive0Value);

            juce::Random twin (seed);
            // The expected value is one nextFloat spread from 0 to the bound on drive1's own skew
            // of 0.7.
            const auto expected = stored (drive1.param, drawIn (twin, drive1.param, 0.0f, upper));
            EXPECT_NEAR (randomiseOnce (drive1.param, seed, false, &drive0.param), expected, 1.0e-4f) << drive0Value << " seed " << seed;
        }
    }
}

TEST (Randomiser, DefaultsAndCoinsHappenAboutAsOftenAsTheRulesSay)
{
    struct Case
    {
        const char* id;
        bool calibration;
        double expectedShare; // of runs that end at the default
    };
    const Case cases[] {
        { "kick_a_filter_hpf_freq_hz", false, 0.9 }, // its own row, not the half-default "_hpf_freq_hz" row
        { "kick_b_filter_hpf_freq_hz", false, 0.9 },
        { "snare_a_filter_hpf_freq_hz", false, 0.5 },
        { "hat_open_ring_mod_ringmod", false, 0.5 },
        { "some_calibration_knob", true, 0.5 },
        { "kick_a_filter_hpf_freq_hz", true, 0.95 }, // half by the mark, then nine in ten of the rest
    };

    // Seeded once for all cases, so each case continues the sequence where the case before it
    // stopped.
    juce::Random random (12345);
    for (const auto& c : cases)
    {
        // The default sits at the range start, 20, so a reset is told apart from a drawn value by
        // exact comparison.
        TestParam test { c.id, 20.0f, 20000.0f, 20.0f, 0.3f };
        auto atDefault = 0;
        constexpr int runs = 4000;
        for (int run = 0; run < runs; ++run)
        {
            // Moves the value off the default before each run, so a run ends at the default only
            // if the randomiser puts it there.
            test.param.setValueNotifyingHost (0.5f);
            Random_Param entry { &test.param, c.calibration };
            vamba::state::randomize_params ({ &entry, 1 }, random, nullptr);
            atDefault += test.param.get() == stored (test.param, 20.0f) ? 1 : 0;
        }
        // With 4000 runs, the standard deviation of a share near 0.5 is sqrt(0.25 / 4000) ≈ 0.008,
        // so 0.04 allows about five deviations.
        EXPECT_NEAR ((double) atDefault / runs, c.expectedShare, 0.04) << c.id << (c.calibration ? " (calibration)" : "");
    }
}

TEST (Randomiser, AnEqualDrawNotifiesNobody)
{
    TestParam harmonics { "tonal_harmonics", 0.0f, 8.0f, 3.0f };
    // Starts at 1, the value this rule sets outright in about 35 % of draws, so some draws repeat
    // the current value.
    vamba::test::setParameter (harmonics.param, 1.0f);
    juce::Random random (99);
    auto unchanged = 0;
    for (int run = 0; run < 300; ++run)
    {
        const auto before = harmonics.param.get();
        harmonics.notifications = 0;
        Random_Param entry { &harmonics.param, false };
        vamba::state::randomize_params ({ &entry, 1 }, random, nullptr);
        const auto changed = harmonics.param.get() != before;
        // A change must notify exactly once, and an equal value not at all.
        EXPECT_EQ (harmonics.notifications, changed ? 1 : 0);
        unchanged += changed ? 0 : 1;
    }
    // Requires that equal draws actually happen, so the no-notification branch is exercised.
    EXPECT_GT (unchanged, 10) << "runs that set 1 while already at 1";
}

TEST (Randomiser, SkipsEmptyEntriesWithoutDrawing)
{
    TestParam knob { "plain_knob", 0.0f, 1.0f, 0.5f };
    // Both a default entry and a null entry flagged for calibration must be skipped without
    // consuming a random number. Otherwise the knob's draw would no longer match a single fullDraw
    // on the twin.
    Random_Param list[] { {}, { nullptr, true }, { &knob.param, false }, {} };
    juce::Random random (5), twin (5);
    vamba::state::randomize_params (list, random, nullptr);
    EXPECT_FLOAT_EQ (knob.param.get(), stored (knob.param, fullDraw (twin, knob.param)));
}

TEST (Randomiser, CollectsAVoiceInOrderAndNeverWritesPastTheList)
{
    // The send's identifier ends in _mixer_level_1 and its range runs from -45 to 0.
    TestParam m0 { "m0", 0, 1, 0 }, m2 { "m2", 0, 1, 0 }, e0 { "e0", 0, 1, 0 }, send { "x_mixer_level_1", -45, 0, -45 };
    TestParam vc0 { "vc0", 0, 1, 0 }, vc1 { "vc1", 0, 1, 0 }, ec0 { "ec0", 0, 1, 0 };
    chowdsp::FloatParameter* effects[] { &e0.param };
    chowdsp::FloatParameter* voiceCalibration[] { &vc0.param, &vc1.param };
    chowdsp::FloatParameter* effectCalibration[] { &ec0.param };

    vamba::state::Random_Param_Sources voice;
    // Null main slots are copied through as null entries, keeping each knob at its fixed position.
    voice.main = { &m0.param, nullptr, &m2.param, nullptr, nullptr };
    voice.has_effects_chain = true;
    voice.effects = effects;
    voice.send_level = &send.param;
    voice.main_calibration = voiceCalibration;
    voice.effects_calibration = effectCalibration;

    struct Case
    {
        bool main, effects, calibration;
        std::vector<std::pair<chowdsp::FloatParameter*, bool>> expected;
    };
    // Effects are padded with null entries to four slots, followed by the send. Calibration
    // entries follow the section they belong to and carry the true flag.
    const Case cases[] {
        { true, false, false, { { &m0.param, false }, { nullptr, false }, { &m2.param, false }, { nullptr, false }, { nullptr, false } } },
        { false, true, false, { { &e0.param, false }, { nullptr, false }, { nullptr, false }, { nullptr, false }, { &send.param, false } } },
        { false, true, true, { { &e0.param, false }, { nullptr, false }, { nullptr, false }, { nullptr, false }, { &send.param, false }, { &ec0.param, true } } },
        { true, false, true, { { &m0.param, false }, { nullptr, false }, { &m2.param, false }, { nullptr, false }, { nullptr, false }, { &vc0.param, true }, { &vc1.param, true } } },
    };

    for (const auto& c : cases)
    {
        // Far more room than any case needs, so the true return and the count reflect the voice
        // alone.
        std::vector<Random_Param> list (64);
        size_t count = 0;
        EXPECT_TRUE (vamba::state::push_random_params (list, count, voice, c.main, c.effects, c.calibration));
        ASSERT_EQ (count, c.expected.size());
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ (list[i].param, c.expected[i].first) << i;
            EXPECT_EQ (list[i].calibration, c.expected[i].second) << i;
        }
    }

    // Without an effect chain: four empty entries, the send level, no chain calibration.
    voice.has_effects_chain = false;
    std::vector<Random_Param> list (64);
    size_t count = 0;
    vamba::state::push_random_params (list, count, voice, false, true, true);
    // Without a chain the effect pointers are ignored. Four null slots and the send remain, and no
    // chain calibration is added.
    ASSERT_EQ (count, 5u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (list[i].param, nullptr);
    EXPECT_EQ (list[4].param, &send.param);

    // A list too small: filled to its end and no further.
    std::vector<Random_Param> storage (8);
    // A span of 6 over storage of 8. The last two elements stay value-initialised, so a non-null
    // pointer there would reveal a write past the span.
    const std::span<Random_Param> small { storage.data(), 6 };
    count = 0;
    EXPECT_FALSE (vamba::state::push_random_params (small, count, voice, true, true, true));
    EXPECT_EQ (count, 6u);
    EXPECT_EQ (storage[6].param, nullptr);
    EXPECT_EQ (storage[7].param, nullptr);
}

TEST (Randomiser, WithAltTheWholeInstrumentAddsTheMasterCalibration)
{
    // Created before the parameter owner so the parameters exist only while a message manager
    // does.
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    vamba::state::State state { processor };

    // Room well beyond the master list, so the call must succeed and the count shows the list's
    // true length.
    std::vector<Random_Param> list (900);
    size_t count = 0;
    EXPECT_TRUE (vamba::state::push_random_master_params (list, count, state));

    size_t reverbFloats = 0;
    state.params.mixer.send_effects.reverb.doForAllParameters (
        [&] (auto& param, size_t)
        {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype (param)>, chowdsp::FloatParameter>)
            {
                // Reverb float parameters come first, in the order doForAllParameters visits them.
                // Parameters of other types are skipped.
                EXPECT_EQ (list[reverbFloats++].param, &param);
            }
        });
    // Beyond the reverb floats, exactly five entries follow: the two send filters and the three
    // humaniser scales, in the order listed next.
    ASSERT_EQ (count, reverbFloats + 5);
    const char* const tail[] { "send_low_cut", "send_high_cut", "humanize_params_x", "humanize_time_x", "humanize_accent_x" };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (list[reverbFloats + i].param->paramID, tail[i]);
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE (list[i].calibration);

    // Collects log lines while it exists, so only the lines from the call below are checked.
    vamba::test::CapturedLog log;
    // The test only checks that the given text is logged once, unchanged.
    vamba::state::randomize_params (state, { list.data(), count }, "Randomizing all 14 parameters (Calibration parameters: true)!");
    EXPECT_EQ (log.lines, (std::vector<std::string> { "Randomizing all 14 parameters (Calibration parameters: true)!" }));
}
} // namespace randomiser_test
