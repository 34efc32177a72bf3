#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/maths/simd4.h"
#include "dsp/kit/sources/dpw_sawtooth.h"

namespace vamba::dsp
{
/** The raw metal of hat b and the open hat: four square waves at the four metal frequencies, all
    raised by the pitch factor P = 6^pitch, each switched between c (1 - D/2) and c (1 + D/2)
    (D = 0.5 + 1.25 depth, so +-25 % up to +-87.5 %) by one common square wave at 2500 P Hz.
    The output is the sum of the four carriers.

    Each square is two differentiated-parabolic-wave sawtooths half a period apart (the second
    minus the first); lane i of every oscillator belongs to metal frequency i. The carriers are
    retuned every sample, so their edges follow the modulator at once.

    The owner writes the inputs before each block, prepares and resets the oscillators as part of
    its own preparation and reset; the oscillators then run freely (a hit does not restart them). */
class HatBMetalNoise
{
public:
    /** Every lane takes the rate and the oscillators go back to their start phases. */
    void prepare (float sampleRate) noexcept;

    /** The first sawtooth of each pair back to phase -1, the second to 0. */
    void reset() noexcept;

    /** Fills a buffer of the block's length (rounded up to a multiple of 4, 16-byte aligned) from
        `scratch` with the next samples and returns a one-channel view of it; only the block's
        sample count is used. The caller gives the buffer back to the arena. Empty when the arena
        cannot hold it. */
    chowdsp::BufferView<float> processBlock (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept;

    /** Metal frequencies in Hz, before the pitch factor. */
    std::array<float, 4> baseFrequencies {};
    /** Pitch amount, 0 to 1: the factor 6^pitch on every frequency. */
    float pitch = 0.5f;
    /** Modulation depth, 0 to 1. */
    float depth = 0.5f;

    /** Frequency of the common modulator in Hz at pitch 0. */
    static constexpr float modulatorHz = 2500.0f;

    /** The last block's set-up: carrier centres c_i = f_i P, deviations c_i D / 2, and the modulator's rate. */
    const std::array<float, 4>& getCentreFrequencies() const noexcept { return centres; }
    const std::array<float, 4>& getDeviations() const noexcept { return deviations; }
    float getModulatorFrequency() const noexcept { return modulatorFrequency; }

private:
    DpwSawtooth<float4> carrier1, carrier2, modulator1, modulator2;
    alignas (16) std::array<float, 4> centres {};
    alignas (16) std::array<float, 4> deviations {};
    float modulatorFrequency = 0.0f;
};
} // namespace vamba::dsp
