#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/maths/bypass_processor.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/transistor_drive_params.h"

#include <array>

namespace vamba::dsp
{
/** Circuit-modelled drive for the tuned percussion: two identical transistor clipping stages
    and a 16 Hz DC blocker, mixed with the dry voice at equal power (mix m = drive^2: dry
    sin ((1 - m) pi/2), wet sin (m pi/2)). At zero drive the whole stage switches out through a
    one-block cross-fade and the block passes untouched.

    The stages rest at a DC operating point (about 0.659 V), so preparation warms them up on
    silence until the slowest filters have settled on it, and every reset goes back to that
    settled state: a hit right after a reset starts without the climb a cleared stage would make. */
class TransistorDriveEffect final : public VoiceEffect
{
public:
    /** One clipping stage: an input coupling high-pass (14.47 Hz, gain 0.01/0.011 above it), a
        transistor gain stage of about -66.7 and an anti-parallel diode pair with 470 pF across
        its 470 kOhm feedback resistor. The feedback node is solved with one Newton step per
        sample, starting from the previous sample's output. */
    struct ClippingStage
    {
        /** Coupling filter coefficients and capacitor conductance for the rate; state untouched. */
        void prepare (float sampleRate) noexcept;

        /** Zero state: output 0, coupling and capacitor histories 0. */
        void clear() noexcept;

        float processSample (float x) noexcept;

        // Bilinear transform of H(s) = 0.01 s / (0.011 s + 1).
        float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
        float sample_rate = 48000.0f;
        /** Output voltage, also the next Newton step's starting point. */
        float v_out = 0.0f;
        float coupling_state = 0.0f;
        /** Trapezoidal companion conductance of the 470 pF capacitor: 2 C fs. */
        float cap_conductance = 0.0f;
        float cap_history = 0.0f;
    };

    /** First-order high-pass at 16 Hz (bilinear, pre-warped there) that takes the stages'
        operating-point offset off the output:
            y[n] = b0 (x[n] - x[n-1]) - a1 y[n-1]
        The input's difference is formed first, so the resting offset (about 0.659 V) cancels
        exactly and silence decays to zero; a transposed form carries the offset in its state, and
        its rounding leaves a standing output of 1e-5 or more. */
    struct DCBlocker
    {
        void prepare (float sampleRate) noexcept;
        float processSample (float x) noexcept;

        float a1 = 0.0f, b0 = 0.0f;
        float x1 = 0.0f, y1 = 0.0f;
    };

    explicit TransistorDriveEffect (TransistorDriveParams& driveParams);
    ~TransistorDriveEffect() override;

    std::string_view getName() const override { return "Transistor Drive"; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;

    /** Gain of the dry voice for a drive d: sin ((1 - d^2) pi/2). */
    static float dryGain (float drive) noexcept;
    /** Gain of the driven path for a drive d: sin (d^2 pi/2). */
    static float wetGain (float drive) noexcept;

    /** Silence the stages settle on at preparation: at least 5000 samples and half a second. The
        first stage's operating point reaches the second stage's coupling network (14.47 Hz) and
        the DC blocker (16 Hz) as a step, and in cascade they take a few hundred milliseconds to
        let it die away, whatever the rate; a state recorded earlier would hand the rest of that
        decay on as a step after every reset. */
    static int warmUpSamples (double sampleRate) noexcept;

private:
    float currentDrive() const noexcept;
    void recordSettledState() noexcept;
    void restoreSettledState() noexcept;
    /** Input gain, both clipping stages and the DC blocker over channel 0, in place. */
    void runCircuit (float* voice, int numSamples) noexcept;

    TransistorDriveParams& params;

    chowdsp::BypassProcessor bypass;
    ClippingStage first_stage, second_stage;
    DCBlocker dc_blocker;

    chowdsp::SmoothedBufferValue<float> dry_smoother;
    chowdsp::SmoothedBufferValue<float> wet_smoother;

    /** Coupling state, output and capacitor history of each stage, then the DC blocker's last
        input and output. */
    std::array<float, 8> settled_state {};
    bool warming_up = false;
};
} // namespace vamba::dsp
