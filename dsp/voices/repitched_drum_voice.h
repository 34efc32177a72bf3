#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include <samplerate.h>

#include "dsp/kit/resampling/repitched_source.h"
#include "dsp/kit/resampling/src_resampler.h"
#include "dsp/params/repitched_voice_params.h"
#include "dsp/voices/drum_voice.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
/** A drum voice played faster or slower, like a tape. For each host block of n samples the core
    renders about n r samples at the host rate (the internal block), and a linear sample-rate
    converter turns them back into n host samples: r > 1 raises every frequency of the voice by r
    and shortens it by r. r = b^repitch, b = MaxRepitchPercent / 100, repitch in -1..1.

    The converter's output count wobbles around n from block to block, so a 128-sample queue sits
    between it and the host block, primed with 16 zeros: the voice trails its core by 16 samples
    plus the converter's own delay. The internal length is counted with the source's carried
    fraction, so on average exactly n samples come back per block and the queue stays near its
    priming instead of filling up and dropping samples.

    A concrete voice supplies `prepareRepitched` (the core at the host rate, for internal blocks
    of up to ceil (1.1 b x maximum block size) samples; it leaves its per-block scratch need in
    `scratchBytes`), `resetRepitched` and `processVoiceRepitched`, and may override
    `processAfterRepitch` (a host-rate stage) and `updateParametersInactive` (calling this one first). */
template <int MaxRepitchPercent,
          RepitchMode Mode = RepitchMode::Exponential,
          typename ResamplerType = chowdsp::ResamplingTypes::SRCResampler<SRC_LINEAR>>
