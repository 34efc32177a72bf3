#pragma once

#include "dsp/kit/filters/eq_band.h"

#include <array>
#include <utility>

namespace chowdsp::EQ
{
/** `numBands` equaliser bands in series. The owner sets each band's frequency, Q and gain and
    may run the bands one by one (to switch a band in and out on its own) or all at once. */
template <int numBands, typename BandType>
class EQProcessor
{
public:
    void setCutoffFrequency (int band, float hz) noexcept { bands[(std::size_t) band].setCutoffFrequency (hz); }
    void setQValue (int band, float qValue) noexcept { bands[(std::size_t) band].setQValue (qValue); }
    void setGain (int band, float linearGain) noexcept { bands[(std::size_t) band].setGain (linearGain); }

    /** Every band prepared for the rate: state cleared, settings at their targets. */
    void prepare (double sampleRate) noexcept
    {
        for (auto& band : bands)
            band.prepare (sampleRate);
    }

    /** Every band's state cleared and its settings at their targets. */
    void reset() noexcept
    {
        for (auto& band : bands)
            band.reset();
    }

    /** All bands in order, in place. With no setting gliding each sample runs through every band
        before the next one, as `processSample` of the bands in turn would give: the bands'
        recurrences then overlap instead of each waiting for the last over the whole block. */
    void processBlock (const BufferView<float>& block) noexcept
    {
        for (auto& band : bands)
        {
            if (band.isGliding())
            {
                for (auto& b : bands)
                    b.processBlock (block);
                return;
            }
        }

        for (auto& band : bands)
            band.updateCoefficients();

        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            std::array<Core, (std::size_t) numBands> cores;
            for (std::size_t i = 0; i < cores.size(); ++i)
                cores[i] = bands[i].getFilter().loadCore (ch);

            auto* data = block.getWritePointer (ch);
            for (int n = 0; n < block.getNumSamples(); ++n)
            {
                auto x = data[n];
                for (auto& core : cores)
                    x = core.processSample (x);
                data[n] = x;
            }

            for (std::size_t i = 0; i < cores.size(); ++i)
                bands[i].getFilter().storeCore (ch, cores[i]);
        }
    }

    BandType& getBand (int band) noexcept { return bands[(std::size_t) band]; }

private:
    using Core = decltype (std::declval<BandType&>().getFilter().loadCore (0));

    std::array<BandType, (std::size_t) numBands> bands;
};
} // namespace chowdsp::EQ
