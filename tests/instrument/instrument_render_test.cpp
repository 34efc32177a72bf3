#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dsp/kit/maths/fast_db.h"
#include "dsp/params/voice_mixer_params.h"
#include "dsp/voices/base_trigger.h"
#include "dsp/voices/snare_a.h"
#include "instrument/processor.h"
#include "tests/support/instrument_host.h"
#include "tests/support/parameter_defaults.h"

// The whole instrument as a host drives it: built by the plug-in factory, prepared, fed note-ons
// at known samples and read back from every output.

namespace instrument_render_test
{
using vamba::test::InstrumentHost;
using vamba::test::NoteOn;
using vamba::test::Rendered;
using vamba::test::strip_param_id;

constexpr int numVoices = 18;
constexpr double tempo = 120.0;

/** One hit of the two-bar pattern: voice, sixteenth (0 to 31), note (60 + v or 36 + v) and
    channel, so that both notes of a voice and every channel play. */
struct PatternHit
{
    int voice, sixteenth, note, channel;
};

constexpr PatternHit pattern[] = {
    { 0, 0, 36, 1 },    { 1, 2, 61, 8 },    { 2, 4, 38, 15 },   { 3, 5, 63, 6 },    { 4, 7, 40, 13 },   { 5, 9, 65, 4 },
    { 6, 10, 42, 11 },  { 7, 12, 67, 2 },   { 8, 14, 44, 9 },   { 9, 16, 69, 16 },  { 10, 17, 46, 7 },  { 11, 19, 71, 14 },
    { 12, 21, 48, 5 },  { 13, 22, 73, 12 }, { 14, 24, 50, 3 },  { 15, 26, 75, 10 }, { 16, 28, 52, 1 },  { 17, 30, 77, 8 },
};

constexpr int barsOfPattern = 2;

std::int64_t sample_of_sixteenth (int sixteenth, double sampleRate)
{
    return std::llround (sixteenth * sampleRate * 60.0 / tempo / 4.0);
}

int pattern_length (double sampleRate)
{
    return (int) sample_of_sixteenth (16 * barsOfPattern, sampleRate);
}

std::vector<NoteOn> pattern_notes (double sampleRate, int velocity = 100)
{
    std::vector<NoteOn> notes;
    for (const auto& hit : pattern)
        notes.push_back ({ sample_of_sixteenth (hit.sixteenth, sampleRate), hit.note, velocity, hit.channel });
    return notes;
}

/** Humaniser amounts at 0: every hit at its note, at its velocity's height. */
void humaniser_off (InstrumentHost& host)
{
    for (const auto* id : { "humanize", "humanize_time_x", "humanize_accent_x", "humanize_params_x" })
        host.set (id, 0.0f);
}

/** Every strip's reverb send at its floor, where nothing reaches the reverb: its random modulation
    is seeded afresh at every preparation, so it alone would differ between renders. */
void reverb_sends_off (InstrumentHost& host)
{
    for (int v = 0; v < numVoices; ++v)
        host.set (strip_param_id (v, "sends_level_1"), vamba::dsp::VoiceSendParams::min_level_db);
}

float loudest (const juce::AudioBuffer<float>& out, std::int64_t from = 0, std::int64_t to = -1)
{
    const auto end = to < 0 ? out.getNumSamples() : (int) std::min<std::int64_t> (to, out.getNumSamples());
    const auto start = (int) std::clamp<std::int64_t> (from, 0, end);
    float peak = 0.0f;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        peak = std::max (peak, out.getMagnitude (ch, start, end - start));
    return peak;
}

/** The first sample from `from` on at which either channel reaches `level`; -1 when none does. */
std::int64_t first_reaching (const juce::AudioBuffer<float>& out, float level, std::int64_t from)
{
    for (auto n = (int) from; n < out.getNumSamples(); ++n)
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            if (std::abs (out.getSample (ch, n)) >= level)
                return n;
    return -1;
}

bool all_finite (const Rendered& rendered)
{
    for (const auto& bus : rendered.buses)
        for (int ch = 0; ch < bus.getNumChannels(); ++ch)
            for (int n = 0; n < bus.getNumSamples(); ++n)
                if (! std::isfinite (bus.getSample (ch, n)))
                    return false;
    return true;
}

/** Samples from a note to its pulse at the voice's output. The pulse shapers of the kicks, the toms,
    the congas, the tonal voice and the block give their output one sample late; the repitched
    voices (the snares and the ride) play through a queue primed with 16 samples and a linear
    converter that hands on each sample one sample later. */
int pulse_delay (int voice)
{
    using V = vamba::Voice;
    switch ((V) voice)
    {
        case V::Kick_A:
        case V::Kick_B:
        case V::Tom_Low:
        case V::Tom_High:
        case V::Conga_Low:
        case V::Conga_High:
        case V::Tonal:
        case V::Block:
            return 1;
        case V::Snare_A:
        case V::Snare_B:
        case V::Ride:
            return vamba::dsp::SnareVoiceA::primedQueueCount + 1;
        default:
            return 0;
    }
}

/** How late a hit may first reach its onset level: its pulse delay, plus the trigger pulse that
    drives the voice (1 ms), within which every voice has answered. */
std::int64_t onset_allowance (int voice, double sampleRate)
{
    const auto pulseMs = vamba::dsp::BaseTrigger {}.pulseLengthMs;
    return pulse_delay (voice) + (std::int64_t) std::ceil (pulseMs * 0.001 * sampleRate);
}

/** A hit's onset is the first sample from its note on that reaches 1 % of the output's loudest
    sample. Nothing before the note may reach that level: what a voice gives ahead of its pulse,
    in the block that holds the hit, is the rest output of its circuits, far below it. */
constexpr float onsetFraction = 0.01f;
/** Heard: louder than -20 dBFS at velocity 100. */
constexpr float heardLevel = 0.1f;

void expect_hit_in_place (const juce::AudioBuffer<float>& out, std::int64_t note, int voice, double sampleRate, const std::string& where)
{
    const auto peak = loudest (out, note);
    ASSERT_GT (peak, heardLevel) << where;
    const auto level = onsetFraction * peak;
    EXPECT_LT (loudest (out, 0, note), level) << where << ": sound ahead of the note";
    const auto onset = first_reaching (out, level, note);
    EXPECT_GE (onset, note) << where;
    EXPECT_LE (onset - note, onset_allowance (voice, sampleRate)) << where;
}

/** The largest difference of any channel over [from, to). */
float largest_difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, std::int64_t from = 0, std::int64_t to = -1)
{
    const auto end = (int) std::min<std::int64_t> (to < 0 ? a.getNumSamples() : to, std::min (a.getNumSamples(), b.getNumSamples()));
    float largest = 0.0f;
    for (int ch = 0; ch < std::min (a.getNumChannels(), b.getNumChannels()); ++ch)
        for (auto n = (int) from; n < end; ++n)
            largest = std::max (largest, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
    return largest;
}

void expect_identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& where)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels()) << where;
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples()) << where;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample (ch, n) != b.getSample (ch, n))
            {
                ADD_FAILURE() << where << ": channel " << ch << " first differs at sample " << n;
                return;
            }
}

