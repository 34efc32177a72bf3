#pragma once

#include "dsp/kit/wdf/base_wdf.h"

namespace chowdsp::wdft
{
/** Series adaptor of two ports, adapted toward its parent.
    R = R1 + R2, gamma = R1 / R.
    Reflected: b = -(b1 + b2).
    Incident x: port 1 receives b1' = b1 - gamma (x + b1 + b2), port 2 receives -(x + b1'). */
template <typename T, typename Port1, typename Port2>
class WDFSeriesT final : public BaseWDF
{
public:
    WDFSeriesT (Port1& p1, Port2& p2) : port1 (p1), port2 (p2)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        wdf.R = port1.wdf.R + port2.wdf.R;
        wdf.G = (T) 1 / wdf.R;
        port1Reflect = port1.wdf.R / wdf.R;
    }

    T reflected() noexcept
    {
        wdf.b = -(port1.reflected() + port2.reflected());
        return wdf.b;
    }

    void incident (T x) noexcept
    {
        const auto b1 = port1.wdf.b - port1Reflect * (x + port1.wdf.b + port2.wdf.b);
        port1.incident (b1);
        port2.incident (-(x + b1));
        wdf.a = x;
    }

    WDFMembers<T> wdf;

private:
    Port1& port1;
    Port2& port2;
    T port1Reflect = (T) 1;
};

/** Parallel adaptor of two ports, adapted toward its parent.
    G = G1 + G2, R = 1 / G, gamma = G1 / G.
    Reflected: d = b2 - b1, b = b2 - gamma d.
    Incident x: with t = x + b - b2, port 1 receives t + d and port 2 receives t. */
template <typename T, typename Port1, typename Port2>
class WDFParallelT final : public BaseWDF
{
public:
    WDFParallelT (Port1& p1, Port2& p2) : port1 (p1), port2 (p2)
    {
        port1.connectToParent (this);
        port2.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        wdf.G = port1.wdf.G + port2.wdf.G;
        wdf.R = (T) 1 / wdf.G;
        port1Reflect = port1.wdf.G / wdf.G;
    }

    T reflected() noexcept
    {
        const auto b1 = port1.reflected();
        const auto b2 = port2.reflected();
        bDiff = b2 - b1;
        wdf.b = b2 - port1Reflect * bDiff;
        return wdf.b;
    }

    void incident (T x) noexcept
    {
        const auto t = x + wdf.b - port2.wdf.b;
        port1.incident (t + bDiff);
        port2.incident (t);
        wdf.a = x;
    }

    WDFMembers<T> wdf;

private:
    Port1& port1;
    Port2& port2;
    T port1Reflect = (T) 1;
    T bDiff = (T) 0;
};

/** Polarity inverter: turns its port round. R = the port's resistance; it reflects minus the
    port's reflected wave and hands the port minus its incident wave. */
template <typename T, typename Port>
class PolarityInverterT final : public BaseWDF
{
public:
    explicit PolarityInverterT (Port& p) : port (p)
    {
        port.connectToParent (this);
        calcImpedance();
    }

    void calcImpedance() override
    {
        wdf.R = port.wdf.R;
        wdf.G = (T) 1 / wdf.R;
    }

    T reflected() noexcept
    {
        wdf.b = -port.reflected();
        return wdf.b;
    }

    void incident (T x) noexcept
    {
        wdf.a = x;
        port.incident (-x);
    }

    WDFMembers<T> wdf;

private:
    Port& port;
};
} // namespace chowdsp::wdft
