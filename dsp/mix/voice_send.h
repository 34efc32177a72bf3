#pragma once

#include "dsp/mix/send_effects_rack.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/send_params.h"
#include "dsp/params/voice_mixer_params.h"

#include <array>

namespace vamba::dsp
{
/** One voice's way into the send effects: its stereo signal after fader and pan, band-limited by
    the shared send high-pass ("send_low_cut") and low-pass ("send_high_cut"), scaled by the voice's
    smoothed send level and added to each effect's send bus. A send at its -45 dB floor adds
    nothing and leaves `has_input` alone, so an idle reverb stays idle; once its level has
    settled there it does not filter either, and its filters are cleared once, so a send that
    opens again starts on clean filters under a level gliding up from nothing. */
class VoiceSend
{
public:
    /** At or below this send level nothing is sent. */
    static constexpr float levelFloorDb = VoiceSendParams::min_level_db;

    using ScratchArena = SendEffectsRack::ScratchArena;

    VoiceSend (VoiceSendParams& sendParams, SendEffectsParams& sendEffectsParams, SendEffectsRack& rack);

    VoiceSend (const VoiceSend&) = delete;
    VoiceSend& operator= (const VoiceSend&) = delete;

    /** Not for the audio thread while audio runs: sizes nothing, but follows the owner's preparation. */
    void prepare (double sampleRate, int maxBlockSize);

    /** Adds `block` (the voice after pan), filtered and scaled, to every effect's send bus.
        Temporary buffers come from `scratch` and are given back before returning. */
    void add_buffer (ScratchArena scratch, const chowdsp::BufferView<const float>& block) noexcept;

    /** Clears both filters' state, keeping rate and coefficients: a bad sample caught by the
        output guard must not ring on in them. Allocation-free, for the audio thread. */
    void reset() noexcept;

    /** For a silent voice: the level smoothers jump to the send level, so the next hit starts
        from where the knob is rather than from a stale glide. */
    void reset_levels() noexcept;

    /** True when `add_buffer` would neither add nor filter this block: every level has settled
        at the floor, the knob still sits there and the filters already rest. The owner may then
        skip the call and the signal it would take. */
    bool is_resting() const noexcept;

    /** Scratch bytes one `add_buffer` call takes for blocks of up to `maxBlockSize` samples. */
    static size_t scratch_bytes (int maxBlockSize) noexcept;

    /** The send level in dB mapped to a gain: 0 at or below the floor. */
    static float level_gain (float levelDb) noexcept;

private:
    /** The level adds something this block: above nothing, or gliding. */
    static bool is_open (const chowdsp::SmoothedBufferValue<float>& level) noexcept;

    using HighPass = chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass>;
    using LowPass = chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass>;

    VoiceSendParams& params;
    SendEffectsParams& send_effects_params;
    std::array<chowdsp::SmoothedBufferValue<float>, SendEffectsRack::numSendEffects> level_smoothers;
    SendEffectsRack& rack;
    HighPass high_pass;
    LowPass low_pass;
    /** Set while every level sits at the floor and the filters stay cleared. */
    bool filters_resting = false;
};
} // namespace vamba::dsp
