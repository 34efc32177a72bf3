/*
 * Tests chowdsp::StringLiteral, a fixed-capacity compile-time string whose capacity counts the
 * terminator and adds up when literals are joined with +. Also tests chowdsp::OptionalPointer,
 * which either owns or only refers to an object. Compile-time asserts check sizes and joined text,
 * and runtime tests check zero padding, conversion to juce::String and giving up ownership through
 * release.
 */
#include <gtest/gtest.h>

#include "framework/optional_pointer.h"
#include "framework/string_literal.h"

namespace string_literal_test
{
constexpr chowdsp::StringLiteral kickName { "kick a" };
// Capacity counts the terminator: 6 characters plus 1 gives 7.
static_assert (kickName.capacity() == 7 && kickName.size() == 6);

constexpr chowdsp::StringLiteral snareId { "snare_a_" };
constexpr auto exciterMixId = snareId + "exciter_" + "mix";
// A join's capacity is the sum of its parts' capacities: "snare_a_" 9, "exciter_" 9 and "mix" 4
// give 22, while the text is only 19 characters.
static_assert (exciterMixId.capacity() == 9 + 9 + 4);
static_assert (exciterMixId.toStringView() == "snare_a_exciter_mix");

constexpr auto driveName = chowdsp::StringLiteral { "snare a" } + chowdsp::StringLiteral { " exciter drive" };
static_assert (driveName.size() == 21);
static_assert (driveName.toStringView() == "snare a exciter drive");

struct JoinCase
{
    std::string_view joined;
    size_t capacity;
    size_t count;
};

TEST (StringLiteral, JoinsWithoutCuttingAndPadsWithZeros)
{
    const JoinCase cases[] = {
        { exciterMixId, exciterMixId.capacity(), 19 },
        { driveName, driveName.capacity(), 21 },
        { "ride" + chowdsp::StringLiteral { "_decay" }, 5 + 7, 10 },
        { chowdsp::StringLiteral { "" } + "", 2, 0 },
    };
    for (auto [joined, capacity, count] : cases)
    {
        EXPECT_EQ (joined.size(), count) << joined;
        EXPECT_LE (count, capacity);
    }

    // Every slot past the characters, up to the capacity, must hold a zero.
    for (size_t i = driveName.size(); i < driveName.capacity(); ++i)
        EXPECT_EQ (driveName.characters[i], '\0');
}

TEST (StringLiteral, ConvertsToExactlyItsCharacters)
{
    EXPECT_EQ (kickName.toJUCEString(), juce::String ("kick a"));
    EXPECT_EQ (driveName.toJUCEString().length(), 21);
    EXPECT_EQ (exciterMixId.toJUCEString(), juce::String ("snare_a_exciter_mix"));
}

struct Named
{
    Named (const juce::String& n, int v) : name (n), value (v) {}
    virtual ~Named() = default;
    juce::String name;
    int value;
};

TEST (OptionalPointer, BuildsItsObjectWithLiteralNamesAsText)
{
    chowdsp::OptionalPointer<Named> owned { kickName + " level", 3 };
    // The asserted size shows the ownership flag takes no space beyond the pointer itself.
    static_assert (sizeof (owned) == sizeof (void*));
    ASSERT_TRUE (owned);
    EXPECT_TRUE (owned.is_owned());
    EXPECT_EQ (owned->name, juce::String ("kick a level"));
    EXPECT_EQ (owned->value, 3);

    // release gives up ownership but leaves the pointer in place, which is why the object is
    // deleted by hand below.
    auto* address = owned.release();
    EXPECT_FALSE (owned.is_owned());
    EXPECT_EQ (owned.get(), address);

    // Built with false, the pointer refers to the address without owning it; after reset it tests
    // false.
    chowdsp::OptionalPointer<Named> reference { address, false };
    EXPECT_EQ (reference.get(), address);
    reference.reset();
    EXPECT_FALSE (reference);
    delete address;
}
} // namespace string_literal_test
