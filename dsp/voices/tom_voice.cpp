#include "dsp/voices/tom_voice.h"

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_db.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t tomVoiceScratchAlignment = 16;
    /** Q of the pulse low-pass and the makeup shelf: Butterworth-flat, no bump at the corner. */
    constexpr float tomVoiceFlatQ = 0.70710677f;
    constexpr double makeupRampSeconds = 0.05;
} // namespace

template <TomsMode mode>
TomVoice<mode>::TomVoice (Params& voiceParams, ConstructionArena* arena)
    : DrumVoice (voiceParams.mixer,
                 placeEffectsChain<TonalEffectsChain> (arena, voiceParams.effects)),
      params (voiceParams)
{
    pulseLowpass.setCutoffAndQ (1000.0f, tomVoiceFlatQ);

    makeupCutoff.setParameterHandle (params.makeup_cutoff.get());
    makeupCutoff.setRampLength (makeupRampSeconds);
    makeupCutoff.reset();

    makeupGain.setParameterHandle (params.makeup_gain.get());
    makeupGain.setRampLength (makeupRampSeconds);
    makeupGain.mappingFunction = [] (float dB) { return fast_db_to_gain (dB, -100.0f); };
    makeupGain.reset();
}

template <TomsMode mode>
TomVoice<mode>::~TomVoice() = default;

template <TomsMode mode>
std::string_view TomVoice<mode>::getName() const
{
    return Params::name;
}

template <TomsMode mode>
void TomVoice<mode>::clearModelState() noexcept
{
    pulseShaper.reset();
    pulseLowpass.reset();
    rumble.reset();
    resonantFilter.reset();
    makeupShelf.reset();
}

template <TomsMode mode>
void TomVoice<mode>::clearState()
{
    // The makeup smoothers keep gliding where they are; the rumble's generator runs on, so the
    // next hit draws new noise.
    clearModelState();
}

template <TomsMode mode>
DrumVoice::VoiceParameters TomVoice<mode>::getVoiceParameters() const
{
    return { params.pitch.get(), params.sustain.get(), params.q.get(), params.rumble.get(), params.pulse_cutoff.get() };
}

template <TomsMode mode>
DrumVoice::TweakGroups TomVoice<mode>::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "pitch", { params.pitch_low.get(), params.pitch_high.get() } });
    groups.push_back ({ "rumble", { params.rumble_low_cut.get(), params.rumble_high_cut.get(), params.rumble_gain.get() } });
    groups.push_back ({ "pulse", { params.pulse_width.get(), params.pulse_gain.get() } });
    groups.push_back ({ "makeup", { params.makeup_cutoff.get(), params.makeup_gain.get() } });
    return groups;
}

template <TomsMode mode>
DrumVoice* TomVoice<mode>::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<TomVoice> (voiceArena, params, constructionArena);
}

template <TomsMode mode>
size_t TomVoice<mode>::prepare (double sampleRate, int maxBlockSize)
{
    fs = (float) sampleRate;
    pulseShaper.prepare (fs);
    pulseLowpass.prepare (sampleRate);

    setRumbleSettings();
    rumble.prepare (fs, maxBlockSize);

    resonantFilter.prepare (fs);

    // Their per-block values go to buffers lent from the scratch arena.
    makeupCutoff.prepare (sampleRate, maxBlockSize, false);
    makeupGain.prepare (sampleRate, maxBlockSize, false);
    makeupShelf.prepare (fs);

    // The body's block and the noise block stay while the rumble's working buffers come and go;
    // the makeup's two come after them.
    return 8 * (round_up_to_four (maxBlockSize) + (size_t) maxBlockSize) + (round_up_to_four (maxBlockSize) + 4) * sizeof (float);
}

template <TomsMode mode>
void TomVoice<mode>::resetVoice()
{
    clearModelState();
    makeupCutoff.reset();
    makeupGain.reset();
}

template <TomsMode mode>
void TomVoice<mode>::setRumbleSettings() noexcept
{
    rumble.cutoff1 = params.rumble_low_cut->get_modulated_value();
    rumble.cutoff2 = params.rumble_high_cut->get_modulated_value();
    rumble.level = params.rumble_gain->get_modulated_value();
}

template <TomsMode mode>
float TomVoice<mode>::snapToSemitone (float frequency) noexcept
{
    // The tiny offset keeps a frequency that lands on a half step from float rounding stable.
    const auto note = std::nearbyint (69.0 + 12.0 * std::log2 ((double) frequency / 440.0) + 1.5e-8);
    return (float) (440.0 * std::exp2 ((note - 69.0) / 12.0));
}

template <TomsMode mode>
float TomVoice<mode>::currentPitch() const noexcept
{
    const auto position = params.pitch->get_modulated_value();
    const auto low = params.pitch_low->get_modulated_value();
    const auto high = params.pitch_high->get_modulated_value();
    const auto frequency = low + position * (high - low);
    return pitchSnap ? snapToSemitone (frequency) : frequency;
}

