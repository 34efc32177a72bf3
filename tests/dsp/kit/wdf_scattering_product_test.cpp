/*
 * Checks that ScatteringProduct::multiply gives bit-for-bit the result of rowByRow, which sums
 * each row from column 0 upward. This is tested for float sizes 3 to 6 and double size 5. A second
 * test checks that setMatrix replaces an earlier matrix entirely.
 */
#include "dsp/kit/wdf/scattering_product.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace wdf_scattering_product_test
{
using chowdsp::wdft::ScatteringProduct;
/** The definition: each row starts at 0 and adds its products from column 0 up. */
template <typename T, std::size_t N>
std::array<T, N> rowByRow (const std::array<std::array<T, N>, N>& S, const std::array<T, N>& a)
{
    std::array<T, N> b {};
    for (std::size_t row = 0; row < N; ++row)
    {
        // Starting from zero and adding in column order fixes the rounding that multiply must
        // reproduce exactly.
        T sum = (T) 0;
        for (std::size_t col = 0; col < N; ++col)
            sum += S[row][col] * a[col];
        b[row] = sum;
    }
    return b;
}

/** Entries and waves of mixed sizes and signs, so a different order of additions would round differently. */
template <typename T, std::size_t N>
void expectSameToTheBit (T scale)
{
    std::array<std::array<T, N>, N> S {};
    std::array<T, N> a {};
    for (std::size_t row = 0; row < N; ++row)
    {
        // Waves alternate between small positive and large negative values, growing with row + 1
        // and scaled by the caller's factor.
        a[row] = (T) (row % 2 == 0 ? 1.0e-3 : -7.5) * (T) (row + 1) * scale;
        for (std::size_t col = 0; col < N; ++col)
            S[row][col] = (T) ((row * 7 + col * 3) % 5 == 0 ? -0.333333 : 1.0e4 / (double) (row + col + 1)) * (T) ((row + col) % 3 == 0 ? 1.0e-4 : 1.0);
    }

    ScatteringProduct<T, N> product;
    product.setMatrix (S);
    std::array<T, N> b {};
    product.multiply (a, b);

    const auto expected = rowByRow (S, a);
    // EXPECT_EQ rather than EXPECT_NEAR: any reordered summation would show up here.
    for (std::size_t row = 0; row < N; ++row)
        EXPECT_EQ (b[row], expected[row]) << "N " << N << ", row " << row;
}

TEST (WdfScatteringProduct, EqualsTheRowByRowSumToTheBit)
{
    // The small and large scales move the partial sums into different exponent ranges.
    for (const auto scale : { 1.0f, 3.1e-5f, 2.7e4f })
    {
        expectSameToTheBit<float, 3> (scale);
        expectSameToTheBit<float, 4> (scale);
        expectSameToTheBit<float, 5> (scale);
        expectSameToTheBit<float, 6> (scale);
        expectSameToTheBit<double, 5> ((double) scale);
    }
}

TEST (WdfScatteringProduct, TakesANewMatrixWhole)
{
    std::array<std::array<float, 5>, 5> first {}, second {};
    for (std::size_t k = 0; k < 5; ++k)
    {
        first[k][k] = 1.0f;
        // The second matrix has 2 on the anti-diagonal, so b[k] = 2 a[4 - k], giving 10, 8, 6, 4,
        // 2. Any identity entry left over from first would add a[k].
        second[k][4 - k] = 2.0f;
    }
    const std::array<float, 5> a { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f };

    ScatteringProduct<float, 5> product;
    product.setMatrix (first);
    product.setMatrix (second);
    std::array<float, 5> b {};
    product.multiply (a, b);
    EXPECT_EQ (b, (std::array<float, 5> { 10.0f, 8.0f, 6.0f, 4.0f, 2.0f }));
}
} // namespace wdf_scattering_product_test
