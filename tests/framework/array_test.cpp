/*
 * Tests vamba::Array, a list with a fixed capacity. Every slot starts value-initialised, and
 * append copies only what fits and reports whether all of it did. An initializer list keeps only
 * the first capacity elements, and clear both empties the list and resets the slots.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/array.h"
#include "framework/tweak_params.h"

namespace array_test
{
TEST (Array, StartsEmptyWithEverySlotValueInitialised)
{
    vamba::Array<int*, 5> list;
    EXPECT_EQ (list.size(), 0u);
    EXPECT_EQ (list.capacity(), 5u);
    for (size_t i = 0; i < list.capacity(); ++i)
        EXPECT_EQ (list[i], nullptr);

    vamba::Array<vamba::TweakParams, 6> groups;
    for (size_t i = 0; i < groups.capacity(); ++i)
        EXPECT_TRUE (groups[i].name.empty() && groups[i].params.empty());
}

TEST (Array, KeepsWhatFitsAndRefusesTheRest)
{
    struct Case
    {
        std::vector<int> first, second;
        std::vector<int> expected;
        bool allFitted;
    };
    // The capacity is 3 in every case. For example, {1, 2} followed by {3, 4} keeps 1, 2, 3, and
    // append reports false because 4 was dropped.
    const Case cases[] = {
        { {}, {}, {}, true },
        { { 1, 2 }, { 3 }, { 1, 2, 3 }, true },
        { { 1, 2 }, { 3, 4 }, { 1, 2, 3 }, false },
        { { 1, 2, 3 }, { 4 }, { 1, 2, 3 }, false },
    };

    for (const auto& [first, second, expected, allFitted] : cases)
    {
        vamba::Array<int, 3> list;
        for (int v : first)
            list.push_back (v);
        vamba::Array<int, 4> other;
        for (int v : second)
            other.push_back (v);

        EXPECT_EQ (list.append (other), allFitted);
        EXPECT_EQ (std::vector<int> (list.begin(), list.end()), expected);
    }
}

TEST (Array, ClearEmptiesEverySlot)
{
    // Four values go into three slots: 7, 8 and 9 are kept and 10 is dropped.
    vamba::Array<int, 3> list { 7, 8, 9, 10 };
    EXPECT_EQ (list.size(), 3u);
    EXPECT_TRUE (list.full());
    list.clear();
    EXPECT_TRUE (list.empty());
    // Slot 0 reads 0 after clear, so clear resets the stored values and not just the size.
    EXPECT_EQ (list[0], 0);
}
} // namespace array_test
