#pragma once

#include <algorithm>

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"
#include "dsp/kit/wdf/wright_omega.h"

namespace vamba::dsp
{
/** Turns the toms' gain-scaled trigger pulses into their excitation: a diode across an RC network.

    The circuit, as a wave-digital tree: the pulse is a voltage source (1e-9 ohm) in series with a
    15 nF capacitor (alpha transform, alpha 0.029, to tame the trapezoidal rule's Nyquist ringing)
    shunted by 233.33 Mohm; that branch meets the polarity-inverted 1.167 Mohm output resistor in
    parallel, and a diode (Is 2.52e-9 A, Vt 25.85 mV) sits at the junction as the root.

    The output is the voltage across the output resistor read before this sample's downward pass,
    so one sample late, half-wave rectified and doubled: the excitation is a one-sided bump. */
class TomsPulseShaper
{
public:
    /** The diode's Wright omega estimate, without refinement: 0 below -3.3414595, a cubic up to 8,
        x - ln x from 8 on with a logarithm built from the float's exponent and mantissa. */
    struct O
    {
        float operator() (float x) const noexcept
        {
            if (x < -3.3414595f)
                return 0.0f;
            if (x < 8.0f)
                return 0.63131833f + 0.36319527f * x + 0.047759313f * x * x - 0.0013142931f * x * x * x;
            return x - chowdsp::wdft::omega::log_approx (x);
        }
    };

    /** Gives the capacitor the rate (its port resistance travels up to the diode) and clears its state. */
    void prepare (float sampleRate) { capacitor.prepare (sampleRate); }

    /** Clears the capacitor's stored incident wave only. */
    void reset() noexcept { capacitor.reset(); }

    /** Shapes channel 0 of the view in place. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept;

    /** One sample: pulse in, excitation out. */
    [[gnu::always_inline]] float processSample (float x) noexcept
    {
        source.setVoltage (x);
        diode.incident (outerParallel.reflected());
        // Read before the downward pass: the output resistor still holds last sample's wave.
        const auto out = std::max (0.0f, chowdsp::wdft::voltage (outputResistor));
        outerParallel.incident (diode.reflected());
        return 2.0f * out;
    }

    // The circuit, leaves first; public so that its port resistances can be read.
    chowdsp::wdft::ResistiveVoltageSourceT<float> source { 1.0e-9f };
    chowdsp::wdft::ResistorT<float> outputResistor { 1167000.0f };
    chowdsp::wdft::ResistorT<float> shuntResistor { 233330000.0f };
    chowdsp::wdft::CapacitorAlphaT<float> capacitor { 1.5e-8f, 48000.0f, 0.029f };
    chowdsp::wdft::WDFParallelT<float, decltype (capacitor), decltype (shuntResistor)> innerParallel { capacitor, shuntResistor };
    chowdsp::wdft::WDFSeriesT<float, decltype (source), decltype (innerParallel)> series { source, innerParallel };
    chowdsp::wdft::PolarityInverterT<float, decltype (outputResistor)> inverter { outputResistor };
    chowdsp::wdft::WDFParallelT<float, decltype (inverter), decltype (series)> outerParallel { inverter, series };
    chowdsp::wdft::DiodeT<float, decltype (outerParallel), chowdsp::wdft::DiodeQuality::Good, O> diode { outerParallel, 2.52e-9f, 0.02585f, 1.0f };
};
} // namespace vamba::dsp
