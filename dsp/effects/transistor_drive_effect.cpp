#include "dsp/effects/transistor_drive_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/effects/warm_up_on_silence.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vamba::dsp
{
namespace
{
    constexpr float transistorDriveEffectHalfPi = 3.1415927f * 0.5f;

    /** Both smoothers glide over 25 ms: quick enough to follow a drive knob between hits. */
    constexpr double mixRampSeconds = 0.025;

    // Circuit of one clipping stage.
    constexpr float couplingTau = 0.011f; // coupling network time constant (s): corner 14.47 Hz
    constexpr float couplingGain = 0.01f; // numerator time constant: gain 0.01/0.011 above the corner
    constexpr float capacitorFarads = 470.0e-12f;
    constexpr float biasVolts = 0.7f;
    constexpr float inverseThermalVolts = 38.68472f; // 1 / 25.85 mV
    constexpr float log2OfE = 1.442695f;
    constexpr float feedbackConductance = 2.1276596e-6f; // 1 / 470 kOhm
    constexpr float diodePairCurrent = 5.04e-9f; // 2 x saturation current 2.52 nA: the pair's sinh
    constexpr float diodePairSlope = 1.9497098e-7f; // 5.04e-9 / 25.85 mV: derivative of that sinh
    constexpr float stageGain = -66.666664f;
    constexpr float nodeResistance = 100000.0f;

    // DC blocker: RC high-pass at 16 Hz, pre-warped there.
    constexpr float dcBlockerRC = 0.009947184f; // 1 / (2 pi 16)
    constexpr float dcBlockerOmega = 100.53097f; // 2 pi 16

    /** The dry copy and one smoother's gains at a time, plus the cross-fade's copy of the block in
        a block that switches the drive in or out. */
    size_t scratchBytes (int maxBlockSize) noexcept
    {
        return scratch_bytes_for_buffers (3, maxBlockSize);
    }

    /** One sample through a clipping stage; the block loop inlines it so consecutive stages'
        chains can overlap. */
    [[gnu::always_inline]] inline float clipping_stage_step (TransistorDriveEffect::ClippingStage& stage, float x) noexcept
    {
        const auto vin = stage.b0 * x + stage.coupling_state;
        stage.coupling_state = stage.b1 * x - stage.a1 * vin;

        // Diode pair current through the cubic power of two: e^(u/Vt) = 2^(u/Vt log2 e).
        const auto u = stage.v_out - biasVolts;
        const auto E = fast_exp2_cubic (u * inverseThermalVolts * log2OfE);
        const auto sinhTerm = E * 0.5f - 0.5f / E;
        const auto coshTerm = E * 0.5f + 0.5f / E;

        const auto current = feedbackConductance * u + diodePairCurrent * sinhTerm + stage.cap_conductance * u - stage.cap_history;
        const auto F = stageGain * (vin + nodeResistance * current) - stage.v_out;
        const auto dF = stageGain * nodeResistance * (feedbackConductance + diodePairSlope * coshTerm + stage.cap_conductance) - 1.0f;

        // One Newton step: the previous output is close enough a start that one step tracks it.
        stage.v_out = stage.v_out - F / dF;
        stage.cap_history = 2.0f * stage.cap_conductance * (stage.v_out - biasVolts) - stage.cap_history;
        return stage.v_out;
    }
} // namespace

//==============================================================================
void TransistorDriveEffect::ClippingStage::prepare (float sampleRate) noexcept
{
    const auto K = 2.0f * sampleRate;
    const auto D = 1.0f / (K * couplingTau + 1.0f);
    b0 = K * couplingGain * D;
    b1 = -K * couplingGain * D;
    a1 = (1.0f - K * couplingTau) * D;
    sample_rate = sampleRate;
    cap_conductance = 2.0f * capacitorFarads * sampleRate;
}

void TransistorDriveEffect::ClippingStage::clear() noexcept
{
    v_out = 0.0f;
    coupling_state = 0.0f;
    cap_history = 0.0f;
}

float TransistorDriveEffect::ClippingStage::processSample (float x) noexcept
{
    return clipping_stage_step (*this, x);
}

//==============================================================================
void TransistorDriveEffect::DCBlocker::prepare (float sampleRate) noexcept
{
    const auto K = dcBlockerOmega / std::tan (dcBlockerOmega / (2.0f * sampleRate));
    const auto D = 1.0f / (K * dcBlockerRC + 1.0f);
    b0 = K * dcBlockerRC * D;
    a1 = (1.0f - K * dcBlockerRC) * D;
    x1 = y1 = 0.0f;
}

float TransistorDriveEffect::DCBlocker::processSample (float x) noexcept
{
    const auto y = b0 * (x - x1) - a1 * y1;
    x1 = x;
    y1 = y;
    return y;
}

//==============================================================================
TransistorDriveEffect::TransistorDriveEffect (TransistorDriveParams& driveParams) : params (driveParams)
{
    bypass.reset (false);
    first_stage.clear();
    second_stage.clear();

    dry_smoother.mappingFunction = [] (float d) { return dryGain (d); };
    wet_smoother.mappingFunction = [] (float d) { return wetGain (d); };
    for (auto* smoother : { &dry_smoother, &wet_smoother })
    {
        smoother->setParameterHandle (params.amount.get());
        smoother->setRampLength (mixRampSeconds);
        smoother->reset();
    }
}

TransistorDriveEffect::~TransistorDriveEffect() = default;

float TransistorDriveEffect::dryGain (float drive) noexcept
{
    return std::sin ((1.0f - drive * drive) * transistorDriveEffectHalfPi);
}

float TransistorDriveEffect::wetGain (float drive) noexcept
{
    return std::sin (drive * drive * transistorDriveEffectHalfPi);
}

int TransistorDriveEffect::warmUpSamples (double sampleRate) noexcept
{
    return std::max (5000, (int) std::ceil (0.5 * sampleRate));
}

float TransistorDriveEffect::currentDrive() const noexcept
{
    return params.amount->get_modulated_value();
}

size_t TransistorDriveEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    const auto fs = (float) sampleRate;
    const auto blockSize = std::max (maxBlockSize, 1);
    first_stage.prepare (fs);
    second_stage.prepare (fs);
    dc_blocker.prepare (fs);

    dry_smoother.prepare (sampleRate, blockSize, false);
    wet_smoother.prepare (sampleRate, blockSize, false);

    bypass.reset (currentDrive() > 0.0f);

    // Settle the stages on silence at their operating point (preparation may allocate).
    const auto wasWarmingUp = std::exchange (warming_up, true);
    warm_up_on_silence (*this, warmUpSamples (sampleRate), blockSize, scratchBytes (blockSize));
    recordSettledState();
    warming_up = wasWarmingUp;

    return scratchBytes (maxBlockSize);
}

