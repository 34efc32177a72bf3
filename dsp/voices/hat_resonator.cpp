/*
 * Computes and runs the hi-hat resonator's wave digital junction. scattering() turns the five port
 * resistances into the matrix S. The root's calcImpedance installs S through ImpedanceCalc
 * whenever a child port's value changes, and setComponentParameters forces it once more. tuning()
 * and tune() derive Rfb, Rg and the capacitance from brightness, scale and feedback. Each sample,
 * Root::compute multiplies the waves the ports reflected last time by S and hands each port its
 * wave in port order, collecting the next ones. reset() clears C1 and C2 and zeroes only the waves
 * that are not finite, so the network recovers from one bad sample.
 */
#include "dsp/voices/hat_resonator.h"

namespace vamba::dsp
{
namespace
{
    constexpr float hatResonatorRi = 1.0e9f; // amplifier input resistance, P to X
    constexpr float hatResonatorK = 1.0e11f; // open-loop gain times hatResonatorRi
    constexpr float hatResonatorRo = 0.1f; // magnitude of the (negative) output resistance
    constexpr float hatResonatorTwoPi = 6.2831855f;

    /** A kept wave or state that is not finite starts again from 0. */
    void zeroIfNotFinite (float& value) noexcept
    {
        // std::isfinite is false for NaN and both infinities, so either becomes 0 while any finite
        // value, however large, is kept.
        if (! std::isfinite (value))
            value = 0.0f;
    }

