/*
 * Computes, in closed form, the scattering matrix of an R-type adaptor for an amplifier with a
 * bridged-T network in its feedback path. The four child resistances go in; the function fills S
 * and returns R0, the resistance that makes port 0 reflection-free. It is pure and keeps no state.
 * BridgedTImpedanceCalc calls it when the adaptor's child impedances change, writes S into the
 * adaptor and hands R0 up to the root source.
 */
#include "dsp/voices/bridged_t_resonator.h"

namespace vamba::dsp
{
namespace
{
    constexpr float bridgedTResonatorRi = 1.0e9f; // amplifier input resistance
    constexpr float bridgedTResonatorK = 1.0e11f; // gain times input resistance
    constexpr float bridgedTResonatorRo = 0.1f; // magnitude of the (negative) output resistance
} // namespace

float bridged_t_scattering (float r1, float r2, float r3, float r4, std::array<std::array<float, 5>, 5>& S) noexcept
{
    // Partial sums of the series resistances, reused throughout the entries below.
    const auto r12 = r1 + r2;
    const auto r123 = r12 + r3;

    // The denominator of R0. For r1 = r2 = r3 = r4 = 1: r12 = 2 and r123 = 3, so D0 = 2 + 3 - 0.3
    // = 4.7.
    const auto D0 = r12 * r3 + r123 * r4 - bridgedTResonatorRo * r123;
    // The numerator of R0, dominated by the 1e9 input resistance. With all four resistances equal
    // to 1 it is about 4.047e11, so R0 is about 8.6e10.
    const auto N0 = bridgedTResonatorRi * ((101.0f * r2 + r1) * r3 + 101.0f * r123 * r4)
                    + r1 * r2 * r3 + r1 * (r2 + r3) * r4
                    - bridgedTResonatorRo * (bridgedTResonatorRi * r123 + r123 * r4 + r1 * r2 + r2 * r3);
    // Taking the reciprocals once lets each of the 24 nonzero entries multiply instead of divide;
    // a zero D0 or N0 gives infinities in every entry.
    const auto iD = 1.0f / D0;
    const auto iN = 1.0f / N0;

    // Row 0: the wave sent up, over D0 alone.
    S[0][0] = 0.0f;
    // S[0][0] is zero because port 0 is adapted: the wave sent up doesn't depend on the wave
    // arriving from the root.
    S[0][1] = (bridgedTResonatorRo * r2 - r2 * r3 - (r2 + r3) * r4) * iD;
    S[0][2] = (r1 * r3 + r1 * r4 - bridgedTResonatorRo * (r1 + r3)) * iD;
    S[0][3] = (r1 * r4 + bridgedTResonatorRo * r2) * iD;
    S[0][4] = (r1 * r3 - bridgedTResonatorRo * r123) * iD;

    // Column 0: the drive's share in each child's wave, over N0 alone.
    S[1][0] = (bridgedTResonatorK * r1 * r3 - r1 * r2 * r3 + bridgedTResonatorRo * r1 * r2 - r1 * (r2 + r3) * r4) * iN;
    // Each column-0 entry carries the 1e11 term, the amplifier's gain acting on the drive.
    S[2][0] = (bridgedTResonatorK * r2 * r3 + r1 * r2 * r3 + r1 * r2 * r4 - bridgedTResonatorRo * (r1 * r2 + r2 * r3)) * iN;
    S[3][0] = (r1 * r3 * r4 - bridgedTResonatorK * r12 * r3 + bridgedTResonatorRo * r2 * r3) * iN;
    S[4][0] = (bridgedTResonatorK * r123 * r4 + r1 * r3 * r4 - bridgedTResonatorRo * r123 * r4) * iN;

    // The child-to-child block: U / D0 + W / N0.
    S[1][1] = (r2 * r3 + r2 * r4 - bridgedTResonatorRo * r2 + r3 * r4 - bridgedTResonatorRo * r3) * iD
              - (bridgedTResonatorK * r1 * r4 + r1 * r2 * r3 + r1 * r2 * r4 + r1 * r3 * r4 + bridgedTResonatorRi * r1 * (r3 + r4 - bridgedTResonatorRo) - bridgedTResonatorRo * r1 * (r2 + r4)) * iN;
    S[1][2] = -r1 * (r3 + r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r1 * (r3 + r4) - bridgedTResonatorRo * r1 * r4 + bridgedTResonatorRi * r1 * (r3 + r4 - bridgedTResonatorRo)) * iN;
    S[1][3] = -r1 * (r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r1 * r4 + bridgedTResonatorRi * r1 * (r4 - bridgedTResonatorRo) - bridgedTResonatorRo * r1 * (r2 + r4)) * iN;
    S[1][4] = -r1 * r3 * iD
              - (bridgedTResonatorK * r1 * r3 + bridgedTResonatorRo * r1 * r2 + bridgedTResonatorRi * r1 * r3) * iN;

    // The rows for ports 2 to 4 follow the same split, each with the child's own resistance as a
    // common factor in the D0 part.
    S[2][1] = -r2 * (r3 + r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r2 * r4 - bridgedTResonatorRo * r2 * r4 + bridgedTResonatorRi * r2 * (r3 + r4 - bridgedTResonatorRo)) * iN;
    S[2][2] = -r2 * (r3 + r4 - bridgedTResonatorRo) * iD
              + (bridgedTResonatorK * (r1 + r3) * r4 + r1 * r3 * r4 + bridgedTResonatorRi * (r1 * r3 + r1 * r4 - bridgedTResonatorRo * r1 + r3 * r4 - bridgedTResonatorRo * r3) - bridgedTResonatorRo * (r1 + r3) * r4) * iN;
    S[2][3] = -r2 * (r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r2 * r4 + r1 * r2 * r4 - bridgedTResonatorRo * r2 * r4 + bridgedTResonatorRi * r2 * (r4 - bridgedTResonatorRo)) * iN;
    S[2][4] = -r2 * r3 * iD
              - (bridgedTResonatorK * r2 * r3 + r1 * r2 * r3 + bridgedTResonatorRi * r2 * r3 - bridgedTResonatorRo * (r1 * r2 + r2 * r3)) * iN;

    S[3][1] = -r3 * (r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r3 * (r2 + r4) + bridgedTResonatorRi * r3 * (r4 - bridgedTResonatorRo) - bridgedTResonatorRo * r3 * (r2 + r4)) * iN;
    S[3][2] = -r3 * (r4 - bridgedTResonatorRo) * iD
              + (bridgedTResonatorK * r3 * (r1 - r4) - r1 * r3 * r4 + bridgedTResonatorRo * r3 * r4 - bridgedTResonatorRi * r3 * (r4 - bridgedTResonatorRo)) * iN;
    // The diagonal entries are each port's self-reflection; the W part includes the terms in Ri.
    S[3][3] = r12 * (r4 - bridgedTResonatorRo) * iD
              - (bridgedTResonatorK * r3 * (r2 + r4) + r1 * r2 * r3 + r1 * r3 * r4 + bridgedTResonatorRi * r3 * (r1 + r2 + r4 - bridgedTResonatorRo) - bridgedTResonatorRo * r3 * (r2 + r4)) * iN;
    S[3][4] = r3 * r12 * iD
              + (bridgedTResonatorK * r12 * r3 + r1 * r2 * r3 - bridgedTResonatorRo * r2 * r3 + bridgedTResonatorRi * r12 * r3) * iN;

    S[4][1] = -r3 * r4 * iD
              + (bridgedTResonatorK * r2 * r4 - bridgedTResonatorRo * r2 * r4 - bridgedTResonatorRi * r3 * r4) * iN;
    S[4][2] = -r3 * r4 * iD
              - (bridgedTResonatorK * (r1 + r3) * r4 + r1 * r3 * r4 + bridgedTResonatorRi * r3 * r4 - bridgedTResonatorRo * (r1 + r3) * r4) * iN;
    S[4][3] = r4 * r12 * iD
              + (bridgedTResonatorK * r2 * r4 + r1 * r2 * r4 - bridgedTResonatorRo * r2 * r4 + bridgedTResonatorRi * r12 * r4) * iN;
    S[4][4] = -r4 * r123 * iD
              + (bridgedTResonatorK * r2 * r3 + r1 * r2 * r3 + bridgedTResonatorRi * (r12 * r3 - bridgedTResonatorRo * r123) - bridgedTResonatorRo * (r1 * r2 + r2 * r3)) * iN;

    // R0 is handed to the adaptor's parent as port 0's resistance; it must match the D0 and N0
    // used in S, so it is computed from the same values.
    return N0 / D0;
}
} // namespace vamba::dsp
