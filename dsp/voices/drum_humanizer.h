#pragma once

#include <juce_core/juce_core.h>

namespace vamba::dsp
{
class HumanizerParams;

/** The processor's one humaniser, shared by all eighteen voices. Every hit draws, from the one
    generator and in this order: a delay, an accent, then one offset per humanised parameter of
    the voice. Reseeding at every preparation makes the humanised timing after a preparation
    repeat from run to run for the same hits.

    Used by the audio thread during blocks (the triggers read it, the block writes `tempo`); the
    preparation writes the seed and the sample rate while no block runs. */
struct DrumHumanizer
{
    /** The seed the processor sets at every preparation. */
    static constexpr juce::int64 preparationSeed = 9001;
    /** The tempo assumed when the host reports none, or one that makes no sense. */
    static constexpr double defaultTempo = 120.0;

    DrumHumanizer() { random.setSeedRandomly(); }
    explicit DrumHumanizer (HumanizerParams* humanizerParams) : params (humanizerParams) { random.setSeedRandomly(); }

    /** One humaniser number: uniform in [0, 1). */
    float next() noexcept { return random.nextFloat(); }

    /** The delay of a hit in samples, from the humaniser number `u`: up to an eighth of a beat
        times `timeScale` times `amount`, never negative. A host tempo of 0, below 0 or not finite
        counts as 120 BPM, and the result is limited before it becomes an integer, so a tempo near
        zero cannot push a hit past what an int offset can hold. */
    int delaySamples (float u, float timeScale, float amount) const noexcept;

    juce::Random random;
    HumanizerParams* params = nullptr;
    float sampleRate = 0.0f;
    double tempo = defaultTempo;
};
} // namespace vamba::dsp
