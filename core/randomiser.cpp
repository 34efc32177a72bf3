/*
 * Gives float parameters new random values by a table of rules keyed on parameter identifiers.
 * Callers first collect a list with the push functions, which append at a running count and report
 * when the span is full. randomize_params then walks the list in order. For each entry, randomize
 * may send a calibration entry back to its default on a coin flip; otherwise it finds the first
 * matching rule, picks one of that rule's two outcomes, and apply writes the value. List order
 * matters, because the drive-limit outcome reads "kick_a_drive0" as it stands at that moment.
 */
#include "core/randomiser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/state.h"
#include "framework/param_access.h"
#include "platform/log.h"

namespace vamba::state
{
namespace
{
    constexpr auto low = -std::numeric_limits<float>::infinity();  // the parameter's own start
    constexpr auto high = std::numeric_limits<float>::infinity();  // the parameter's own end

    // Is compares the whole identifier; Contains accepts any identifier holding the name as a
    // substring, so one rule can cover many voices.
    enum class Match
    {
        Is,
        Contains,
    };

    /** How a rule picks between its two outcomes. */
    enum class Pick
    {
        Always,   // the first outcome
        Below,    // u1 below the threshold: first, otherwise second
        Coin,     // coin true: first, false: second
    };

    enum class Act
    {
        Draw,        // draw in [a, b]
        Default,     // back to the default, always notifying
        Set,         // set a
        Shaped,      // proportion shape (u1) of the range narrowed to [a, b]
        DriveLimit,  // draw in [start, min (4, drive0 + 1)]
    };

    enum class Shape
    {
        Square,
        SquareRoot,
        Cube,
        Power0333,
        NearDefault, // normalised default + (u1 - 0.5) x 0.1, limited to 0..1
    };

    // The default Outcome draws over the parameter's whole range, since both bounds are infinite
    // and narrowed leaves infinite bounds alone.
    struct Outcome
    {
        Act act = Act::Draw;
        float a = low;
        float b = high;
        Shape shape = Shape::Square;
    };

    constexpr Outcome fullRange {};
    constexpr Outcome toDefault { Act::Default };
    constexpr Outcome draw (float a, float b) { return { Act::Draw, a, b }; }
    constexpr Outcome set (float v) { return { Act::Set, v }; }
    constexpr Outcome shaped (Shape s, float a = low) { return { Act::Shaped, a, high, s }; }

    struct Rule
    {
        Match match;
        // Unused name slots stay empty views, which matches skips.
        std::array<std::string_view, 5> names;
        Pick pick;
        float threshold;
        Outcome first;
        Outcome second;
    };

