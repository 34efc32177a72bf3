#pragma once

#include "dsp/kit/wdf/base_wdf.h"
#include "dsp/kit/wdf/wright_omega.h"

#include <cmath>

namespace chowdsp::wdft
{
/** Which Wright omega estimate a diode uses when it is given no omega function of its own:
    Good is the third-order estimate, Best the same refined by one Newton step. */
enum class DiodeQuality
{
    Good = 0,
    Best = 1,
};

/** The kit's omega function object for a quality. */
template <DiodeQuality Quality>
struct WrightOmega
{
    float operator() (float x) const noexcept
    {
        if constexpr (Quality == DiodeQuality::Best)
            return omega::omega4 (x);
        else
            return omega::omega3 (x);
    }
};

/** A diode (or several in series) at the root of a tree: Shockley's equation solved in wave form.
    With R the port resistance of the element below, Is the saturation current and Vt the thermal
    voltage times the number of diodes:
        b = a + 2 R Is - 2 Vt w (ln (R Is / Vt) + a / Vt + R Is / Vt)
    where w is the Wright omega function. `Omega` is a function object float(float) standing in for
    w; by default the kit's estimate of the given quality. 2 R Is, R Is / Vt and its logarithm are
    kept and recomputed whenever an impedance change reaches the diode. */
template <typename T, typename Next, DiodeQuality Quality = DiodeQuality::Best, typename Omega = WrightOmega<Quality>>
class DiodeT final : public BaseWDF
{
public:
    DiodeT (Next& nextElement, T saturationCurrent, T thermalVoltage = (T) 0.02585, T numDiodes = (T) 1)
        : next (nextElement)
    {
        next.connectToParent (this);
        setDiodeParameters (saturationCurrent, thermalVoltage, numDiodes);
    }

    void setDiodeParameters (T saturationCurrent, T thermalVoltage, T numDiodes)
    {
        Is = saturationCurrent;
        Vt = numDiodes * thermalVoltage;
        calcImpedance();
    }

    void calcImpedance() override
    {
        wdf.R = next.wdf.R;
        wdf.G = (T) 1 / wdf.R;
        twoR_Is = (T) 2 * wdf.R * Is;
        R_Is_overVt = wdf.R * Is / Vt;
        logR_Is_overVt = std::log (R_Is_overVt);
    }

    void incident (T x) noexcept { wdf.a = x; }

    T reflected() noexcept
    {
        wdf.b = wdf.a + twoR_Is - (T) 2 * Vt * (T) omega (logR_Is_overVt + wdf.a / Vt + R_Is_overVt);
        return wdf.b;
    }

    T getTwoRIs() const noexcept { return twoR_Is; }
    T getRIsOverVt() const noexcept { return R_Is_overVt; }
    T getLogRIsOverVt() const noexcept { return logR_Is_overVt; }

    WDFMembers<T> wdf;

private:
    Next& next;
    [[no_unique_address]] Omega omega {};
    T Is = (T) 0, Vt = (T) 0.02585;
    T twoR_Is = (T) 0, R_Is_overVt = (T) 0, logR_Is_overVt = (T) 0;
};
} // namespace chowdsp::wdft
