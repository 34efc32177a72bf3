#pragma once

#include "dsp/kit/wdf/impedance_propagation.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/rtype_adaptor.h"
#include "dsp/kit/wdf/sources.h"

#include <array>

namespace vamba::dsp
{
/** Scattering of the amplifier with a bridged-T network in its feedback path.

    Ports (+ node to - node): 0 the drive P-G, 1 the bridge resistor O-N, 2 the first capacitor N-M,
    3 the second capacitor M-O, 4 the shunt resistor M-G. The amplifier has 1e9 ohm between its
    inputs P and N, a gain of 100, and an output resistance of -0.1 ohm, negative as in the circuit
    this models, so that the network obeys
        V0 - V2 - V4 = 1e9 I0,   V1 + V2 + V4 = 1e11 I0 - 0.1 (I1 - I3),   V3 - V4 = -1e11 I0 + 0.1 (I1 - I3),
        I0 = I1 - I3 - I4,       I2 = I3 + I4.
    With port 0 adapted, every entry of S splits into U / D0 + W / N0 with short polynomials U, W in
    the four child resistances, D0 and N0 the denominator and numerator of R0. Evaluating this closed
    form in float keeps the 1e9 and 1e11 terms exact where a numeric solve would cancel them away.

    Returns R0 and writes S (rows: waves leaving, columns: waves arriving). */
float bridged_t_scattering (float r1, float r2, float r3, float r4,
                            std::array<std::array<float, 5>, 5>& S) noexcept;

/** The calculator type an R-type adaptor calls; `Owner` only makes each resonator's type its own. */
template <typename Owner>
struct BridgedTImpedanceCalc
{
    template <typename Adaptor>
    static float calcImpedance (Adaptor& adaptor) noexcept
    {
        const auto r = adaptor.getPortResistances();
        typename Adaptor::Matrix S {};
        const auto R0 = bridged_t_scattering (r[1], r[2], r[3], r[4], S);
        adaptor.setSMatrixData (S);
        return R0;
    }
};

/** The bridged-T resonator circuit: four elements below one R-type adaptor, an ideal voltage source
    as the root. Nominal tuning with equal capacitors C: f = 1 / (2 pi C sqrt (Rrfb Rrg)).

    One sample: the children reflect (resistors 0, capacitors their state), the source reflects
    2 Vs minus the adaptor's up-going wave of the previous sample, the adaptor scatters once and the
    capacitors store their new incident waves. That one-sample-old up-going wave is part of the
    voices' pitch and decay, so it is kept as it is. */
template <typename Owner>
class BridgedTResonatorWDF
{
public:
    using ImpedanceCalc = BridgedTImpedanceCalc<Owner>;
    using ResistorType = chowdsp::wdft::ResistorT<float>;
    using CapacitorType = chowdsp::wdft::CapacitorT<float>;
    using AdaptorType = chowdsp::wdft::RtypeAdaptor<float, 0, ImpedanceCalc, ResistorType, CapacitorType, CapacitorType, ResistorType>;

    /** Drives the circuit with Vs for one sample and returns the voltage of c2 plus that of rg,
        2 V(M) - V(O) at the circuit's nodes. */
    float processSample (float vs) noexcept
    {
        source.setVoltage (vs);
        source.incident (rtype.reflected());
        rtype.incident (source.reflected());
        return chowdsp::wdft::voltage (c2) + chowdsp::wdft::voltage (rg);
    }

    /** Both capacitors take the rate (the matrix is recomputed, also for an unchanged rate) and are cleared. */
    void prepare (float sampleRate)
    {
        c1.prepare (sampleRate);
        c2.prepare (sampleRate);
    }

    /** Clears the capacitors only; the adaptor's kept waves survive. */
    void reset() noexcept
    {
        c1.reset();
        c2.reset();
    }

    ResistorType rfb { 820000.0f };
    CapacitorType c1 { 27.0e-9f };
    CapacitorType c2 { 27.0e-9f };
    ResistorType rg { 680.0f };
    AdaptorType rtype { rfb, c1, c2, rg };
    chowdsp::wdft::IdealVoltageSourceT<float, AdaptorType> source { rtype };

protected:
    /** Writes each value only where it differs, then recomputes the matrix exactly once. */
    void setElementValues (float bridgeResistance, float shuntResistance, float capacitance)
    {
        chowdsp::wdft::ScopedDeferImpedancePropagation deferral { rtype };
        rfb.setResistanceValue (bridgeResistance);
        rg.setResistanceValue (shuntResistance);
        c1.setCapacitanceValue (capacitance);
        c2.setCapacitanceValue (capacitance);
    }
};

/** The resonator of kick b and the congas. */
class KickResonatorWDF : public BridgedTResonatorWDF<KickResonatorWDF>
{
public:
    /** Bridge and shunt resistances in ohms and the capacitance of both capacitors in farads. */
    void setComponentParameters (float rfbOhms, float rgOhms, float capacitance)
    {
        setElementValues (rfbOhms, rgOhms, capacitance);
    }
};

/** The resonator of the clap, retuned once per block. */
class ClapResonatorWDF : public BridgedTResonatorWDF<ClapResonatorWDF>
{
public:
    void setComponentParameters (float rfbOhms, float rgOhms, float capacitance)
    {
        setElementValues (rfbOhms, rgOhms, capacitance);
    }
};

/** The body and overtone resonators of snare b: the bridge resistor stays at 1 Mohm. */
class SnareResonatorWDF : public BridgedTResonatorWDF<SnareResonatorWDF>
{
public:
    static constexpr float bridgeResistance = 1.0e6f;

    /** Shunt resistance and capacitance; the third value is not used. */
    void setComponentParameters (float resistance, float capacitance, float /*unused*/)
    {
        setElementValues (bridgeResistance, resistance, capacitance);
    }
};
} // namespace vamba::dsp
