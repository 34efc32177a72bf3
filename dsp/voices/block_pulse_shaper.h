#pragma once

#include "dsp/kit/wdf/wdft.h"

namespace vamba::dsp
{
/** The block's pulse shaper: a coupling capacitor C1 (15 nF, alpha transform with alpha 0.029)
    leaked by R2, driven by the trigger pulse, feeding a node loaded by R1 and clamped by a diode
    (Is 2.52e-9 A, Vt 25.85 mV x 1.906, Newton-refined omega). The output is the voltage across R1,
    read before the downward pass, so it lags the circuit by one sample.

    Tree, root first: D -> P2 (inverter over R1, S); S (Vs, P1); P1 (C1, R2).
    Built with R1 = 4700 ohm and R2 = 100 kohm; the block voice sets its own values. */
class BlockPulseShaper
{
public:
    /** Takes the rate into C1, recomputes the tree up to the diode and clears C1's state. */
    void prepare (float sampleRate) { c1.prepare (sampleRate); }

    void reset() noexcept { c1.reset(); }

    /** Change the load and the leak; a changed value recomputes the tree up to the diode. */
    void setR1 (float ohms) { r1.setResistanceValue (ohms); }
    void setR2 (float ohms) { r2.setResistanceValue (ohms); }

    inline float processSample (float x) noexcept
    {
        vs.setVoltage (x);
        diode.incident (p2.reflected());
        const auto out = chowdsp::wdft::voltage (r1);
        p2.incident (diode.reflected());
        return out;
    }

    float getDiodeResistance() const noexcept { return diode.wdf.R; }

private:
    using Resistor = chowdsp::wdft::ResistorT<float>;
    using Capacitor = chowdsp::wdft::CapacitorAlphaT<float>;
    using Source = chowdsp::wdft::ResistiveVoltageSourceT<float>;
    using P1Type = chowdsp::wdft::WDFParallelT<float, Capacitor, Resistor>;
    using SType = chowdsp::wdft::WDFSeriesT<float, Source, P1Type>;
    using Inverter = chowdsp::wdft::PolarityInverterT<float, Resistor>;
    using P2Type = chowdsp::wdft::WDFParallelT<float, Inverter, SType>;
    using Diode = chowdsp::wdft::DiodeT<float, P2Type, chowdsp::wdft::DiodeQuality::Best>;

    Capacitor c1 { 1.5e-8f, 48000.0f, 0.029f };
    Resistor r2 { 100000.0f };
    P1Type p1 { c1, r2 };
    Source vs { 1.0e-9f };
    SType s { vs, p1 };
    Resistor r1 { 4700.0f };
    Inverter inverter { r1 };
    P2Type p2 { inverter, s };
    Diode diode { p2, 2.52e-9f, 0.02585f, 1.906f };
};
} // namespace vamba::dsp
