/*
 * Renders the rimshot voice in place over the trigger pulse, block by block. Each block first
 * turns the parameters into the two resonators' component values, their feedback low-pass
 * coefficients, the envelope capacitor and the high-pass cutoff. One per-sample loop then drives
 * both resonators and the diode-RC envelope from the same pulse. Afterwards, block-wide vector
 * steps mix the two resonators, apply the envelope, filter and soft-clip. prepare must run first,
 * since it sets every element's rate and sizes the scratch for the two work buffers. Feedback
 * memories and last outputs carry across blocks.
 */
#include "dsp/voices/rim.h"

#include <cmath>

#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/filters/prewarp.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/maths/fast_db.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
RimVoice::RimVoice (RimParams& rimParams, ConstructionArena* constructionArena)
    : DrumVoice (rimParams.mixer,
                 placeEffectsChain<SnareClapEffectsChain> (constructionArena, rimParams.effects)),
      params (rimParams)
{
}

DrumVoice::TweakGroups RimVoice::getVoiceTweakParameters() const
{
    return {
        TweakParams { "resonator 1", { params.resonatorRfb[0].get(), params.resonatorRg[0].get(), params.resonatorC58[0].get(), params.resonatorC59[0].get() } },
        TweakParams { "resonator 2", { params.resonatorRfb[1].get(), params.resonatorRg[1].get(), params.resonatorC58[1].get(), params.resonatorC59[1].get() } },
        TweakParams { "feedback", { params.feedbackCutoff[0].get(), params.feedbackCutoff[1].get() } },
        TweakParams { "balance", { params.oscGain[0].get(), params.oscGain[1].get() } },
    };
}

DrumVoice* RimVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<RimVoice> (voiceArena, params, constructionArena);
}

RimVoice::FeedbackFilter RimVoice::feedbackCoefficients (float cutoffHz, float gain, float sampleRate) noexcept
{
    // Angular cutoff in rad/s. With the header's formula, at fc = fs/4 the tangent of w / 2fs is
    // 1, so K/w = 1, giving b0 = b1 = gain/2 and a1 = 0.
    const auto w = 6.2831855f * cutoffHz;
    const auto K = w / prewarp_tan (cutoffHz, sampleRate);
    const auto kw = K / w;
    FeedbackFilter filter;
    filter.b0 = filter.b1 = gain / (1.0f + kw);
    filter.a1 = (1.0f - kw) / (1.0f + kw);
    return filter;
}

float RimVoice::envelopeCapacitance (float snappy) noexcept
{
    const auto shrink = 1.0f - 0.75f * snappy;
    // Snappy 0 gives 1005 nF. Snappy 1 gives shrink 0.25, whose fourth power times 1000 is 3.906,
    // plus 5 for 8.906 nF.
    return (1000.0f * (shrink * shrink) * (shrink * shrink) + 5.0f) * 1.0e-9f;
}

float RimVoice::levelCompensation (float cutoffHz) noexcept
{
    // A 500 Hz cutoff gives 2, and 2000 Hz gives 2 × 4^1.5 = 16.
    return 2.0f * std::pow (cutoffHz / 500.0f, 1.5f);
}

size_t RimVoice::prepare (double sampleRate, int maxBlockSize)
{
    fs = static_cast<float> (sampleRate);
    cs.prepare (fs);
    resonator1.prepare (fs);
    resonator2.prepare (fs);

    y1 = y2 = 0.0f;
    feedback1.z = feedback2.z = 0.0f;
    highPass.prepare (sampleRate);
    // Bytes for both work buffers. A max block of 30 rounds to 32, so 2 × 32 × 4 = 256 bytes.
    return 2 * round_up_to_four (maxBlockSize) * sizeof (float);
}

void RimVoice::resetVoice()
{
    cs.reset();
    resonator1.reset();
    resonator2.reset();
    feedback1.z = feedback2.z = 0.0f;
    y1 = y2 = 0.0f;
    highPass.reset();
}

