#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "dsp/kit/wdf/wdft.h"

namespace vamba::dsp
{
/** The rimshot's resonant circuit as a wave-digital filter: a bridged-T (C58 and C59 in series,
    Rg from their junction to ground, bridged by Rfb) in the negative feedback path of an
    amplifier. The drive reaches the amplifier's input through one loop: the source Vin behind Cin
    (shunted by Ra), a diode at the root, and Rc in series with the input, which Rb shunts.

    Tree, root first: D -> S3 (P1, S2); P1 (S1, Ra); S1 (Vin, Cin); S2 (P2, Rc); P2 (Rb, R-type);
    R-type ports 1..4: Rfb, C58, C59, Rg. The output is the voltage across C59 plus that across Rg,
    which is V(M) - V(Y) + V(M): the bridged-T's view of the amplifier's output swing. */
class RimshotResonatorWDF
{
public:
    /** Third-order Wright omega estimate, without the Newton step of the kit's diodes: the rim's
        clamp diode stays a little softer this way. */
    struct O
    {
        float operator() (float x) const noexcept
        {
            if (x < -3.3414595f)
                return 0.0f;
            if (x < 8.0f)
                return 0.6313183f + x * (0.36319527f + x * (0.047759313f + x * -0.0013142931f));

            // x - ln x, ln x = ln 2 (e + p(m)) for x = m 2^e, 1 <= m < 2.
            const auto bits = std::bit_cast<std::uint32_t> (x);
            const auto e = static_cast<float> (static_cast<int> ((bits >> 23) & 0xffu) - 127);
            const auto m = std::bit_cast<float> ((bits & 0x807fffffu) | 0x3f800000u);
            const auto p = -2.2134752f + m * (3.148298f + m * (-1.0988653f + m * 0.16404256f));
            return x - 0.6931472f * (e + p);
        }
    };

    /** Scattering of the amplifier-and-bridged-T junction. The network: amplifier input resistance
        Ri = 1e9 from P to X, gain A = 100 on V(P) - V(X), output at Y through -0.1 ohm (negative);
        ports 0 (P-G, up), 1 Rfb (Y-X), 2 C58 (X-M), 3 C59 (M-Y), 4 Rg (M-G). */
    struct ImpedanceCalc
    {
        /** The up port's resistance that makes it reflection-free, from the four port resistances. */
        static double upPortResistance (double r1, double r2, double r3, double r4) noexcept;

        /** S = -(M - K W)^-1 (M + K W) of the five port equations M u + K i = 0, W = diag (1 / R);
            solved in double, stored in float, with S[0][0] exactly 0. */
        static std::array<std::array<float, 5>, 5> scatteringMatrix (double ru, double r1, double r2, double r3, double r4) noexcept;

        template <typename Adaptor>
        static float calcImpedance (Adaptor& adaptor)
        {
            const auto r = adaptor.getPortResistances();
            const auto ru = upPortResistance (r[1], r[2], r[3], r[4]);
            adaptor.setSMatrixData (scatteringMatrix (ru, r[1], r[2], r[3], r[4]));
            return static_cast<float> (ru);
        }
    };

    RimshotResonatorWDF();

    /** Rfb and Rg in ohms, C58 and C59 in farads. Changed elements recompute their ports; the
        junction's scattering is recomputed once, also when nothing changed. The adaptors above the
        junction keep their resistances until the next preparation (Rb in parallel swamps the
        junction's ~1e10 ohm anyway). */
    void setComponentValues (float rfb, float rg, float c58, float c59);

    /** Takes the sample rate in each capacitor (C58, C59, Cin), recomputing the tree up to the diode, and clears their states. */
    void prepare (float sampleRate);

    /** Clears the three capacitor states. The junction's stored waves are kept (they carry the
        ring's last scattering) unless one of them is not finite: then they are zeroed too, so a
        single broken sample cannot silence the circuit for good. */
    void reset() noexcept;

    /** One sample: drive voltage in, output voltage out. */
    inline float processSample (float x) noexcept
    {
        vin.setVoltage (x);
        diode.incident (s3.reflected());
        s3.incident (diode.reflected());
        return chowdsp::wdft::voltage (c59) + chowdsp::wdft::voltage (rg);
    }

    float getUpPortResistance() const noexcept { return rtype.wdf.R; }
    const auto& getScatteringMatrix() const noexcept { return rtype.getSMatrix(); }

private:
    bool storedWavesFinite() const noexcept;

    using Resistor = chowdsp::wdft::ResistorT<float>;
    using Capacitor = chowdsp::wdft::CapacitorT<float>;
    using Source = chowdsp::wdft::ResistiveVoltageSourceT<float>;
    using RType = chowdsp::wdft::RtypeAdaptor<float, 0, ImpedanceCalc, Resistor, Capacitor, Capacitor, Resistor>;
    using S1Type = chowdsp::wdft::WDFSeriesT<float, Source, Capacitor>;
    using P1Type = chowdsp::wdft::WDFParallelT<float, S1Type, Resistor>;
    using P2Type = chowdsp::wdft::WDFParallelT<float, Resistor, RType>;
    using S2Type = chowdsp::wdft::WDFSeriesT<float, P2Type, Resistor>;
    using S3Type = chowdsp::wdft::WDFSeriesT<float, P1Type, S2Type>;
    using Diode = chowdsp::wdft::DiodeT<float, S3Type, chowdsp::wdft::DiodeQuality::Good, O>;

    Resistor rfb { 1000000.0f };
    Capacitor c58 { 4.7e-9f };
    Capacitor c59 { 4.7e-9f };
    Resistor rg { 5600.0f };
    RType rtype { rfb, c58, c59, rg };

    Source vin { 100.0f };
    Capacitor cin { 1.0e-8f };
    S1Type s1 { vin, cin };
    Resistor ra { 100000.0f };
    P1Type p1 { s1, ra };

    Resistor rb { 10000.0f };
    P2Type p2 { rb, rtype };
    Resistor rc { 47000.0f };
    S2Type s2 { p2, rc };

    S3Type s3 { p1, s2 };
    Diode diode { s3, 2.64e-9f, 0.0265f };
};
} // namespace vamba::dsp
