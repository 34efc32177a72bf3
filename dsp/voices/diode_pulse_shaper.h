#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"
#include "dsp/kit/wdf/wright_omega.h"

namespace vamba::dsp
{
/** A trigger pulse into a click: a coupling capacitor C1 (15 nF, alpha transform with alpha 0.029
    against the trapezoidal rule's ringing at Nyquist) with a leak resistor R2 across it, driven by
    the pulse through a 1e-9 ohm source, feeds a node loaded by R1 and clamped by a diode
    (Is 2.52e-9 A). The output is the voltage across R1.

    As a wave-digital tree, root first: the diode D on a parallel adaptor P2 of (the polarity-
    inverted R1) and (a series adaptor S of the source Vs and the parallel adaptor P1 of C1 and R2).

    The output is read before the sample's downward pass, while R1 still holds the previous
    sample's incident wave: the click comes one sample late, and the very first output is 0.

    `Omega` is the diode's Wright omega estimate; R1, R2 and the diode's thermal voltage are the
    owner's. */
template <typename Omega>
class DiodePulseShaper
{
public:
    DiodePulseShaper (float loadResistance, float leakResistance, float thermalVoltage)
        : r1 { loadResistance },
          r2 { leakResistance },
          diode { p2, 2.52e-9f, thermalVoltage, 1.0f }
    {
    }

    DiodePulseShaper (const DiodePulseShaper&) = delete;
    DiodePulseShaper& operator= (const DiodePulseShaper&) = delete;

    /** Gives C1 the rate (its port resistance travels up to the diode) and clears its state. */
    void prepare (float sampleRate) { c1.prepare (sampleRate); }

    /** Clears C1's stored wave only. */
    void reset() noexcept { c1.reset(); }

    void setLoadResistance (float ohms) { r1.setResistanceValue (ohms); }
    void setLeakResistance (float ohms) { r2.setResistanceValue (ohms); }

    /** One input voltage in, the voltage across R1 out (one sample late). */
    float processSample (float x) noexcept
    {
        vs.setVoltage (x);
        diode.incident (p2.reflected());
        const auto out = chowdsp::wdft::voltage (r1);
        p2.incident (diode.reflected());
        return out;
    }

    /** Channel 0 of the view, in place. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept
    {
        auto* x = block.getWritePointer (0);
        for (int n = 0; n < block.getNumSamples(); ++n)
            x[n] = processSample (x[n]);
    }

    // The circuit, leaves first; public so that its port resistances can be read.
    chowdsp::wdft::ResistorT<float> r1;
    chowdsp::wdft::ResistorT<float> r2;
    chowdsp::wdft::CapacitorAlphaT<float> c1 { 1.5e-8f, 48000.0f, 0.029f };
    chowdsp::wdft::ResistiveVoltageSourceT<float> vs { 1.0e-9f };
    chowdsp::wdft::WDFParallelT<float, decltype (c1), decltype (r2)> p1 { c1, r2 };
    chowdsp::wdft::WDFSeriesT<float, decltype (vs), decltype (p1)> s { vs, p1 };
    chowdsp::wdft::PolarityInverterT<float, decltype (r1)> inverter { r1 };
    chowdsp::wdft::WDFParallelT<float, decltype (inverter), decltype (s)> p2 { inverter, s };
    chowdsp::wdft::DiodeT<float, decltype (p2), chowdsp::wdft::DiodeQuality::Good, Omega> diode;
};

/** The tonal voice's pulse circuit: R1 4.7 kohm, R2 100 kohm, one diode at 25.85 mV, solved with
    the plain third-order omega estimate (its rest output is -1.13123e-5 V). */
struct TonalPulseShaperOmega
{
    float operator() (float x) const noexcept { return chowdsp::wdft::omega::omega3 (x); }
};

class TonalPulseShaper : public DiodePulseShaper<TonalPulseShaperOmega>
{
public:
    using O = TonalPulseShaperOmega;

    TonalPulseShaper() : DiodePulseShaper (4700.0f, 100000.0f, 0.02585f) {}
};

/** The block voice's pulse circuit: R1 6.67 Mohm and a leak of 1.33 Gohm make a nearly flat pulse;
    the diode (1.906 x 25.85 mV) is solved with the omega estimate refined by one Newton step. */
struct BlockPulseShaperOmega
{
    float operator() (float x) const noexcept { return chowdsp::wdft::omega::omega4 (x); }
};

class BlockPulseShaper : public DiodePulseShaper<BlockPulseShaperOmega>
{
public:
    using O = BlockPulseShaperOmega;

    BlockPulseShaper() : DiodePulseShaper (6666667.0f, 1333333376.0f, 0.0492701f) {}
};

extern template class DiodePulseShaper<TonalPulseShaperOmega>;
extern template class DiodePulseShaper<BlockPulseShaperOmega>;
} // namespace vamba::dsp