void expect_identical (const Rendered& a, const Rendered& b, const std::string& where)
{
    ASSERT_EQ (a.buses.size(), b.buses.size()) << where;
    for (size_t bus = 0; bus < a.buses.size(); ++bus)
        expect_identical (a.buses[bus], b.buses[bus], where + ", bus " + std::to_string (bus));
}

TEST (InstrumentRender, EveryHitOfThePatternLandsOnItsNoteAndSoundsOnMain)
{
    // Each hit in a render of its own, from a fresh instrument, so its onset stands alone.
    constexpr double rate = 48000.0;
    for (const auto& hit : pattern)
    {
        InstrumentHost host;
        humaniser_off (host);
        reverb_sends_off (host);
        host.prepare (rate, 512);
        host.use_transport (tempo);

        const auto note = sample_of_sixteenth (hit.sixteenth, rate);
        const NoteOn notes[] { { note, hit.note, 100, hit.channel } };
        const auto out = host.render ((int) note + (int) (0.1 * rate), { 512 }, notes);

        const auto where = "voice " + std::to_string (hit.voice);
        EXPECT_TRUE (all_finite (out)) << where;
        expect_hit_in_place (out.main(), note, hit.voice, rate, where);
    }
}

struct CeilingCase
{
    const char* what;
    float ceilingDb, clipperGainDb;
    int velocity;
};

