#pragma once

#include "dsp/kit/filters/eq_band.h"

#include <array>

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

    /** All bands in order, in place. */
    void processBlock (const BufferView<float>& block) noexcept
    {
        for (auto& band : bands)
            band.processBlock (block);
    }

    BandType& getBand (int band) noexcept { return bands[(std::size_t) band]; }

private:
    std::array<BandType, (std::size_t) numBands> bands;
};
} // namespace chowdsp::EQ
