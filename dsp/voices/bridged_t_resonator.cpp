#include "dsp/voices/bridged_t_resonator.h"

namespace vamba::dsp
{
namespace
{
    constexpr float Ri = 1.0e9f; // amplifier input resistance
    constexpr float K = 1.0e11f; // gain times input resistance
    constexpr float Ro = 0.1f; // magnitude of the (negative) output resistance
} // namespace

float bridged_t_scattering (float r1, float r2, float r3, float r4, std::array<std::array<float, 5>, 5>& S) noexcept
{
    const auto r12 = r1 + r2;
    const auto r123 = r12 + r3;

    const auto D0 = r12 * r3 + r123 * r4 - Ro * r123;
    const auto N0 = Ri * ((101.0f * r2 + r1) * r3 + 101.0f * r123 * r4)
                    + r1 * r2 * r3 + r1 * (r2 + r3) * r4
                    - Ro * (Ri * r123 + r123 * r4 + r1 * r2 + r2 * r3);
    const auto iD = 1.0f / D0;
    const auto iN = 1.0f / N0;

    // Row 0: the wave sent up, over D0 alone.
    S[0][0] = 0.0f;
    S[0][1] = (Ro * r2 - r2 * r3 - (r2 + r3) * r4) * iD;
    S[0][2] = (r1 * r3 + r1 * r4 - Ro * (r1 + r3)) * iD;
    S[0][3] = (r1 * r4 + Ro * r2) * iD;
    S[0][4] = (r1 * r3 - Ro * r123) * iD;

    // Column 0: the drive's share in each child's wave, over N0 alone.
    S[1][0] = (K * r1 * r3 - r1 * r2 * r3 + Ro * r1 * r2 - r1 * (r2 + r3) * r4) * iN;
    S[2][0] = (K * r2 * r3 + r1 * r2 * r3 + r1 * r2 * r4 - Ro * (r1 * r2 + r2 * r3)) * iN;
    S[3][0] = (r1 * r3 * r4 - K * r12 * r3 + Ro * r2 * r3) * iN;
    S[4][0] = (K * r123 * r4 + r1 * r3 * r4 - Ro * r123 * r4) * iN;

    // The child-to-child block: U / D0 + W / N0.
    S[1][1] = (r2 * r3 + r2 * r4 - Ro * r2 + r3 * r4 - Ro * r3) * iD
              - (K * r1 * r4 + r1 * r2 * r3 + r1 * r2 * r4 + r1 * r3 * r4 + Ri * r1 * (r3 + r4 - Ro) - Ro * r1 * (r2 + r4)) * iN;
    S[1][2] = -r1 * (r3 + r4 - Ro) * iD
              - (K * r1 * (r3 + r4) - Ro * r1 * r4 + Ri * r1 * (r3 + r4 - Ro)) * iN;
    S[1][3] = -r1 * (r4 - Ro) * iD
              - (K * r1 * r4 + Ri * r1 * (r4 - Ro) - Ro * r1 * (r2 + r4)) * iN;
    S[1][4] = -r1 * r3 * iD
              - (K * r1 * r3 + Ro * r1 * r2 + Ri * r1 * r3) * iN;

    S[2][1] = -r2 * (r3 + r4 - Ro) * iD
              - (K * r2 * r4 - Ro * r2 * r4 + Ri * r2 * (r3 + r4 - Ro)) * iN;
    S[2][2] = -r2 * (r3 + r4 - Ro) * iD
              + (K * (r1 + r3) * r4 + r1 * r3 * r4 + Ri * (r1 * r3 + r1 * r4 - Ro * r1 + r3 * r4 - Ro * r3) - Ro * (r1 + r3) * r4) * iN;
    S[2][3] = -r2 * (r4 - Ro) * iD
              - (K * r2 * r4 + r1 * r2 * r4 - Ro * r2 * r4 + Ri * r2 * (r4 - Ro)) * iN;
    S[2][4] = -r2 * r3 * iD
              - (K * r2 * r3 + r1 * r2 * r3 + Ri * r2 * r3 - Ro * (r1 * r2 + r2 * r3)) * iN;

    S[3][1] = -r3 * (r4 - Ro) * iD
              - (K * r3 * (r2 + r4) + Ri * r3 * (r4 - Ro) - Ro * r3 * (r2 + r4)) * iN;
    S[3][2] = -r3 * (r4 - Ro) * iD
              + (K * r3 * (r1 - r4) - r1 * r3 * r4 + Ro * r3 * r4 - Ri * r3 * (r4 - Ro)) * iN;
    S[3][3] = r12 * (r4 - Ro) * iD
              - (K * r3 * (r2 + r4) + r1 * r2 * r3 + r1 * r3 * r4 + Ri * r3 * (r1 + r2 + r4 - Ro) - Ro * r3 * (r2 + r4)) * iN;
    S[3][4] = r3 * r12 * iD
              + (K * r12 * r3 + r1 * r2 * r3 - Ro * r2 * r3 + Ri * r12 * r3) * iN;

    S[4][1] = -r3 * r4 * iD
              + (K * r2 * r4 - Ro * r2 * r4 - Ri * r3 * r4) * iN;
    S[4][2] = -r3 * r4 * iD
              - (K * (r1 + r3) * r4 + r1 * r3 * r4 + Ri * r3 * r4 - Ro * (r1 + r3) * r4) * iN;
    S[4][3] = r4 * r12 * iD
              + (K * r2 * r4 + r1 * r2 * r4 - Ro * r2 * r4 + Ri * r12 * r4) * iN;
    S[4][4] = -r4 * r123 * iD
              + (K * r2 * r3 + r1 * r2 * r3 + Ri * (r12 * r3 - Ro * r123) - Ro * (r1 * r2 + r2 * r3)) * iN;

    return N0 / D0;
}
} // namespace vamba::dsp