TEST (InstrumentRender, ThePatternStaysFiniteAndMainStaysUnderTheClippersCeiling)
{
    constexpr CeilingCase cases[] {
        { "defaults", -0.1f, 0.0f, 100 },
        { "driven into a lower ceiling", -3.0f, 6.0f, 127 },
    };
    constexpr double rate = 48000.0;

    for (const auto& c : cases)
    {
        InstrumentHost host;
        vamba::test::load_parameter_defaults (dynamic_cast<vamba::Vamba&> (host.processor()).getState());
        humaniser_off (host);
        host.set ("master_clipper_ceiling", c.ceilingDb);
        host.set ("master_clipper_gain", c.clipperGainDb);
        host.prepare (rate, 512);
        host.use_transport (tempo);

        const auto notes = pattern_notes (rate, c.velocity);
        const auto out = host.render (pattern_length (rate) + (int) rate / 2, { 512 }, notes);

        EXPECT_TRUE (all_finite (out)) << c.what;
        // The clipper limits hard at its ceiling (the fast decibel conversion); the master level
        // at 0 dB comes after it.
        const auto ceiling = vamba::dsp::fast_db_to_gain (c.ceilingDb) * vamba::dsp::fast_db_to_gain (0.0f);
        const auto peak = loudest (out.main());
        EXPECT_LE (peak, ceiling) << c.what;
        EXPECT_GT (peak, 0.9f * ceiling) << c.what << ": the pattern should reach the ceiling";
    }
}

TEST (InstrumentRender, AFreshInstanceAndARestoredStateRenderThePatternIdentically)
{
    constexpr double rate = 48000.0;
    const auto notes = pattern_notes (rate);
    const auto length = pattern_length (rate);

    // The humaniser on: its generator restarts at every preparation, so even humanised hits repeat.
    const auto setUp = [] (InstrumentHost& host)
    {
        host.set ("humanize", 0.6f);
        reverb_sends_off (host);
    };
    const auto play = [&] (InstrumentHost& host)
    {
        host.prepare (rate, 512);
        host.use_transport (tempo);
        return host.render (length, { 512 }, notes);
    };

    InstrumentHost first;
    setUp (first);
    const auto original = play (first);
    ASSERT_GT (loudest (original.main()), heardLevel);
    juce::MemoryBlock saved;
    first.processor().getStateInformation (saved);

    // A fresh instance, not a second preparation of the first: the voices' noise generators run on
    // across preparations and several circuits keep their charge, so that would not repeat.
    InstrumentHost second;
    setUp (second);
    expect_identical (play (second), original, "a second instance");

    // Edits made before the load are undone by it.
    InstrumentHost restored;
    restored.set ("humanize", 0.1f);
    restored.set ("kick_a_frequency", 180.0f);
    restored.set (strip_param_id (3, "gain"), -12.0f);
    restored.processor().setStateInformation (saved.getData(), (int) saved.getSize());
    expect_identical (play (restored), original, "an instance given the saved state");

    // Into the same instance: the load puts back exactly what was saved.
    first.set ("humanize", 0.2f);
    first.set (strip_param_id (9, "pan"), -0.5f);
    first.processor().setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock resaved;
    first.processor().getStateInformation (resaved);
    EXPECT_EQ (resaved, saved);
}

struct RouteCase
{
    int voice, bus;
};

TEST (InstrumentRender, AVoiceOnAFurtherBusSoundsThereAndNowhereElse)
{
    constexpr RouteCase routes[] { { 0, 3 }, { 9, 16 }, { 17, 1 }, { 3, 3 } };
    constexpr double rate = 48000.0;

    for (const auto [voice, bus] : routes)
    {
        InstrumentHost host;
        ASSERT_TRUE (host.use_all_outputs());
        humaniser_off (host);
        reverb_sends_off (host);
        host.set (strip_param_id (voice, "bus"), (float) bus);
        host.prepare (rate, 512);

        const NoteOn notes[] { { 700, 60 + voice } };
        const auto out = host.render ((int) rate / 2, { 512 }, notes);

        const auto where = "voice " + std::to_string (voice) + " on bus " + std::to_string (bus);
        ASSERT_EQ ((int) out.buses.size(), InstrumentHost::numOutputBuses);
        EXPECT_TRUE (all_finite (out)) << where;
        for (int b = 0; b < InstrumentHost::numOutputBuses; ++b)
        {
            if (b == bus)
                expect_hit_in_place (out.buses[(size_t) b], 700, voice, rate, where);
            else
                EXPECT_EQ (loudest (out.buses[(size_t) b]), 0.0f) << where << ", output " << b;
        }
    }
}