class RepitchedDrumVoice : public DrumVoice,
                           public chowdsp::RepitchedSource<ResamplerType>
{
    using Source = chowdsp::RepitchedSource<ResamplerType>;

public:
    /** b: the largest repitch factor. */
    static constexpr float maxRepitchFactor = static_cast<float> (MaxRepitchPercent) / 100.0f;
    /** Sizes the internal buffers: b with 10 % headroom, in single precision (1.6500001 for 150). */
    static constexpr float maxInternalFactor = maxRepitchFactor * 1.1f;
    static constexpr int queueCapacity = 128;
    static constexpr int primedQueueCount = 16;

    using DrumVoice::reset;

    /** r for the present "repitch" value, with its modulation and humaniser offsets. */
    float computeRepitchFactor() const noexcept
    {
        return std::pow (maxRepitchFactor, repitchParams.repitch->get_modulated_value());
    }

    // ---- the voice's side of the frame ----------------------------------------------------------

    size_t prepare (double newSampleRate, int maxBlockSizeIn) override
    {
        // Converters at ratio 1, the core prepared for the largest internal block, the source buffer sized.
        Source::prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (maxBlockSizeIn, 0)), 1 });
        hostMaxBlockSize = maxBlockSizeIn;
        applyRepitchFactor (computeRepitchFactor());
        primeConverter();
        return static_cast<size_t> (scratchBytes);
    }

    void resetVoice() override
    {
        Source::reset();
        applyRepitchFactor (computeRepitchFactor());
        primeConverter();
    }

    bool processTrigger (const chowdsp::BufferView<float>& block, int step, juce::MidiBuffer& midi) override
    {
        const auto wrote = DrumVoice::processTrigger (block, step, midi);
        pulseData = block.getNumChannels() > 0 ? block.getWritePointer (0) : nullptr;
        pulseBlockSize = block.getNumSamples();
        return wrote;
    }

    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        blockArena = &scratch;
        applyRepitchFactor (computeRepitchFactor());

        const auto converted = Source::process (block.getNumSamples());
        const auto n = block.getNumSamples();
        const auto c = converted.getNumChannels() > 0 ? converted.getNumSamples() : 0;
        const auto* fresh = c > 0 ? converted.getReadPointer (0) : nullptr;
        auto* out = block.getWritePointer (0);

        // The queue's samples come first: they are the oldest.
        const auto fromQueue = std::min (n, queueCount);
        std::copy_n (outputQueue.data(), fromQueue, out);
        std::copy (outputQueue.data() + fromQueue, outputQueue.data() + queueCount, outputQueue.data());
        queueCount -= fromQueue;

        const auto fromConverter = std::min (n - fromQueue, c);
        std::copy_n (fresh, fromConverter, out + fromQueue);

        // A converter that came up short leaves silence, never the trigger pulses the block held.
        vec::clear (out + fromQueue + fromConverter, n - fromQueue - fromConverter);

        // What the block could not take waits; past the queue's room the oldest surplus is dropped.
        const auto toQueue = std::min (queueCapacity - queueCount, c - fromConverter);
        std::copy_n (fresh + (c - toQueue), toQueue, outputQueue.data() + queueCount);
        queueCount += toQueue;

        processAfterRepitch (block);
        blockArena = nullptr;
    }

    void updateParametersInactive (int numSamples, ScratchArena scratch) override
    {
        const auto r = computeRepitchFactor();
        if (r == repitchFactor)
            return;

        // Let the core and the converter follow a new factor while silent, so the next hit does
        // not start on a stale converter phase. The output is not wanted and the queue stays.
        blockArena = &scratch;
        applyRepitchFactor (r);
        Source::process (numSamples);
        blockArena = nullptr;
    }

    // ---- what a concrete voice supplies ------------------------------------------------------------

    /** Renders one internal block in place: pulses at the internal rate in, the voice out. */
    virtual void processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock) = 0;

    /** A host-rate stage after the converter; nothing by default. */
    virtual void processAfterRepitch (const chowdsp::BufferView<float>& block) { juce::ignoreUnused (block); }

    /** Carries this block's pulses to the internal rate by holding each host sample, then renders.
        Silent while priming. */
    void processRepitched (const chowdsp::BufferView<float>& internalBlock) override
    {
        if (isPriming || pulseData == nullptr || internalBlock.getNumChannels() == 0)
            return;

        // Host sample i covers internal samples trunc (r (i-1)) + 1 .. trunc (r i); internal
        // samples past trunc (r (n-1)) stay 0.
        auto* internal = internalBlock.getWritePointer (0);
        const auto internalSize = internalBlock.getNumSamples();
        if (repitchFactor == 1.0f)
        {
            // trunc (1 i) = i: each host sample covers its own index alone.
            std::copy_n (pulseData, std::min (pulseBlockSize, internalSize), internal);
            processVoiceRepitched (internalBlock);
            return;
        }

        int j = 0;
        for (int i = 0; i < pulseBlockSize && j < internalSize; ++i)
        {
            const auto last = static_cast<int> (repitchFactor * static_cast<float> (i));
            for (; j <= last && j < internalSize; ++j)
                internal[j] = pulseData[i];
        }

        processVoiceRepitched (internalBlock);
    }

    // ---- state ---------------------------------------------------------------------------------------

    /** The block's scratch arena while the core renders; the abstract voice rewinds it afterwards. */
    ScratchArena* blockArena = nullptr;
    /** Scratch bytes one internal block of the core needs; set by `prepareRepitched`. */
    std::uint64_t scratchBytes = 0;
    RepitchedVoiceParams<Mode>& repitchParams;
    /** Host-rate samples the converter made beyond what a block could take. */
    std::array<float, queueCapacity> outputQueue {};
    int queueCount = 0;
    /** This block's pulses, as the trigger wrote them into the host block. */
    float* pulseData = nullptr;
    int pulseBlockSize = 0;
    float repitchFactor = 1.0f;
    int hostMaxBlockSize = 0;
    /** While set, internal blocks stay silent. */
    bool isPriming = false;

protected:
    RepitchedDrumVoice (VoiceMixerParams& mixerStrip, VoiceEffect* chain, RepitchedVoiceParams<Mode>& voiceRepitchParams)
        : DrumVoice (mixerStrip, chain),
          Source (maxInternalFactor),
          repitchParams (voiceRepitchParams)
    {
    }

private:
    void applyRepitchFactor (float r) noexcept
    {
        repitchFactor = r;
        Source::setRepitchFactor (r);
    }

    /** Two blocks of silence through the converter fill its history with zeros; the queue starts
        with its 16 zeros. */
    void primeConverter()
    {
        const auto wasPriming = std::exchange (isPriming, true);
        Source::process (hostMaxBlockSize);
        Source::process (hostMaxBlockSize);
        outputQueue.fill (0.0f);
        queueCount = primedQueueCount;
        isPriming = wasPriming;
    }
};
} // namespace vamba::dsp