    /** First match wins; bounds in the parameters' plain units. No match: the full range. */
    constexpr Rule rules[] {
        { Match::Is, { "kick_a_frequency" }, Pick::Below, 0.67f, draw (low, 85.0f), fullRange },
        { Match::Is, { "kick_a_length" }, Pick::Below, 0.67f, draw (0.2f, 0.7f), fullRange },
        { Match::Is, { "kick_a_drive1" }, Pick::Always, 0.0f, { Act::DriveLimit }, {} },
        { Match::Is, { "kick_a_filter_hpf_freq_hz", "kick_b_filter_hpf_freq_hz" }, Pick::Below, 0.9f, toDefault, fullRange },
        { Match::Is, { "kick_b_frequency" }, Pick::Below, 0.7f, draw (low, 80.0f), fullRange },
        { Match::Is, { "kick_b_decay" }, Pick::Below, 0.67f, draw (0.15f, 0.7f), fullRange },
        { Match::Is, { "kick_b_pulse_cutoff" }, Pick::Always, 0.0f, draw (250.0f, high), {} },
        { Match::Is, { "kick_b_pulse_width" }, Pick::Below, 0.67f, draw (1.0f, high), fullRange },
        { Match::Is, { "kick_b_res_rfb", "kick_b_res_rg" }, Pick::Always, 0.0f, toDefault, {} },
        { Match::Is, { "snare_a_repitch_repitch" }, Pick::Below, 0.45f, draw (0.24f, 1.0f), draw (-1.0f, 0.23f) },
        { Match::Is, { "snare_a_noise_cutoff", "snare_b_noise_cutoff" }, Pick::Below, 0.7f, draw (5000.0f, high), draw (low, 5000.0f) },
        { Match::Is, { "hat_b_decay" }, Pick::Coin, 0.0f, draw (50.0f, high), draw (low, 50.0f) },
        { Match::Is, { "hat_b_ring_mod_ringmod", "hat_open_ring_mod_ringmod" }, Pick::Coin, 0.0f, toDefault, fullRange },
        { Match::Is, { "tom_low_q", "tom_high_q" }, Pick::Coin, 0.0f, draw (low, 0.25f), draw (0.25f, high) },
        { Match::Is, { "tom_low_pitch_low" }, Pick::Below, 0.667f, draw (low, 150.0f), draw (150.0f, high) },
        { Match::Is, { "tom_low_pitch_high" }, Pick::Below, 0.667f, draw (low, 200.0f), draw (200.0f, high) },
        { Match::Is,
          { "tom_low_sat_amount", "tom_high_sat_amount", "cong_low_sat_amount", "cong_hi_sat_amount", "tonal_sat_amount" },
          Pick::Coin,
          0.0f,
          draw (low, 0.2f),
          draw (0.2f, high) },
        { Match::Is, { "clap_env_early_att", "clap_env_late_att" }, Pick::Always, 0.0f, shaped (Shape::Square), {} },
        { Match::Is, { "rim_decay", "rim_snappy" }, Pick::Always, 0.0f, shaped (Shape::SquareRoot), {} },
        { Match::Contains, { "rim_res_fb", "rim_res_rg", "rim_res_c58", "rim_res_c59" }, Pick::Always, 0.0f, shaped (Shape::NearDefault), {} },
        { Match::Is, { "ride_noise_cutoff" }, Pick::Always, 0.0f, shaped (Shape::SquareRoot, 2500.0f), {} },
        { Match::Is, { "ride_ring" }, Pick::Always, 0.0f, shaped (Shape::Cube), {} },
        { Match::Is, { "ride_noise_level" }, Pick::Always, 0.0f, toDefault, {} },
        { Match::Is, { "ride_ring_mod_ringmod", "crash_ring_mod_ringmod", "cowbell_ring_mod_ringmod" }, Pick::Coin, 0.0f, set (0.0f), fullRange },
        { Match::Is, { "crash_decay" }, Pick::Always, 0.0f, shaped (Shape::Cube), {} },
        { Match::Is, { "block_decay" }, Pick::Always, 0.0f, shaped (Shape::Power0333), {} },
        { Match::Is, { "tonal_harmonics" }, Pick::Below, 0.35f, set (1.0f), fullRange },
        { Match::Is, { "tonal_decay" }, Pick::Below, 0.8f, draw (low, 1000.0f), draw (1000.0f, high) },
        { Match::Contains, { "_lpf_freq_hz" }, Pick::Coin, 0.0f, toDefault, draw (2000.0f, high) },
        { Match::Contains, { "_hpf_freq_hz" }, Pick::Coin, 0.0f, toDefault, draw (low, 400.0f) },
        { Match::Contains, { "_level_1" }, Pick::Below, 0.75f, draw (low, -22.0f), draw (-22.0f, high) },
        { Match::Contains, { "disperser_dispersion" }, Pick::Coin, 0.0f, set (0.0f), fullRange },
    };

    bool matches (const Rule& rule, std::string_view id)
    {
        // Empty slots must be skipped: with Contains, find of an empty view returns 0, so it would
        // match every identifier and capture parameters meant for later rules.
        return std::any_of (rule.names.begin(), rule.names.end(), [&] (std::string_view name)
                            { return ! name.empty() && (rule.match == Match::Is ? id == name : id.find (name) != std::string_view::npos); });
    }

