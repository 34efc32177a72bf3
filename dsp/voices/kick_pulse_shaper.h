#pragma once

#include <bit>
#include <cstdint>

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/diode.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/sources.h"

namespace vamba::dsp
{
/** Turns the kicks' rectangular trigger pulses into their excitation: a first-order low-pass, then
    a small diode circuit whose output is the voltage across a 4.7 kohm output resistor.

    The circuit, as a wave-digital tree: the low-passed pulse is a voltage source (1e-9 ohm) in series
    with a 15 nF coupling capacitor shunted by 100 kohm; that branch meets the (polarity-inverted)
    output resistor in parallel, and a diode (Is 2.52e-9 A, Vt 25.85 mV) clamps the junction.
    The output is read before the incident pass, so it lags the input by one sample. */
class KickPulseShaper
{
public:
    /** The diode's stand-in for the Wright omega function: 0 below -3.3414595, a cubic up to 8,
        z - ln z from 8 on with a logarithm from the float's exponent and mantissa (NaN goes there too). */
    struct O
    {
        float operator() (float z) const noexcept
        {
            if (z < -3.3414595f)
                return 0.0f;
            if (z < 8.0f)
                return -0.0013142931f * z * z * z + 0.047759313f * z * z + 0.36319527f * z + 0.63131833f;

            const auto bits = std::bit_cast<std::uint32_t> (z);
            const auto e = (float) ((int) ((bits >> 23) & 0xffu) - 127);
            const auto m = std::bit_cast<float> ((bits & 0x807fffffu) | 0x3f800000u);
            const auto p = 0.16404256f * m * m * m - 1.0988653f * m * m + 3.148298f * m - 2.2134752f;
            return z - 0.6931472f * (p + e);
        }
    };

    /** Input low-pass cutoff in Hz, written by the owning voice before every block. */
    void setInputCutoff (float cutoffHz) noexcept { inputCutoff = cutoffHz; }

    /** Stores the rate, gives the capacitor the rate (its port resistance travels up to the diode)
        and clears the capacitor's stored incident wave. */
    void prepare (float sampleRate);

    /** Runs the circuit on silence until it rests. It starts uncharged, and charging would
        otherwise ring the voice at the start of the first hit's block, ahead of the hit. */
    void settle() noexcept;

    /** Clears the input low-pass only: a charged circuit keeps ringing down by itself. */
    void reset() noexcept { lowpassState = 0.0f; }

    /** Shapes channel 0 of the view in place. */
    void processBlock (const chowdsp::BufferView<float>& block) noexcept;

    /** Sets the input low-pass from the cutoff; a block of processSample calls follows. */
    void beginBlock() noexcept;

    /** One sample: pulse in, excitation out, the settled offset taken away and doubled. */
    [[gnu::always_inline]] float processSample (float x) noexcept
    {
        const auto u = b0 * x + lowpassState;
        lowpassState = b1 * x - a1 * u;
        source.setVoltage (u);

        diode.incident (outerParallel.reflected());
        const auto out = chowdsp::wdft::voltage (outputResistor); // before this sample's incident pass
        outerParallel.incident (diode.reflected());
        return (out + settledOffset) * 2.0f;
    }

    /** Is times (4700 ohm parallel 100 kohm): with a silent input the diode passes Is and the output
        resistor settles at minus this voltage, which the block's final offset takes away. */
    static constexpr float settledOffset = 1.13123169e-05f;

    // The circuit, leaves first; public so that its port resistances can be read.
    chowdsp::wdft::ResistiveVoltageSourceT<float> source { 1.0e-9f };
    chowdsp::wdft::ResistorT<float> outputResistor { 4700.0f };
    chowdsp::wdft::ResistorT<float> loadResistor { 100000.0f };
    chowdsp::wdft::CapacitorAlphaT<float> capacitor { 1.5e-8f, 48000.0f, 0.029f };
    chowdsp::wdft::WDFParallelT<float, decltype (capacitor), decltype (loadResistor)> innerParallel { capacitor, loadResistor };
    chowdsp::wdft::WDFSeriesT<float, decltype (source), decltype (innerParallel)> series { source, innerParallel };
    chowdsp::wdft::PolarityInverterT<float, decltype (outputResistor)> inverter { outputResistor };
    chowdsp::wdft::WDFParallelT<float, decltype (inverter), decltype (series)> outerParallel { inverter, series };
    chowdsp::wdft::DiodeT<float, decltype (outerParallel), chowdsp::wdft::DiodeQuality::Best, O> diode { outerParallel, 2.52e-9f, 0.02585f, 1.0f };

private:
    float inputCutoff = 100.0f;
    float fs = 48000.0f;
    float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f;
    float lowpassState = 0.0f;
};
} // namespace vamba::dsp
