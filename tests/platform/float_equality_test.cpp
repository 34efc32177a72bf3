#include "platform/float_equality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace float_equality_test
{
constexpr float minNormal = 1.1754944e-38f;
constexpr float epsilon = 1.1920929e-7f;
constexpr float inf = std::numeric_limits<float>::infinity();

struct EqualityCase
{
    float a, b;
    bool equal;
};

const EqualityCase equalityCases[] = {
    { 0.0f, 0.0f, true },
    { 0.0f, -0.0f, true },
    { 0.0f, minNormal, true },                // difference at the smallest normal counts as equal
    { 0.0f, 2.0f * minNormal, false },
    { 1.0e-40f, -1.0e-40f, true },            // denormals of opposite sign differ by less than the smallest normal
    { minNormal, -minNormal, false },         // opposite signs, difference twice the smallest normal
    { 1.0f, 1.0f + epsilon, true },
    { 1.0f, 1.0f + 2.0f * epsilon, false },
    { -1.0f, 1.0f, false },
    { 1.0e30f, std::nextafter (1.0e30f, inf), true }, // one step apart is within the relative tolerance
    { 1.0e30f, 1.0001e30f, false },
    { 3.0e38f, -3.0e38f, false },             // the difference overflows to infinity
    { inf, inf, true },
    { -inf, inf, false },
    { inf, 3.0e38f, false },
    { NAN, NAN, false },
    { NAN, 0.0f, false },
};

TEST (FloatEquality, FollowsTheToleranceRule)
{
    for (const auto& c : equalityCases)
    {
        EXPECT_EQ (vamba::floats_equal (c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ (vamba::floats_equal (c.b, c.a), c.equal) << c.b << " vs " << c.a;
    }
}
} // namespace float_equality_test
