/*
 * Checks that chowdsp::FixedSizeFunction stores its callable inline without allocating, empties
 * its source when moved, behaves like std::function when empty, and has the same size as JUCE's
 * equivalent type. Copying is ruled out at compile time.
 */
#include "platform/fixed_size_function.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>

namespace fixed_size_function_test
{
TEST (FixedSizeFunction, StoresItsCallableInlineAndNeverAllocates)
{
    int a = 2, b = 3;
    vamba::test::AllocationCounter counter;
    // The lambda captures two references, which fit the 16 bytes of storage on a 64-bit build; the
    // call gives 2 × 10 + 3 = 23.
    chowdsp::FixedSizeFunction<16, int (int)> f = [&a, &b] (int x) { return a * x + b; };
    chowdsp::FixedSizeFunction<16, int (int)> g = std::move (f);
    const auto result = g (10);
    // Construction, the move and the call together allocate nothing.
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (result, 23);
}

TEST (FixedSizeFunction, MovingEmptiesTheSource)
{
    int calls = 0;
    chowdsp::FixedSizeFunction<8, void()> f = [&calls] { ++calls; };
    EXPECT_TRUE (static_cast<bool> (f));

    chowdsp::FixedSizeFunction<8, void()> g;
    EXPECT_FALSE (static_cast<bool> (g));
    g = std::move (f);
    EXPECT_FALSE (static_cast<bool> (f));
    g();
    EXPECT_EQ (calls, 1);

    auto h = std::move (g);
    EXPECT_FALSE (static_cast<bool> (g));
    // Calling an empty function throws std::bad_function_call, as std::function does.
    EXPECT_THROW (g(), std::bad_function_call);
    h();
    EXPECT_EQ (calls, 2);
}

TEST (FixedSizeFunction, TakesTheRoomOfJucesCallableAndCannotBeCopied)
{
    // Components and arenas were sized with JUCE's callable: ours must not grow them.
    static_assert (sizeof (chowdsp::FixedSizeFunction<8, int()>) == sizeof (juce::dsp::FixedSizeFunction<8, int()>));
    static_assert (sizeof (chowdsp::FixedSizeFunction<64, void()>) == sizeof (juce::dsp::FixedSizeFunction<64, void()>));
    static_assert (! std::is_copy_constructible_v<chowdsp::FixedSizeFunction<8, int()>>);
    static_assert (! std::is_copy_assignable_v<chowdsp::FixedSizeFunction<8, int()>>);

    chowdsp::FixedSizeFunction<8, int()> f = [] { return 4; };
    EXPECT_EQ (f(), 4);
    // Assigning nullptr empties the function.
    f = nullptr;
    EXPECT_FALSE (static_cast<bool> (f));
}
} // namespace fixed_size_function_test