TEST (InstrumentRender, SoloLeavesOnlyItsVoiceAndMuteTakesOutOnlyItsOwn)
{
    constexpr double rate = 48000.0;
    constexpr int soloed = 3, muted = 9; // snare b, clap
    const auto all = pattern_notes (rate);

    const auto render = [&] (const std::vector<NoteOn>& notes, int soloVoice, int muteVoice)
    {
        InstrumentHost host;
        humaniser_off (host);
        reverb_sends_off (host);
        if (soloVoice >= 0)
            host.set (strip_param_id (soloVoice, "solo"), 1.0f);
        if (muteVoice >= 0)
            host.set (strip_param_id (muteVoice, "mute"), 1.0f);
        host.prepare (rate, 512);
        host.use_transport (tempo);
        return host.render (pattern_length (rate), { 512 }, notes);
    };
    const auto without = [&] (int voice)
    {
        auto notes = all;
        notes.erase (notes.begin() + voice);
        return notes;
    };

    // Silenced strips add exact zeros, so the mix is the render of what is left, sample for sample.
    const auto solo = render (all, soloed, -1);
    expect_identical (solo.main(), render ({ all[(size_t) soloed] }, -1, -1).main(), "solo");
    EXPECT_GT (loudest (solo.main()), heardLevel);

    const auto mute = render (all, -1, muted);
    expect_identical (mute.main(), render (without (muted), -1, -1).main(), "mute");
    // Unmuted, the clap does change the mix from its note on.
    const auto full = render (all, -1, -1);
    EXPECT_GT (largest_difference (full.main(), mute.main(), all[(size_t) muted].sample), heardLevel);
}

// ---- sample rates and block sizes ----------------------------------------------------------------

/** A rate and the block sizes a host calls with, cycled (a changing size when there are several). */
struct BlockCase
{
    double rate;
    std::vector<int> blocks;
};

void PrintTo (const BlockCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, blocks of";
    for (const auto block : c.blocks)
        *os << " " << block;
}

std::string case_name (const testing::TestParamInfo<BlockCase>& info)
{
    const auto& c = info.param;
    std::string name = std::to_string ((int) c.rate) + "Hz_";
    name += c.blocks.size() == 1 ? "block" + std::to_string (c.blocks[0]) : std::string ("changingBlocks");
    return name;
}

std::vector<BlockCase> block_cases()
{
    // Below the prepared maximum (the largest of them), changing from call to call.
    const std::vector<int> changing { 37, 512, 1, 200, 64, 441, 3, 480, 129 };
    std::vector<BlockCase> cases;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int block : { 1, 64, 441, 512, 4096 })
            cases.push_back ({ rate, { block } });
        cases.push_back ({ rate, changing });
    }
    return cases;
}

/** Every voice on an output of its own, so each hit can be measured alone: kick a on "Main",
    voices 1 to 16 on buses 1 to 16. The crash, the eighteenth, plays alone on "Main" in a second
    render. */
constexpr int crash = 17;

std::int64_t hit_sample (int voice, double rate)
{
    // 10 ms apart, off every block boundary of the table.
    return (std::int64_t) (0.004 * rate) + voice * (std::int64_t) (0.01 * rate) + 3 * voice + 1;
}

struct BlockRenders
{
    Rendered voices, crash;
};

