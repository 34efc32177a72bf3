#pragma once

#include <array>
#include <cstdint>

#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/kit/sources/lcg_noise.h"
#include "dsp/params/clap_params.h"
#include "dsp/voices/bridged_t_resonator.h"
#include "dsp/voices/drum_voice.h"

namespace vamba::dsp
{
/** The hands of a clap, as a gate: one trigger pulse repeated as a burst of two to eight hands.
    Every hand runs its own attack/release follower on the shaped pulse, and the gate is the sum
    of the squared envelopes. The first hand takes the pulse as it comes, the middle hands read it
    back from a delay line at growing delays, and the last hand has its own (late) follower times,
    so the burst ends in a longer tail.

    Spacing s = spread / (N - 1): hands 1 and 2 follow one spacing apart, the next four gaps are
    s times the four gap ratios, and an eighth hand follows the seventh by one s. The ratios are
    what makes the burst sound played rather than machine-even; nothing here is random. */
class ClapHands
{
public:
    static constexpr int delayLineLength = 8192;
    static constexpr int maxHands = 8;
    /** 1, the four hand offsets, 1: the gap ratios in the order the gaps come. */
    using GapRatios = std::array<float, 6>;
    /** Delays in samples of hands 1 .. N - 1; entries past N - 2 unused. */
    using HandDelays = std::array<float, maxHands - 1>;

    /** Per-block settings, copied from the parameters by the owner. */
    struct Settings
    {
        int numHands = 5;
        float spreadMs = 40.01f;
        float earlyDecayMs = 7.4f;
        float lateDecayMs = 35.01f;
        float earlyAttackMs = 0.051f;
        float lateAttackMs = 0.051f;
        GapRatios gapRatios { 1.0f, 1.1f, 1.2f, 0.985f, 1.05f, 1.0f };
    };

    /** Follower coefficient of a time constant: 1 - exp (-1 / (ms fs 0.001)). */
    static float followerCoefficient (float timeMs, float sampleRate) noexcept;

    /** The delays of hands 1 .. N - 1 after the first, each held within 1 .. 8191 samples so it
        stays inside the delay line (a long spread at a high rate would run past it). */
    static HandDelays computeHandDelays (int numHands, float spreadMs, float sampleRate, const GapRatios& gapRatios) noexcept;

    /** Stores the rate and clears the delay line and every envelope. */
    void prepare (float newSampleRate) noexcept;

    /** Clears the delay line, its write position and every envelope. */
    void reset() noexcept;

    /** Runs the hands over `numSamples` of the shaped pulse `shaped` and writes the gate into
        `gate`; `work` is a second buffer of the same length the last hand uses. A hand's delay
        changes only at block starts. */
    void process (const float* shaped, float* gate, float* work, int numSamples) noexcept;

    Settings settings;

private:
    float sampleRate = 48000.0f;
    std::array<float, delayLineLength> delayLine {};
    /** Next write position; moves downward so a read at write + delay looks back in time. */
    int writeIndex = 0;
    /** State 0 for the first hand, states 1 to 6 for the middle hands. */
    std::array<float, maxHands - 1> earlyEnvelopes {};
    float lateEnvelope = 0.0f;
};

/** The hand clap: white noise rings through a bridged-T resonator tuned to the clap's pitch, and
    the hands' gate (ClapHands) cuts the burst out of it; an algebraic soft clip finishes the
    sound before the snare/clap effect chain.

    The noise runs on for the life of the voice (a reset does not reseed it), so no two claps
    are the same, yet no noise reaches the output without a hand: the gate is a product. */
class ClapVoice : public DrumVoice
{
public:
    /** The resonator's ground resistor is 5 kohm times 2^(2 scale): 5 to 20 kohm. */
    static constexpr float baseShuntResistance = 5000.0f;
    /** Gain of the soft clip at the end of the voice. */
    static constexpr float softClipGain = 3.0f;
    static constexpr std::uint32_t noiseSeed = 305210182u;

    ClapVoice (ClapParams& clapParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "clap"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    /** Returns the two work buffers' bytes: 8 x the block size raised to a multiple of four. */
    size_t prepare (double newSampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** The hand count a modulated parameter value stands for: nearest whole number, ties to even. */
    static int roundHandCount (float value) noexcept;

    const ClapHands& getHands() const noexcept { return hands; }
    const ClapResonatorWDF& getResonator() const noexcept { return resonator; }

private:
    void readParameters() noexcept;
    void tuneResonator() noexcept;

    ClapParams& params;
    LcgNoise noise { noiseSeed };
    ClapHands hands;
    /** The model's rate, as float; set by `prepare`. */
    float modelRate = 48000.0f;
    ClapResonatorWDF resonator;
};
} // namespace vamba::dsp