    // Scans in table order and returns the first match, so specific Is rules must sit above broad
    // Contains ones: "kick_a_filter_hpf_freq_hz" hits its own rule (default when u1 < 0.9) before
    // the coin-flip "_hpf_freq_hz" rule.
    const Rule* findRule (std::string_view id)
    {
        for (const auto& rule : rules)
            if (matches (rule, id))
                return &rule;
        return nullptr;
    }

    // Copies the parameter's range, keeping its skew and interval, and replaces only the finite
    // bounds. For a parameter spanning 20..500, draw (low, 85.0f) gives 20..85, while draw
    // (250.0f, high) gives 250..500.
    juce::NormalisableRange<float> narrowed (const chowdsp::FloatParameter& param, float a, float b)
    {
        auto range = param.getNormalisableRange();
        if (! std::isinf (a))
            range.start = a;
        if (! std::isinf (b))
            range.end = b;
        return range;
    }

    // Maps a uniform u in [0, 1) to a proportion of the range. Square and Cube lean towards the
    // start (u = 0.5 gives 0.25 and 0.125). SquareRoot and Power0333 lean towards the end (u =
    // 0.25 gives 0.5, u = 0.125 gives about 0.5).
    float shape (Shape s, float u, const chowdsp::FloatParameter& param)
    {
        switch (s)
        {
            case Shape::Square:
                return u * u;
            case Shape::SquareRoot:
                return std::sqrt (u);
            case Shape::Cube:
                return u * u * u;
            case Shape::Power0333:
                return std::pow (u, 0.333f);
            case Shape::NearDefault:
                // getDefaultValue is the normalised default, so the result stays within 0.05 of
                // it: a default of 0.4 with u = 0.9 gives 0.44.
                return juce::jlimit (0.0f, 1.0f, param.getDefaultValue() + (u - 0.5f) * 0.1f);
        }
        return u;
    }

    // Every outcome but Default converts a proportion through the narrowed range into a plain
    // value and writes that; Default writes the normalised default straight through
    // setValueNotifyingHost.
    void apply (const Outcome& outcome, chowdsp::FloatParameter& param, juce::Random& random, const chowdsp::FloatParameter* kickADrive0)
    {
        switch (outcome.act)
        {
            case Act::Draw:
                chowdsp::set_if_different (param, narrowed (param, outcome.a, outcome.b).convertFrom0to1 (random.nextFloat()));
                break;
            case Act::Default:
                param.setValueNotifyingHost (param.getDefaultValue());
                break;
            case Act::Set:
                chowdsp::set_if_different (param, outcome.a);
                break;
            case Act::Shaped:
                chowdsp::set_if_different (param, narrowed (param, outcome.a, outcome.b).convertFrom0to1 (shape (outcome.shape, random.nextFloat(), param)));
                break;
            case Act::DriveLimit:
            {
                // Read now, so a value the same list gave "kick_a_drive0" earlier counts.
                const auto limit = kickADrive0 != nullptr ? std::min (4.0f, kickADrive0->get() + 1.0f) : 4.0f;
                chowdsp::set_if_different (param, narrowed (param, low, limit).convertFrom0to1 (random.nextFloat()));
                break;
            }
        }
    }