void TransistorDriveEffect::recordSettledState() noexcept
{
    settled_state = { first_stage.coupling_state, first_stage.v_out, first_stage.cap_history,
                      second_stage.coupling_state, second_stage.v_out, second_stage.cap_history,
                      dc_blocker.x1, dc_blocker.y1 };
}

void TransistorDriveEffect::restoreSettledState() noexcept
{
    first_stage.coupling_state = settled_state[0];
    first_stage.v_out = settled_state[1];
    first_stage.cap_history = settled_state[2];
    second_stage.coupling_state = settled_state[3];
    second_stage.v_out = settled_state[4];
    second_stage.cap_history = settled_state[5];
    dc_blocker.x1 = settled_state[6];
    dc_blocker.y1 = settled_state[7];
}

void TransistorDriveEffect::reset()
{
    dry_smoother.reset();
    wet_smoother.reset();
    restoreSettledState();
    bypass.reset (currentDrive() > 0.0f);
}

void TransistorDriveEffect::updateParametersInactive()
{
    dry_smoother.reset();
    wet_smoother.reset();
}

void TransistorDriveEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples <= 0)
        return;

    const auto frame = scratch.create_frame();
    const auto isOn = currentDrive() > 0.0f;

    // Off and staying off: nothing runs, except while preparation settles the stages.
    if (! bypass.processBlockIn (block, isOn, scratch) && ! warming_up)
        return;

    auto* voice = block.getWritePointer (0);

    auto* dry = scratch.allocate<float> ((size_t) numSamples, 16);
    if (dry == nullptr)
        return; // an arena sized below this effect's stated need: leave the voice as it is
    {
        const auto smootherFrame = scratch.create_frame();
        auto* dryGains = scratch.allocate<float> ((size_t) numSamples, 16);
        dry_smoother.process (numSamples, dryGains);
        vec::apply_gain (dry, voice, dry_smoother.getRamp(), dry_smoother.getCurrentValue(), numSamples);
    }

    runCircuit (voice, numSamples);

    auto* wetGains = scratch.allocate<float> ((size_t) numSamples, 16);
    wet_smoother.process (numSamples, wetGains);
    vec::apply_gain (voice, voice, wet_smoother.getRamp(), wet_smoother.getCurrentValue(), numSamples);

    for (int n = 0; n < numSamples; ++n)
        voice[n] += dry[n];

    bypass.processBlockOut (block, isOn);
}

void TransistorDriveEffect::runCircuit (float* voice, int numSamples) noexcept
{
    // Input gain, both stages and the DC blocker sample by sample in one pass, on local copies:
    // each stage's Newton step is a long chain of dependent operations, and in one loop the
    // processor overlaps the second stage's chain with the first stage's next one.
    const auto gain = params.gain;
    auto first = first_stage, second = second_stage;
    auto blocker = dc_blocker;
    for (int n = 0; n < numSamples; ++n)
        voice[n] = blocker.processSample (clipping_stage_step (second, clipping_stage_step (first, voice[n] * gain)));
    first_stage = first;
    second_stage = second;
    dc_blocker = blocker;
}

VoiceEffect::MainParams TransistorDriveEffect::getParams() const
{
    return { params.amount.get() };
}
} // namespace vamba::dsp
