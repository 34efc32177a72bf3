#pragma once

#include "dsp/kit/buffers/buffer_view.h"

#include <array>
#include <atomic>

namespace vamba::dsp
{
/** The main output's level for the editor's meter: a peak follower per channel that rises with a
    1 ms and falls with a 20 ms time constant, read as the loudest envelope of the block in dB
    between -60 and 0.
        env += (1 - e) (|x| - env),  e = exp (-1 / (tau fs)),  tau 1 ms rising, 20 ms falling */
class OutputMeter
{
public:
    static constexpr float floor_db = -60.0f;
    /** Published until the first block after a preparation. */
    static constexpr float unprepared_db = -100.0f;

    void prepare (double sampleRate) noexcept;

    /** Measures `main` and publishes the level; `false` for `editorOpen` publishes the floor and
        measures nothing. Audio thread. */
    void process (const chowdsp::BufferView<float>& main, bool editorOpen) noexcept;

    /** Forgets the envelopes and publishes the floor: the output guard has just cleared a block
        that may have carried a non-finite sample into them. Audio thread. */
    void reset() noexcept;

    /** The last published level in dB; any thread. */
    float get_level_db() const noexcept { return level_db.load (std::memory_order_acquire); }

private:
    float attack = 0.0f, one_minus_attack = 1.0f;
    float release = 0.0f, one_minus_release = 1.0f;
    std::array<float, 2> envelopes {};
    std::atomic<float> level_db { unprepared_db };
};
} // namespace vamba::dsp
