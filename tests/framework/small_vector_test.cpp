/*
 * Tests chowdsp::SmallVector with an inline capacity of 4 or 2. Elements stay inline up to that
 * capacity, then move in order into the growable list on the next push, and the vector stays in
 * that mode after clear. The tests also cover move-only elements and copies of both inline and
 * grown vectors.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/memory/small_vector.h"

namespace small_vector_test
{
TEST (SmallVector, KeepsNInlineThenMovesInOrderToTheGrowableList)
{
    chowdsp::SmallVector<int, 4> values;
    for (int i = 0; i < 4; ++i)
        values.push_back (i * 10);
    EXPECT_FALSE (values.is_using_vector());
    EXPECT_EQ (values.size(), 4u);

    // The fifth push goes past the inline capacity of 4, so all five values must still read back
    // in order after the switch.
    values.push_back (40);
    EXPECT_TRUE (values.is_using_vector());
    ASSERT_EQ (values.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (values[static_cast<size_t> (i)], i * 10);

    values.clear();
    EXPECT_TRUE (values.empty());
    EXPECT_TRUE (values.is_using_vector()) << "the growable list is used from then on";
}

TEST (SmallVector, HoldsMoveOnlyElements)
{
    chowdsp::SmallVector<std::unique_ptr<int>, 2> values;
    for (int i = 0; i < 3; ++i)
        values.emplace_back (std::make_unique<int> (i));
    int expected = 0;
    for (auto& v : values)
        EXPECT_EQ (*v, expected++);

    auto moved = std::move (values);
    EXPECT_EQ (moved.size(), 3u);
    EXPECT_EQ (*moved.back(), 2);
}

TEST (SmallVector, CopiesInlineAndGrownLists)
{
    // With n = 2 the elements stay within the inline capacity of 4, while n = 7 goes past it, so
    // both storage modes get copied.
    for (int n : { 2, 7 })
    {
        chowdsp::SmallVector<std::pair<int, bool>, 4> original;
        for (int i = 0; i < n; ++i)
            original.push_back ({ i, i % 2 == 0 });
        auto copy = original;
        ASSERT_EQ (copy.size(), original.size());
        for (size_t i = 0; i < copy.size(); ++i)
            EXPECT_EQ (copy[i], original[i]);
    }
}
} // namespace small_vector_test