BlockRenders render_with_blocks (double rate, const std::vector<int>& blocks, int length)
{
    const auto maxBlock = *std::max_element (blocks.begin(), blocks.end());
    BlockRenders renders;
    for (const bool crashAlone : { false, true })
    {
        InstrumentHost host;
        if (! host.use_all_outputs())
            ADD_FAILURE() << "all outputs";
        humaniser_off (host);
        reverb_sends_off (host);
        for (int v = 1; v < crash; ++v)
            host.set (strip_param_id (v, "bus"), (float) v);
        host.prepare (rate, maxBlock);
        host.use_transport (tempo);

        std::vector<NoteOn> notes;
        for (int v = 0; v < numVoices; ++v)
            if ((v == crash) == crashAlone)
                notes.push_back ({ hit_sample (crashAlone ? 0 : v, rate), 36 + v });
        (crashAlone ? renders.crash : renders.voices) = host.render (length, blocks, notes);
    }
    return renders;
}

/** Block sizes change the audio; how much depends on the voice. The snares, hats, toms, clap, ride,
    cowbell and crash run noise generators or free-running oscillators from the start of the block
    that holds a hit, and the open hat, congas and ride restart their attack fades there: their
    samples differ with every block size, by design. The kicks' octave divider turns on every
    second change of direction, so a difference in the last bits can flip its square. The rest
    follow the reference closely, but for two things: a circuit that starts to render at the start
    of the hit's block settles from its prepared state for a while that depends on the block; and
    the soft clippers take four samples at a time with the vector unit's reciprocal-square-root
    estimate (about 12 bits) and the last samples of a block with the exact root. */
constexpr int closeToTheReference[] { 10, 11, 12, 14, 16 }; // rim, congas, tonal, block
constexpr float referenceTolerance = 0.02f; // of the reference's peak

/** What holds for every voice: the energy of the hit's first 50 ms, within 1.5 dB. */
constexpr double energySeconds = 0.05;
constexpr double energyToleranceDb = 1.5;

double energy_db (const juce::AudioBuffer<float>& out, std::int64_t from, std::int64_t length)
{
    double sum = 0.0;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (auto n = from; n < from + length; ++n)
            sum += (double) out.getSample (ch, (int) n) * (double) out.getSample (ch, (int) n);
    return 10.0 * std::log10 (sum);
}

void expect_like_the_reference (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& reference, int voice, std::int64_t hit, double rate)
{
    const auto where = "voice " + std::to_string (voice);
    const auto length = (std::int64_t) (energySeconds * rate);
    EXPECT_NEAR (energy_db (out, hit, length), energy_db (reference, hit, length), energyToleranceDb) << where;

    if (std::find (std::begin (closeToTheReference), std::end (closeToTheReference), voice) != std::end (closeToTheReference))
    {
        const auto common = std::min (out.getNumSamples(), reference.getNumSamples());
        EXPECT_LE (largest_difference (out, reference, 0, common), referenceTolerance * loudest (reference, 0, common)) << where;
    }
}

class InstrumentBlocks : public testing::TestWithParam<BlockCase>
{
};

TEST_P (InstrumentBlocks, EveryHitLandsOnItsSampleAndTheAudioFollowsTheReferenceBlockSize)
{
    const auto& [rate, blocks] = GetParam();
    // Block size 1 is slow: a quarter second; everything else half a second (less than a bar).
    const auto length = (int) (rate * (blocks.size() == 1 && blocks[0] == 1 ? 0.25 : 0.5));
    const auto out = render_with_blocks (rate, blocks, length);

    EXPECT_TRUE (all_finite (out.voices));
    EXPECT_TRUE (all_finite (out.crash));
    for (int v = 0; v < crash; ++v)
        expect_hit_in_place (out.voices.buses[(size_t) v], hit_sample (v, rate), v, rate, "voice " + std::to_string (v));
    expect_hit_in_place (out.crash.main(), hit_sample (0, rate), crash, rate, "crash");

    // The reference: 512-sample blocks at the same rate.
    static std::map<double, BlockRenders> references;
    if (! references.contains (rate))
        references.emplace (rate, render_with_blocks (rate, { 512 }, (int) (rate * 0.5)));
    const auto& reference = references.at (rate);
    for (int v = 0; v < crash; ++v)
        expect_like_the_reference (out.voices.buses[(size_t) v], reference.voices.buses[(size_t) v], v, hit_sample (v, rate), rate);
    expect_like_the_reference (out.crash.main(), reference.crash.main(), crash, hit_sample (0, rate), rate);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, InstrumentBlocks, testing::ValuesIn (block_cases()), case_name);
} // namespace instrument_render_test