float RimVoice::ringResonator (RimshotResonatorWDF& resonator, FeedbackFilter& filter, float& lastOut, float pulse) noexcept
{
    // Transposed first-order section on the previous output, so each resonator hears itself one
    // sample late.
    const auto fed = filter.b0 * lastOut + filter.z;
    filter.z = filter.b1 * lastOut - filter.a1 * fed;
    const auto d = pulse + fed;
    // d / sqrt(1 + d²) bounds the drive inside (-1, 1); d = 1 becomes about 0.707.
    lastOut = resonator.processSample (d / std::sqrt (1.0f + d * d));
    return lastOut;
}

void RimVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* const x = block.getWritePointer (0);

    const auto pitch1 = params.pitch1->get_modulated_value();
    const auto pitch2 = params.pitch2->get_modulated_value();
    resonator1.setComponentValues (feedbackResistance (params.resonatorRfb[0]->get_modulated_value(), pitch1),
                                   params.resonatorRg[0]->get_modulated_value(),
                                   params.resonatorC58[0]->getCurrentValue(),
                                   params.resonatorC59[0]->getCurrentValue());
    resonator2.setComponentValues (feedbackResistance (params.resonatorRfb[1]->get_modulated_value(), pitch2),
                                   params.resonatorRg[1]->get_modulated_value(),
                                   params.resonatorC58[1]->getCurrentValue(),
                                   params.resonatorC59[1]->getCurrentValue());

    // The states carry on; only the coefficients follow the knobs.
    const auto feedbackGain = 2.0f * params.decay->get_modulated_value();
    auto next1 = feedbackCoefficients (params.feedbackCutoff[0]->get_modulated_value(), feedbackGain, fs);
    auto next2 = feedbackCoefficients (params.feedbackCutoff[1]->get_modulated_value(), feedbackGain, fs);
    // Keeping the old z means a knob move changes the feedback filter's response without
    // restarting its memory.
    next1.z = feedback1.z;
    next2.z = feedback2.z;
    feedback1 = next1;
    feedback2 = next2;

    cs.setCapacitanceValue (envelopeCapacitance (params.snappy->get_modulated_value()));

    const auto lowCut = params.lowCut->get_modulated_value();
    highPass.setCutoffFrequency (lowCut);

    const auto workLength = round_up_to_four (numSamples);
    auto* const work1 = scratch.allocate<float> (workLength, 16);
    auto* const work2 = scratch.allocate<float> (workLength, 16);
    // The settings above are already stored, so an early return still applies them.
    if (work1 == nullptr || work2 == nullptr || numSamples == 0)
        return; // the arena is sized from prepare; an empty block only takes the new settings

    // Both resonators and the envelope in one loop: three recursions whose chains the processor
    // overlaps. Both resonators read the pulse; then it becomes the envelope, the voltage across Cs.
    {
        // Works on local copies and writes them back after the loop. Skipping the write-back would
        // restart the ring every block.
        auto filter1 = feedback1, filter2 = feedback2;
        auto out1 = y1, out2 = y2;
        for (int n = 0; n < numSamples; ++n)
        {
            const auto pulse = x[n];
            work1[n] = ringResonator (resonator1, filter1, out1, pulse);
            work2[n] = ringResonator (resonator2, filter2, out2, pulse);

            // The pulse was read into `pulse` before this step, because x[n] is overwritten with
            // the envelope below.
            vp.setVoltage (pulse);
            // The diode sits at the root: it takes the tree's reflected wave, then sends its own
            // wave back down so Cs updates.
            dp.incident (inverter.reflected());
            inverter.incident (dp.reflected());
            x[n] = chowdsp::wdft::voltage (cs);
        }
        feedback1.z = filter1.z;
        feedback2.z = filter2.z;
        y1 = out1;
        y2 = out2;
    }

    vec::scale (work1, work1, fast_db_to_gain (params.oscGain[0]->get_modulated_value()), numSamples);
    // work1 becomes g1·r1 + g2·r2, with each gain converted from dB.
    vec::scale_and_add (work1, work2, fast_db_to_gain (params.oscGain[1]->get_modulated_value()), work1, numSamples);
    // The envelope gates the resonator mix.
    vec::multiply (x, x, work1, numSamples);

    highPass.processBlock (x, numSamples);
    // The lift is computed from the cutoff after clamp_cutoff with the current rate.
    vec::scale (x, x, levelCompensation (clamp_cutoff (lowCut, fs)), numSamples);
    algebraic_soft_clip (x, numSamples, 1.0f);
}
} // namespace vamba::dsp
