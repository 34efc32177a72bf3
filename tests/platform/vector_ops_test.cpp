/*
 * Compares each vector routine with a plain scalar formula over lengths around the SIMD widths and
 * over shifted start offsets, then checks aliased calls and max_magnitude. Arrays carves dest, a
 * and b out of one buffer pre-filled with -99, leaving an 8-float gap after each array, so an
 * overrun lands on a sentinel. a_at and b_at give each index a reproducible input that the
 * expected lambda can recompute independently of the arrays.
 */
#include "platform/vector_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace vector_ops_test
{
// Lengths around the SIMD widths, starts offset so the arrays are not 16-byte aligned.
constexpr int lengths[] = { 0, 1, 3, 4, 5, 7, 8, 13, 64, 67 };
// Each array's start moves by 0, 1 or 3 floats from the start of the buffer.
constexpr int offsets[] = { 0, 1, 3 };

float a_at (int i) { return 0.37f * (float) i - 4.0f; }
// i*i % 17 runs from 0 to 16, so b spans 1.5 down to 1.5 - 0.11*16 = -0.26, mixing signs without
// being a simple ramp.
float b_at (int i) { return 1.5f - 0.11f * (float) (i * i % 17); }

struct Arrays
{
    // For offset 1 and n=3: dest starts at 1, a at 1+3+8=12 and b at 23. The storage holds
    // 3*(3+8)=33 floats, so b ends at 25 with floats 26 to 32 left spare.
    explicit Arrays (int offset, int n) : storage (3 * (size_t) (n + 8), -99.0f), n (n)
    {
        dest = storage.data() + offset;
        a = dest + n + 8;
        b = a + n + 8;
        for (int i = 0; i < n; ++i)
        {
            a[i] = a_at (i);
            b[i] = b_at (i);
        }
    }

    std::vector<float> storage;
    int n;
    float *dest, *a, *b;
};

struct BinaryCase
{
    const char* name;
    // Every routine is wrapped to one four-argument shape; the unary routines ignore b, and fill
    // and clear ignore both inputs.
    std::function<void (float*, const float*, const float*, int)> routine;
    std::function<float (float, float)> expected;
};

TEST (VectorOps, ElementWiseRoutinesMatchPlainLoops)
{
    const BinaryCase cases[] = {
        { "add", vamba::vec::add, [] (float a, float b) { return a + b; } },
        { "subtract", vamba::vec::subtract, [] (float a, float b) { return a - b; } },
        { "multiply", vamba::vec::multiply, [] (float a, float b) { return a * b; } },
        { "scale", [] (float* d, const float* a, const float*, int n) { vamba::vec::scale (d, a, -2.5f, n); },
          [] (float a, float) { return a * -2.5f; } },
        { "scale_and_add", [] (float* d, const float* a, const float* b, int n) { vamba::vec::scale_and_add (d, a, 0.75f, b, n); },
          [] (float a, float b) { return a * 0.75f + b; } },
        { "offset", [] (float* d, const float* a, const float*, int n) { vamba::vec::offset (d, a, 1.13123169e-05f, n); },
          [] (float a, float) { return a + 1.13123169e-05f; } },
        { "abs", [] (float* d, const float* a, const float*, int n) { vamba::vec::abs (d, a, n); },
          [] (float a, float) { return std::abs (a); } },
        { "clip", [] (float* d, const float* a, const float*, int n) { vamba::vec::clip (d, a, -1.0f, 2.0f, n); },
          [] (float a, float) { return a < -1.0f ? -1.0f : (a > 2.0f ? 2.0f : a); } },
        { "fill", [] (float* d, const float*, const float*, int n) { vamba::vec::fill (d, 0.25f, n); },
          [] (float, float) { return 0.25f; } },
        { "clear", [] (float* d, const float*, const float*, int n) { vamba::vec::clear (d, n); },
          [] (float, float) { return 0.0f; } },
    };

    for (const auto& c : cases)
        for (int offset : offsets)
            for (int n : lengths)
            {
                Arrays arrays (offset, n);
                c.routine (arrays.dest, arrays.a, arrays.b, n);
                for (int i = 0; i < n; ++i)
                    EXPECT_FLOAT_EQ (arrays.dest[i], c.expected (a_at (i), b_at (i))) << c.name << " n=" << n << " i=" << i;
                // dest[n] is the first float of the gap before a, so it stays -99 unless the
                // routine wrote past n.
                EXPECT_EQ (arrays.dest[n], -99.0f) << c.name << ": wrote past the end, n=" << n;
            }
}

TEST (VectorOps, RoutinesWorkInPlace)
{
    for (int n : lengths)
    {
        Arrays arrays (1, n);
        // Each call passes an output that is also an input; b is updated first, so the two later
        // steps work from the new b.
        vamba::vec::scale_and_add (arrays.b, arrays.a, 2.0f, arrays.b, n); // b += 2a
        vamba::vec::subtract (arrays.a, arrays.a, arrays.b, n);            // a = a - b
        vamba::vec::scale_and_add (arrays.a, arrays.a, -1.0f, arrays.b, n); // a = b - a
        for (int i = 0; i < n; ++i)
        {
            const float b = b_at (i) + 2.0f * a_at (i);
            EXPECT_FLOAT_EQ (arrays.b[i], b) << i;
            // After a = a - b and then a = -1 x a + b, the result is b - (a_at - b), where b
            // already includes the 2a term.
            EXPECT_FLOAT_EQ (arrays.a[i], b - (a_at (i) - b)) << i;
        }
    }
}

TEST (VectorOps, MaxMagnitudeFindsTheLargestAbsoluteValue)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::vector<float> values;
        float expected;
    };
    // An empty input gives 0. The nine-element rows put the largest magnitude at index 7 and then
    // at index 8, the element after the first eight. A negative infinity is reported as +inf.
    const Case cases[] = {
        { {}, 0.0f },
        { { 0.5f }, 0.5f },
        { { 0.1f, -3.0f, 2.0f }, 3.0f },
        { { 1, 2, 3, 4, 5, 6, 7, -99.9f, 9 }, 99.9f },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 100.0f }, 100.0f },
        { { 1, -inf, 3 }, inf },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vamba::vec::max_magnitude (c.values.data(), (int) c.values.size()), c.expected);

    // A NaN first, in the middle or last of nine values makes the whole result NaN.
    for (int at : { 0, 4, 8 })
    {
        std::vector<float> values (9, 1.0f);
        values[(size_t) at] = nan;
        EXPECT_TRUE (std::isnan (vamba::vec::max_magnitude (values.data() + 0, 9))) << at;
    }

    // Starting at index 1 includes the -7, which counts as 7; starting at index 2 skips it,
    // leaving 0.5.
    std::vector<float> values (11, 0.5f);
    values[1] = -7.0f;
    EXPECT_EQ (vamba::vec::max_magnitude (values.data() + 1, 10), 7.0f);
    EXPECT_EQ (vamba::vec::max_magnitude (values.data() + 2, 9), 0.5f);
}
} // namespace vector_ops_test
