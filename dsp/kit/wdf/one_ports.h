#pragma once

#include "dsp/kit/wdf/base_wdf.h"

namespace chowdsp::wdft
{
/** Resistor. Port resistance R = its resistance; it absorbs every wave and reflects 0. */
template <typename T>
class ResistorT final : public BaseWDF
{
public:
    explicit ResistorT (T resistance) : resistanceValue (resistance) { calcImpedance(); }

    /** A new resistance recomputes the port and travels up only when it differs (exact comparison). */
    void setResistanceValue (T newResistance)
    {
        if (newResistance == resistanceValue)
            return;
        resistanceValue = newResistance;
        propagateImpedanceChange();
    }

    T getResistanceValue() const noexcept { return resistanceValue; }

    void calcImpedance() override
    {
        wdf.R = resistanceValue;
        wdf.G = (T) 1 / wdf.R;
    }

    void incident (T x) noexcept { wdf.a = x; }

    T reflected() noexcept
    {
        wdf.b = (T) 0;
        return wdf.b;
    }

    WDFMembers<T> wdf;

private:
    T resistanceValue;
};

/** Capacitor discretised with the trapezoidal rule (bilinear transform without prewarping).
    Port resistance R = 1 / (2 C fs). It reflects its state z and keeps each incident wave as the
    next state: b[n] = a[n-1]. */
template <typename T>
class CapacitorT final : public BaseWDF
{
public:
    explicit CapacitorT (T capacitance, T sampleRate = (T) 48000)
        : capacitanceValue (capacitance), fs (sampleRate)
    {
        calcImpedance();
    }

    /** Takes the sample rate, recomputes the port resistance up the tree (also for an unchanged
        rate) and clears the state. */
    void prepare (T sampleRate)
    {
        fs = sampleRate;
        propagateImpedanceChange();
        reset();
    }

    /** Clears the stored incident wave only. */
    void reset() noexcept { z = (T) 0; }

    void setCapacitanceValue (T newCapacitance)
    {
        if (newCapacitance == capacitanceValue)
            return;
        capacitanceValue = newCapacitance;
        propagateImpedanceChange();
    }

    T getCapacitanceValue() const noexcept { return capacitanceValue; }

    void calcImpedance() override
    {
        wdf.R = (T) 1 / ((T) 2 * capacitanceValue * fs);
        wdf.G = (T) 1 / wdf.R;
    }

    void incident (T x) noexcept
    {
        wdf.a = x;
        z = wdf.a;
    }

    T reflected() noexcept
    {
        wdf.b = z;
        return wdf.b;
    }

    WDFMembers<T> wdf;

private:
    T capacitanceValue;
    T fs;
    T z = (T) 0;
};

/** Capacitor discretised with the alpha transform, which damps the trapezoidal rule's ringing at
    Nyquist. Port resistance R = 1 / ((1 + alpha) C fs); it reflects
    b[n] = ((1 - alpha) / 2) b[n-1] + ((1 + alpha) / 2) a[n-1]. With alpha = 1 it is the trapezoidal capacitor. */
template <typename T>
class CapacitorAlphaT final : public BaseWDF
{
public:
    explicit CapacitorAlphaT (T capacitance, T sampleRate = (T) 48000, T alphaValue = (T) 1)
        : capacitanceValue (capacitance), fs (sampleRate), alpha (alphaValue)
    {
        updateCoefficients();
        calcImpedance();
    }

    /** Takes the sample rate, recomputes the port resistance up the tree and clears the stored
        incident wave (the last reflected wave is kept). */
    void prepare (T sampleRate)
    {
        fs = sampleRate;
        propagateImpedanceChange();
        reset();
    }

    void reset() noexcept { z = (T) 0; }

    void setCapacitanceValue (T newCapacitance)
    {
        if (newCapacitance == capacitanceValue)
            return;
        capacitanceValue = newCapacitance;
        propagateImpedanceChange();
    }

    T getCapacitanceValue() const noexcept { return capacitanceValue; }

    void calcImpedance() override
    {
        wdf.R = (T) 1 / (((T) 1 + alpha) * capacitanceValue * fs);
        wdf.G = (T) 1 / wdf.R;
    }

    void incident (T x) noexcept
    {
        wdf.a = x;
        z = wdf.a;
    }

    T reflected() noexcept
    {
        wdf.b = bCoefficient * wdf.b + aCoefficient * z;
        return wdf.b;
    }

    WDFMembers<T> wdf;

private:
    void updateCoefficients() noexcept
    {
        bCoefficient = ((T) 1 - alpha) / (T) 2;
        aCoefficient = ((T) 1 + alpha) / (T) 2;
    }

    T capacitanceValue;
    T fs;
    T alpha;
    T bCoefficient = (T) 0, aCoefficient = (T) 1;
    T z = (T) 0;
};
} // namespace chowdsp::wdft