    void randomize (chowdsp::FloatParameter& param, bool calibration, juce::Random& random, const chowdsp::FloatParameter* kickADrive0)
    {
        // The coin for a calibration entry is drawn before any rule, so such an entry reaches the
        // rules only half the time; other entries draw nothing here.
        if (calibration && random.nextBool())
        {
            apply (toDefault, param, random, kickADrive0);
            return;
        }

        const auto id = param.paramID.toStdString();
        const auto* rule = findRule (id);
        if (rule == nullptr)
        {
            apply (fullRange, param, random, kickADrive0);
            return;
        }

        switch (rule->pick)
        {
            case Pick::Always:
                apply (rule->first, param, random, kickADrive0);
                break;
            case Pick::Below:
            {
                // u1 is drawn only to choose: with threshold 0.67, u1 = 0.5 takes the first
                // outcome and u1 = 0.8 the second, so the first wins about two times in three. The
                // outcome then draws its own value.
                const auto u1 = random.nextFloat();
                apply (u1 < rule->threshold ? rule->first : rule->second, param, random, kickADrive0);
                break;
            }
            case Pick::Coin:
                apply (random.nextBool() ? rule->first : rule->second, param, random, kickADrive0);
                break;
        }
    }
} // namespace

bool push_random_param (std::span<Random_Param> list, std::size_t& count, chowdsp::FloatParameter* param, bool calibration)
{
    // A full list leaves count unchanged and returns false; debug builds also stop at the
    // assertion.
    if (count >= list.size())
    {
        jassertfalse; // the caller's list is too small for what it collects
        return false;
    }
    list[count++] = { param, calibration };
    return true;
}

bool push_random_params (std::span<Random_Param> list,
                         std::size_t& count,
                         const Random_Param_Sources& voice,
                         bool main,
                         bool effects,
                         bool calibration)
{
    auto fits = true;
    // push runs before the && so that one failure does not stop later entries from being tried;
    // fits only records that something was dropped.
    const auto push = [&] (chowdsp::FloatParameter* param, bool marked) { fits = push_random_param (list, count, param, marked) && fits; };

    if (main)
        for (auto* param : voice.main)
            push (param, false);

    if (effects)
    {
        // Always four entries, null where the voice has no chain or fewer controls, so every voice
        // with effects adds five entries including the send.
        for (size_t i = 0; i < 4; ++i)
            push (voice.has_effects_chain && i < voice.effects.size() ? voice.effects[i] : nullptr, false);
        push (voice.send_level, false);
    }

    // Each calibration group is added only with the part it belongs to: the voice's with main, the
    // chain's with effects and only when a chain exists.
    if (calibration && main)
        for (auto* param : voice.main_calibration)
            push (param, true);

    if (calibration && effects && voice.has_effects_chain)
        for (auto* param : voice.effects_calibration)
            push (param, true);

    return fits;
}

bool push_random_master_params (std::span<Random_Param> list, std::size_t& count, State& state)
{
    auto fits = true;
    const auto push = [&] (chowdsp::FloatParameter* param) { fits = push_random_param (list, count, param, true) && fits; };

    state.params.mixer.send_effects.reverb.doForAllParameters (
        [&] (auto& param, size_t)
        {
            // if constexpr keeps only FloatParameter members of the reverb group; parameters of
            // other types are skipped at compile time.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype (param)>, chowdsp::FloatParameter>)
                push (&param);
        });

    auto& sends = state.params.mixer.send_effects;
    auto& humanizer = state.params.humanizer;
    // The casts give the braced list one element type, chowdsp::FloatParameter*, which the
    // range-for needs to deduce.
    for (auto* param : { static_cast<chowdsp::FloatParameter*> (sends.low_cut.get()),
                         static_cast<chowdsp::FloatParameter*> (sends.high_cut.get()),
                         static_cast<chowdsp::FloatParameter*> (humanizer.params_x.get()),
                         static_cast<chowdsp::FloatParameter*> (humanizer.time_x.get()),
                         static_cast<chowdsp::FloatParameter*> (humanizer.accent_x.get()) })
        push (param);

    return fits;
}

void randomize_params (State& state, std::span<Random_Param> list, std::string_view text)
{
    chowdsp::log ("{}", text);
    // A null result, from the lookup or the dynamic_cast, makes the drive limit fall back to 4.
    randomize_params (list, juce::Random::getSystemRandom(), dynamic_cast<chowdsp::FloatParameter*> (chowdsp::find_parameter (state.params, "kick_a_drive0")));
}

void randomize_params (std::span<Random_Param> list, juce::Random& random, const chowdsp::FloatParameter* kickADrive0)
{
    // Null entries, such as a voice's missing knobs or absent chain controls, are skipped without
    // drawing from the generator.
    for (const auto& entry : list)
        if (entry.param != nullptr)
            randomize (*entry.param, entry.calibration, random, kickADrive0);
}
} // namespace vamba::state