    // Clears both the incident wave a and the reflected wave b that a kit element keeps.
    void zeroIfNotFinite (chowdsp::wdft::WDFMembers<float>& wdf) noexcept
    {
        zeroIfNotFinite (wdf.a);
        zeroIfNotFinite (wdf.b);
    }
} // namespace

void HatResonatorWDF::scattering (const std::array<float, 5>& R, Matrix& S) noexcept
{
    // s123, q and p are the resistance sums that det and several J entries share, so each is
    // computed once.
    const auto r0 = R[0], r1 = R[1], r2 = R[2], r3 = R[3], r4 = R[4];
    const auto s123 = r1 + r2 + r3;
    const auto q = r1 * r4 + r2 * r3 + r2 * r4 + r3 * r4;
    const auto p = r1 * r3 + q;

    // The determinant of the three independent currents i1, i3, i4 (sign chosen positive).
    const auto det = hatResonatorK * q + hatResonatorRi * (p - hatResonatorRo * s123) + r0 * p + r1 * r2 * r3 + r1 * r2 * r4 + r1 * r3 * r4
                     - hatResonatorRo * (r0 * s123 + r1 * r2 + q);

    // J[k][j]: the current i_k that a unit wave arriving at port j drives, times det.
    Matrix J;
    J[0] = { p - hatResonatorRo * s123,
             r2 * r3 + r2 * r4 + r3 * r4 - hatResonatorRo * r2,
             hatResonatorRo * (r1 + r3) - r1 * r3 - r1 * r4,
             -hatResonatorRo * r2 - r1 * r4,
             hatResonatorRo * s123 - r1 * r3 };
    J[1] = { -hatResonatorK * r3 - hatResonatorRo * r2 + r2 * r3 + r2 * r4 + r3 * r4,
             hatResonatorK * r4 + hatResonatorRi * (r3 + r4 - hatResonatorRo) - hatResonatorRo * (r0 + r2 + r4) + r0 * r3 + r0 * r4 + r2 * r3 + r2 * r4 + r3 * r4,
             hatResonatorK * (r3 + r4) + hatResonatorRi * (r3 + r4 - hatResonatorRo) - hatResonatorRo * (r0 + r4) + r0 * r3 + r0 * r4,
             hatResonatorK * r4 + hatResonatorRi * (r4 - hatResonatorRo) - hatResonatorRo * (r0 + r2 + r4) + r0 * r4,
             hatResonatorK * r3 + hatResonatorRi * r3 + hatResonatorRo * r2 + r0 * r3 };
    J[2] = { -hatResonatorK * r3 + hatResonatorRo * (r1 + r3) - r1 * r3 - r1 * r4,
             hatResonatorK * r4 + hatResonatorRi * (r3 + r4 - hatResonatorRo) - hatResonatorRo * (r0 + r4) + r0 * r3 + r0 * r4,
             hatResonatorK * (r3 + r4) + hatResonatorRi * (r3 + r4 - hatResonatorRo) - hatResonatorRo * (r0 + r1 + r3 + r4) + r0 * r3 + r0 * r4 + r1 * r3 + r1 * r4,
             hatResonatorK * r4 + hatResonatorRi * (r4 - hatResonatorRo) - hatResonatorRo * (r0 + r4) + r0 * r4 + r1 * r4,
             hatResonatorK * r3 + hatResonatorRi * r3 - hatResonatorRo * (r1 + r3) + r0 * r3 + r1 * r3 };
    J[3] = { hatResonatorK * (r1 + r2) - hatResonatorRo * r2 - r1 * r4,
             hatResonatorK * (r2 + r4) + hatResonatorRi * (r4 - hatResonatorRo) - hatResonatorRo * (r0 + r2 + r4) + r0 * r4,
             hatResonatorK * (r4 - r1) + hatResonatorRi * (r4 - hatResonatorRo) - hatResonatorRo * (r0 + r4) + r0 * r4 + r1 * r4,
             hatResonatorK * (r2 + r4) + hatResonatorRi * (r1 + r2 + r4 - hatResonatorRo) - hatResonatorRo * (r0 + r2 + r4) + r0 * r1 + r0 * r2 + r0 * r4 + r1 * r2 + r1 * r4,
             -hatResonatorK * (r1 + r2) - hatResonatorRi * (r1 + r2) + hatResonatorRo * r2 - r0 * r1 - r0 * r2 - r1 * r2 };
    J[4] = { -hatResonatorK * s123 + hatResonatorRo * s123 - r1 * r3,
             -hatResonatorK * r2 + hatResonatorRi * r3 + hatResonatorRo * r2 + r0 * r3,
             hatResonatorK * (r1 + r3) + hatResonatorRi * r3 - hatResonatorRo * (r1 + r3) + r0 * r3 + r1 * r3,
             -hatResonatorK * r2 - hatResonatorRi * (r1 + r2) + hatResonatorRo * r2 - r0 * r1 - r0 * r2 - r1 * r2,
             hatResonatorK * s123 + hatResonatorRi * s123 - hatResonatorRo * s123 + r0 * r1 + r0 * r2 + r0 * r3 + r1 * r2 + r1 * r3 };

    // b_k = a_k - 2 R_k i_k.
    const auto invDet = 1.0f / det;
    // Each row is scaled by 2 R_k / det because J holds currents times det; subtracting from the
    // identity gives b_k = a_k - 2 R_k i_k, one row for each leaving wave.
    for (size_t k = 0; k < 5; ++k)
    {
        const auto factor = 2.0f * R[k] * invDet;
        for (size_t j = 0; j < 5; ++j)
            S[k][j] = (k == j ? 1.0f : 0.0f) - factor * J[k][j];
    }
}

HatResonatorWDF::Components HatResonatorWDF::tuning (float brightnessHz, float scale, float feedbackOhms) noexcept
{
    // Rg runs from 100 ohm at scale 0 (100^0) to 10 kohm at scale 1; scale 0.5 gives 0.5^0.37 of
    // about 0.774 and Rg of about 3.5 kohm.
    const auto rgOhms = 100.0f * std::pow (100.0f, std::pow (scale, 0.37f));
    // Example: brightness 8000 Hz, Rg 100 ohm and feedback 820 kohm give sqrt (Rg Rfb) of about
    // 9055 ohm and C of about 2.2 nF.
    const auto capacitance = 1.0f / (hatResonatorTwoPi * brightnessHz * std::sqrt (rgOhms * feedbackOhms));
    return { feedbackOhms, rgOhms, capacitance };
}

void HatResonatorWDF::prepare (float sampleRate)
{
    c1.prepare (sampleRate);
    c2.prepare (sampleRate);
}

void HatResonatorWDF::reset() noexcept
{
    c1.reset();
    c2.reset();

    // Cin is cleared only when the wave it would reflect is no longer finite; otherwise it keeps
    // its charge across the reset.
    if (! std::isfinite (cin.reflected()))
        cin.reset();
    for (auto* wdf : { &vin.wdf, &cin.wdf, &inputBranch.wdf, &rfb.wdf, &c1.wdf, &c2.wdf, &rg.wdf })
        zeroIfNotFinite (*wdf);
    root.clearNonFiniteWaves();
}

void HatResonatorWDF::setComponentParameters (float rfbOhms, float rgOhms, float capacitance)
{
    rfb.setResistanceValue (rfbOhms);
    rg.setResistanceValue (rgOhms);
    c1.setCapacitanceValue (capacitance);
    c2.setCapacitanceValue (capacitance);
    root.calcImpedance();
}

void HatResonatorWDF::tune (float brightnessHz, float scale, float feedbackOhms)
{
    const auto values = tuning (brightnessHz, scale, feedbackOhms);
    setComponentParameters (values.rfb, values.rg, values.capacitance);
}

HatResonatorWDF::Root::Root (Series& p0, Resistor& p1, Capacitor& p2, Capacitor& p3, Resistor& p4)
    : port0 (p0), port1 (p1), port2 (p2), port3 (p3), port4 (p4)
{
    // Registering as parent routes every later impedance change of a port to this root's
    // calcImpedance, which rebuilds S.
    port0.connectToParent (this);
    port1.connectToParent (this);
    port2.connectToParent (this);
    port3.connectToParent (this);
    port4.connectToParent (this);
}

std::array<float, 5> HatResonatorWDF::Root::getPortResistances() const noexcept
{
    return { port0.wdf.R, port1.wdf.R, port2.wdf.R, port3.wdf.R, port4.wdf.R };
}

void HatResonatorWDF::Root::compute() noexcept
{
    // The input voltage set just before this call enters only through port 0's reflection below,
    // so it reaches the scattering on the next sample.
    product.multiply (aVec, bVec);

    // Each port takes its leaving wave and reflects its next incident one at once, so aVec is
    // ready for the next call.
    port0.incident (bVec[0]);
    aVec[0] = port0.reflected();
    port1.incident (bVec[1]);
    aVec[1] = port1.reflected();
    port2.incident (bVec[2]);
    aVec[2] = port2.reflected();
    port3.incident (bVec[3]);
    aVec[3] = port3.reflected();
    port4.incident (bVec[4]);
    aVec[4] = port4.reflected();
}

void HatResonatorWDF::Root::clearNonFiniteWaves() noexcept
{
    for (auto& wave : aVec)
        zeroIfNotFinite (wave);
    for (auto& wave : bVec)
        zeroIfNotFinite (wave);
}
} // namespace vamba::dsp