template <TomsMode mode>
void TomVoice<mode>::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = block.getNumChannels();

    // A new width reaches the pulses the trigger starts from its next block on.
    trigger->pulseLengthMs = (double) params.pulse_width->get_modulated_value();

    const auto pulseGain = fast_db_to_gain (params.pulse_gain->get_modulated_value(), -100.0f);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (block.getWritePointer (ch), pulseGain, numSamples);

    pulseLowpass.setCutoffFrequency (params.pulse_cutoff->get_modulated_value());

    const auto damping = 1.0f - params.sustain->get_modulated_value();
    resonantFilter.frequency = currentPitch();
    resonantFilter.resonance = params.q->get_modulated_value();
    resonantFilter.dampingInput = damping;
    resonantFilter.updateCoefficients();

    // Shaper, low-pass and body in one loop: three recursions whose chains the processor overlaps
    // (the body's alone is long). The shaped pulse stays in the block for the rumble to follow.
    const auto mark = scratch.get_bytes_used();
    auto* const body = scratch.allocate<float> (round_up_to_four (numSamples), tomVoiceScratchAlignment);
    if (body == nullptr)
        return; // the arena is sized from prepare
    {
        auto* x = block.getWritePointer (0);
        auto lowpass = pulseLowpass.loadCore (0);
        auto ring = resonantFilter.loadCore();
        for (int n = 0; n < numSamples; ++n)
        {
            const auto excitation = lowpass.processSample (pulseShaper.processSample (x[n]));
            x[n] = excitation;
            body[n] = ring.processSample (excitation);
        }
        pulseLowpass.storeCore (0, lowpass);
        resonantFilter.storeCore (ring);
    }

    setRumbleSettings();
    rumble.amount = params.rumble->get_modulated_value();
    rumble.damping = damping;
    const auto noise = rumble.process (chowdsp::BufferView<const float> { block }, scratch);

    juce::FloatVectorOperations::add (block.getWritePointer (0), body, noise.getReadPointer (0), numSamples);
    for (int ch = 1; ch < numChannels; ++ch)
        juce::FloatVectorOperations::add (block.getWritePointer (ch), noise.getReadPointer (0), numSamples);
    scratch.rewind (mark);

    processMakeup (block, scratch);
    applyOutputStage (block);
}

template <TomsMode mode>
void TomVoice<mode>::applyOutputStage (const chowdsp::BufferView<float>& block) noexcept
{
    // The cubic clipper u = 2x/3 held to [-1, 1], y = 1.5 u - 0.5 u^3, written in the form that
    // lands exactly on +-1 at the rails (1.5 (u - u^3 / 3) rounds to 0.99999994 in float).
    // Two flat passes (clamp, then the polynomial) vectorise where one branchy pass would not.
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getWritePointer (ch);
        const auto numSamples = block.getNumSamples();
        for (int n = 0; n < numSamples; ++n)
            x[n] = std::clamp (x[n] * outputGain * (2.0f / 3.0f), -1.0f, 1.0f); // x4, then 2/3
        for (int n = 0; n < numSamples; ++n)
            x[n] = x[n] * (1.5f - 0.5f * x[n] * x[n]);
    }
}

template <TomsMode mode>
void TomVoice<mode>::processMakeup (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto mark = scratch.get_bytes_used();
    auto* cutoffs = scratch.allocate<float> ((size_t) numSamples, tomVoiceScratchAlignment);
    auto* gains = scratch.allocate<float> ((size_t) numSamples, tomVoiceScratchAlignment);
    makeupCutoff.process (numSamples, cutoffs);
    makeupGain.process (numSamples, gains);

    const auto ramping = makeupCutoff.isSmoothing() || makeupGain.isSmoothing();
    if (ramping && cutoffs != nullptr && gains != nullptr)
    {
        // A glide moves the corner and the gain per sample; only the voice's one channel is filtered.
        auto* x = block.getWritePointer (0);
        for (int n = 0; n < numSamples; ++n)
        {
            makeupShelf.setParameters (cutoffs[n], tomVoiceFlatQ, gains[n]);
            x[n] = makeupShelf.processSample (x[n], 0);
        }
    }
    else
    {
        makeupShelf.setParameters (makeupCutoff.getCurrentValue(), tomVoiceFlatQ, makeupGain.getCurrentValue());
        makeupShelf.processBlock (block);
    }
    scratch.rewind (mark);
}

template <TomsMode mode>
void TomVoice<mode>::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    juce::ignoreUnused (numSamples, scratch);
    trigger->pulseLengthMs = (double) params.pulse_width->get_modulated_value();
    setRumbleSettings();
    rumble.updateInactive();
    makeupCutoff.reset();
    makeupGain.reset();
}

template class TomVoice<TomsMode::Low>;
template class TomVoice<TomsMode::High>;
} // namespace vamba::dsp
