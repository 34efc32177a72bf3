#pragma once

#include <algorithm>

#include "dsp/kit/maths/fast_db.h"

/** The mixer strips' meter scale and ballistics. A meter shows a voice's block peak after its
    fader, on a scale from -60 dB (0) to +6 dB (1); it rises quickly and falls slowly, one step
    per meter tick. */
namespace vamba::gui::meter
{
inline constexpr float floor_db = -60.0f;
inline constexpr float ceiling_db = 6.0f;
/** Added in place of the fader's gain while the fader sits at its floor: the target drops far below
    the scale, so the bar empties, and refills from below the scale once the fader comes up. */
inline constexpr float silent_fader_db = -1000.0f;

/** The share of the distance to the target covered per tick: rising, then falling. */
inline constexpr float rise_coefficient = 0.75f;
inline constexpr float fall_coefficient = 0.1f;

/** Where the bar heads: the peak in dB (held to -60..+6) plus the fader's gain, capped at +6 dB and
    normalised; 0 while the voice is inactive. Below the scale is kept on purpose (see above). */
inline float target (float peak, float fader_db, float fader_floor_db, bool active) noexcept
{
    if (! active)
        return 0.0f;

    auto db = std::min (dsp::fast_gain_to_db (peak, floor_db), ceiling_db);
    db += fader_db > fader_floor_db ? fader_db : silent_fader_db;
    db = std::min (db, ceiling_db);
    return (db - floor_db) / (ceiling_db - floor_db);
}

/** One tick of the bar from `level` towards `target`. */
inline float follow (float level, float target) noexcept
{
    const auto coefficient = target > level ? rise_coefficient : fall_coefficient;
    return level + coefficient * (target - level);
}
} // namespace vamba::gui::meter
