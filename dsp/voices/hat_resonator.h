#pragma once

#include <array>
#include <cmath>

#include "dsp/kit/wdf/adaptors.h"
#include "dsp/kit/wdf/base_wdf.h"
#include "dsp/kit/wdf/one_ports.h"
#include "dsp/kit/wdf/scattering_product.h"
#include "dsp/kit/wdf/sources.h"

namespace vamba::dsp
{
/** The resonant stage of the three hi-hats: an amplifier with a bridged-T network (C1 and C2 in
    series from its inverting input X to its output Y, Rg from their junction M to ground, Rfb
    bridging X to Y) in its negative feedback. The drive reaches the non-inverting input P through
    Vin's 22 kohm and the 1 nF Cin. The gain peaks where the bridged-T has its notch,
    f = 1 / (2 pi C sqrt (Rfb Rg)), so the stage lifts a band around the tuned brightness and
    passes lower frequencies at about unity, inverted (y = 2 V_M - V_Y, about -x far below f).

    Five ports meet at one R-type junction (first node -> second node):
        0 Vin + Cin in series  P -> G      1 Rfb  Y -> X      2 C1  X -> M
        3 C2                   M -> Y      4 Rg   M -> G
    with the amplifier inside: 1e9 ohm from P to X, gain 100 on V_P - V_X, and an output
    resistance of -0.1 ohm (negative, as in the circuit this models). Single precision. */
class HatResonatorWDF
{
public:
    using Matrix = std::array<std::array<float, 5>, 5>;
    using Resistor = chowdsp::wdft::ResistorT<float>;
    using Capacitor = chowdsp::wdft::CapacitorT<float>;
    using Source = chowdsp::wdft::ResistiveVoltageSourceT<float>;
    using Series = chowdsp::wdft::WDFSeriesT<float, Source, Capacitor>;

    /** The junction's scattering b = S a from its five port resistances (see scattering()). */
    struct ImpedanceCalc
    {
        template <typename Adaptor>
        static void calcImpedance (Adaptor& adaptor) noexcept
        {
            Matrix S {};
            scattering (adaptor.getPortResistances(), S);
            adaptor.setSMatrixData (S);
        }
    };

    /** Solves the junction exactly, in closed form:
            u1 + u2 + u3 = 0,  i2 = i3 + i4,  i0 = i1 - i3 - i4,  u0 = u2 + u4 + 1e9 i0,
            u4 - u3 = 1e11 i0 - 0.1 (i1 - i3)
        with a_j = u_j + R_j i_j arriving and b_j = u_j - R_j i_j leaving. Each current is a short
        polynomial in the resistances over one determinant, with the 1e9 and 1e11 terms kept apart
        from the rest, so float keeps the digits a numeric inversion of this stiff network loses. */
    static void scattering (const std::array<float, 5>& portResistances, Matrix& S) noexcept;

    /** The tuning all three hats share: Rfb = feedback, Rg = 100 * 100^(scale^0.37),
        C = 1 / (2 pi f sqrt (Rg Rfb)) for the brightness f, which puts the notch (and so the peak) at f. */
    struct Components
    {
        float rfb, rg, capacitance;
    };
    static Components tuning (float brightnessHz, float scale, float feedbackOhms) noexcept;

    HatResonatorWDF() = default;
    HatResonatorWDF (const HatResonatorWDF&) = delete;
    HatResonatorWDF& operator= (const HatResonatorWDF&) = delete;

    /** C1 and C2 take the rate (which recomputes S) and are cleared. Cin keeps its 48 kHz
        discretisation at every rate. */
    void prepare (float sampleRate);

    /** Clears C1 and C2. Cin's state and the junction's kept waves carry on, each only while it is
        finite: a non-finite one is zeroed, so one broken sample cannot silence the hat for good. */
    void reset() noexcept;

    /** Sets Rfb, Rg, then C1 and C2 (each changed value recomputes S on its way up), then
        recomputes S once more, changed or not. */
    void setComponentParameters (float rfbOhms, float rgOhms, float capacitance);

    /** Applies the shared tuning rule. */
    void tune (float brightnessHz, float scale, float feedbackOhms);

    /** One sample: Vin = -x, the junction scatters the waves kept from the previous sample, each
        port takes its wave and reflects its next one; returns u3 + u4 = 2 V_M - V_Y. */
    float processSample (float x) noexcept
    {
        vin.setVoltage (-x);
        root.compute();
        return chowdsp::wdft::voltage (c2) + chowdsp::wdft::voltage (rg);
    }

    const Matrix& getSMatrix() const noexcept { return root.getSMatrix(); }
    std::array<float, 5> getPortResistances() const noexcept { return root.getPortResistances(); }

    Source vin { 22000.0f };
    Capacitor cin { 1.0e-9f };
    Series inputBranch { vin, cin };
    Resistor rfb { 820000.0f };
    Capacitor c1 { 2.7e-8f };
    Capacitor c2 { 2.7e-8f };
    Resistor rg { 680.0f };

private:
    /** The R-type root: every port a child, b = S a with the waves the ports reflected in the
        previous sample, then each port in order takes b_k and reflects its next a_k. Its own (and
        not the kit's) so a reset can reach the kept waves. */
    class Root final : public chowdsp::wdft::BaseWDF
    {
    public:
        Root (Series& p0, Resistor& p1, Capacitor& p2, Capacitor& p3, Resistor& p4);

        void calcImpedance() override { ImpedanceCalc::calcImpedance (*this); }

        std::array<float, 5> getPortResistances() const noexcept;
        void setSMatrixData (const Matrix& matrix) noexcept
        {
            S = matrix;
            product.setMatrix (matrix);
        }
        const Matrix& getSMatrix() const noexcept { return S; }

        void compute() noexcept;

        /** Zeroes each kept wave that is not finite. */
        void clearNonFiniteWaves() noexcept;

    private:
        Series& port0;
        Resistor& port1;
        Capacitor& port2;
        Capacitor& port3;
        Resistor& port4;
        Matrix S {};
        chowdsp::wdft::ScatteringProduct<float, 5> product;
        std::array<float, 5> aVec {}, bVec {};
    };

    Root root { inputBranch, rfb, c1, c2, rg };
};
} // namespace vamba::dsp
