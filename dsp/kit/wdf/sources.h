#pragma once

#include "dsp/kit/wdf/base_wdf.h"

namespace chowdsp::wdft
{
/** Voltage source Vs behind a series resistance Rs, a leaf. Port resistance R = Rs;
    it reflects its voltage: b = Vs. */
template <typename T>
class ResistiveVoltageSourceT final : public BaseWDF
{
public:
    explicit ResistiveVoltageSourceT (T seriesResistance = (T) 1.0e-9) : resistanceValue (seriesResistance)
    {
        calcImpedance();
    }

    void setResistanceValue (T newResistance)
    {
        if (newResistance == resistanceValue)
            return;
        resistanceValue = newResistance;
        propagateImpedanceChange();
    }

    void setVoltage (T newVoltage) noexcept { vs = newVoltage; }

    void calcImpedance() override
    {
        wdf.R = resistanceValue;
        wdf.G = (T) 1 / wdf.R;
    }

    void incident (T x) noexcept { wdf.a = x; }

    T reflected() noexcept
    {
        wdf.b = vs;
        return wdf.b;
    }

    WDFMembers<T> wdf;

private:
    T resistanceValue;
    T vs = (T) 0;
};

/** Ideal voltage source, the root of a tree: it imposes its voltage whatever the port resistance
    below it, reflecting b = 2 Vs - a. One sample: root.incident (next.reflected());
    next.incident (root.reflected()). */
template <typename T, typename Next>
class IdealVoltageSourceT final : public BaseWDF
{
public:
    explicit IdealVoltageSourceT (Next& nextElement) : next (nextElement)
    {
        next.connectToParent (this);
        calcImpedance();
    }

    void setVoltage (T newVoltage) noexcept { vs = newVoltage; }

    /** An ideal source has no port resistance of its own: nothing to recompute. */
    void calcImpedance() override {}

    void incident (T x) noexcept { wdf.a = x; }

    T reflected() noexcept
    {
        wdf.b = -wdf.a + (T) 2 * vs;
        return wdf.b;
    }

    WDFMembers<T> wdf;

private:
    Next& next;
    T vs = (T) 0;
};
} // namespace chowdsp::wdft
