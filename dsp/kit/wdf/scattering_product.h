#pragma once

#include "dsp/kit/buffers/round_up_to_four.h"

#include <array>
#include <cstddef>
#include <type_traits>

#include <xsimd/xsimd.hpp>

namespace chowdsp::wdft
{
/** The product b = S a of an R-type junction, run every sample.

    For float the matrix is also kept by columns, its rows padded with zeros to a multiple of four,
    so each column multiplies one broadcast wave and four rows advance at once. Each row still
    starts at 0 and adds its products from column 0 up, one rounding per operation, exactly as the
    plain row loop does: the waves come out the same to the bit, for a fraction of the work of a
    loop the compiler leaves scalar. Other types take the plain loop. */
template <typename T, std::size_t N>
class ScatteringProduct
{
public:
    using Matrix = std::array<std::array<T, N>, N>;
    using Vector = std::array<T, N>;

    /** Takes a new matrix; runs when the junction's port resistances change. */
    void setMatrix (const Matrix& matrix) noexcept
    {
        if constexpr (vectorised)
        {
#pragma GCC unroll 8
            for (std::size_t col = 0; col < N; ++col)
#pragma GCC unroll 8
                for (std::size_t row = 0; row < N; ++row)
                    columns[col][row] = matrix[row][col];
        }
        else
        {
            rows = matrix;
        }
    }

    /** out = S in. */
    void multiply (const Vector& in, Vector& out) const noexcept
    {
        if constexpr (vectorised)
        {
            std::array<Lanes, numGroups> sums;
            for (auto& sum : sums)
                sum = Lanes (0.0f);
#pragma GCC unroll 8
            for (std::size_t col = 0; col < N; ++col)
            {
                const Lanes wave (in[col]);
#pragma GCC unroll 2
                for (std::size_t group = 0; group < numGroups; ++group)
                    sums[group] += Lanes::load_unaligned (columns[col].data() + 4 * group) * wave;
            }

            alignas (16) std::array<float, paddedRows> result;
#pragma GCC unroll 2
            for (std::size_t group = 0; group < numGroups; ++group)
                sums[group].store_aligned (result.data() + 4 * group);
#pragma GCC unroll 8
            for (std::size_t row = 0; row < N; ++row)
                out[row] = result[row];
        }
        else
        {
            for (std::size_t row = 0; row < N; ++row)
            {
                T sum = (T) 0;
                for (std::size_t col = 0; col < N; ++col)
                    sum += rows[row][col] * in[col];
                out[row] = sum;
            }
        }
    }

private:
    static constexpr bool vectorised = std::is_same_v<T, float>;
    static constexpr std::size_t paddedRows = vamba::dsp::round_up_to_four ((int) N);
    static constexpr std::size_t numGroups = paddedRows / 4;
    using Lanes = xsimd::make_sized_batch_t<float, 4>;

    std::array<std::array<float, paddedRows>, vectorised ? N : 0> columns {};
    std::conditional_t<vectorised, std::array<int, 0>, Matrix> rows {};
};
} // namespace chowdsp::wdft
