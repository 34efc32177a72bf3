#pragma once

namespace vamba::dsp
{
/** Decibels to gain by the fast approximation the whole mix uses, in 32-bit float:
    x = dB * 0.1660964, i = x truncated toward zero (minus 1 when x < 0), f = x - i,
    gain = (1 + f (0.660234 + f 0.33976606)) * 2^i with 2^i written into the exponent field.
    Below about -759 dB (and for NaN) the answer is 0, above about +770 dB infinity, so the
    exponent field never overflows. */
float fast_db_to_gain (float db) noexcept;

/** The master level for a "master_gain" of `masterDb`: 0 while "bypass" is on, 0 at or below the
    parameter's "-inf" floor, otherwise the fast decibel-to-gain conversion. */
float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept;

/** The main output's master level: the gain above, reached through a 50 ms linear ramp so level
    changes and "bypass" never click. Applied in place to the main output's channels. */
class MasterLevel
{
public:
    static constexpr double ramp_seconds = 0.05;

    /** Sets the ramp length for the rate (48000 Hz until prepared) and jumps to `gain`. */
    void prepare (double sampleRate, float gain) noexcept;

    /** Jumps to `gain` with no ramp in progress. */
    void reset (float gain) noexcept;

    /** Ramps towards `targetGain` (restarting the ramp when the target moved) and scales the
        channels sample by sample while ramping, by the settled gain otherwise. Audio thread. */
    void process (float* const* channels, int numChannels, int numSamples, float targetGain) noexcept;

    float get_current_value() const noexcept { return current; }
    float get_target_value() const noexcept { return target; }
    bool is_smoothing() const noexcept { return steps_left > 0; }

private:
    int ramp_length = (int) (ramp_seconds * 48000.0);
    int steps_left = 0;
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
};
} // namespace vamba::dsp
