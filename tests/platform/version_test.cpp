/*
 * Checks chowdsp::Version: parsing dotted text, the version_detail::stoi helper it uses, the
 * integer hint form, ordering, and reading a version from JSON. The text constructor and
 * deserialize treat unusual input differently, as the case tables show: four parts, for example,
 * give 0.0.0 from text but keep the first two parts from JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/version.h"

namespace version_test
{
using chowdsp::Version;

struct TextCase
{
    const char* text;
    int major, minor, patch;
};

// Two or three parts are read, with a missing patch read as 0. One part or four parts leave all
// three numbers at 0. Letters before or after the digits of a part are skipped, and a minus sign
// directly before a digit run is kept.
constexpr TextCase textCases[] = {
    { "1.0", 1, 0, 0 },
    { "1.0.0", 1, 0, 0 },
    { "0.2.23", 0, 2, 23 },
    { "1", 0, 0, 0 },
    { "1.2.3.4", 0, 0, 0 },
    { "", 0, 0, 0 },
    { "ver1.2.3", 1, 2, 3 },
    { "1.-2.3", 1, -2, 3 },
    { "1.2.3beta", 1, 2, 3 },
};

TEST (Version, ReadsDottedText)
{
    for (auto [text, major, minor, patch] : textCases)
    {
        const Version v { text };
        EXPECT_EQ (v.major, major) << text;
        EXPECT_EQ (v.minor, minor) << text;
        EXPECT_EQ (v.patch, patch) << text;
    }
}

TEST (Version, APartWithoutDigitsThrowsStoi)
{
    for (const auto* text : { "1..2", "a.b.c", "1.2." })
    {
        try
        {
            // A part with no digits at all, including an empty trailing part, makes stoi throw
            // invalid_argument whose message is "stoi".
            Version { text };
            ADD_FAILURE() << text;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ (e.what(), "stoi") << text;
        }
    }
}

struct StoiCase
{
    const char* text;
    int value;
    size_t pos;
};

// pos is the index just past the digit run read: "0012.5" reads 12 and stops at the dot, index 4.
constexpr StoiCase stoiCases[] = {
    { "42", 42, 2 },
    { "ab-7x", -7, 4 },
    { "- 7", 7, 3 },
    { "0012.5", 12, 4 },
    { "4294967297", 1, 10 },              // wraps in 32 bits
    { "12345678901", -539222987, 11 },    // 12345678901 mod 2^32, read as signed
};

TEST (Version, StoiSkipsToTheFirstDigitRun)
{
    for (auto [text, value, pos] : stoiCases)
    {
        size_t end = 0;
        EXPECT_EQ (chowdsp::version_detail::stoi (text, &end), value) << text;
        EXPECT_EQ (end, pos) << text;
    }
    EXPECT_THROW (chowdsp::version_detail::stoi ("", nullptr), std::invalid_argument);
    EXPECT_THROW (chowdsp::version_detail::stoi ("abc", nullptr), std::invalid_argument);
}

TEST (Version, IntegerForm)
{
    // The hint packs the version as major*10000 + minor*100 + patch, so 2*10000 + 1*100 + 3 =
    // 20103.
    EXPECT_EQ (Version::fromVersionHint (20103), (Version { 2, 1, 3 }));
    EXPECT_EQ ((Version { 1, 0, 0 }).getVersionHint(), 10000);
    EXPECT_EQ (Version::fromVersionHint (10000), (Version { 1, 0, 0 }));
}

struct CompareCase
{
    Version version;
    bool olderThanReference;
};

TEST (Version, ComparesByMajorThenMinorThenPatch)
{
    const Version reference { "0.2.23" };
    // A default-constructed Version is expected to sort below the reference.
    const CompareCase cases[] = {
        { Version { "0.2.22" }, true },
        { Version { "0.2.23" }, false },
        { Version { "0.3.0" }, false },
        { Version { "1.0.0" }, false },
        { Version {}, true },
        { Version { 0, 1, 99 }, true },
    };
    for (auto [version, older] : cases)
        EXPECT_EQ (version < reference, older) << version.major << "." << version.minor << "." << version.patch;
}

struct JsonCase
{
    nlohmann::json element;
    Version expected;
};

TEST (Version, DeserialisesTheOlderStateForm)
{
    // Unlike the text constructor, deserialize keeps the first two parts of a four-part string and
    // reads an empty middle part as 0 instead of throwing. Any element that is not a string, such
    // as a number or null, gives 0.0.0.
    const JsonCase cases[] = {
        { "1.2.3", { 1, 2, 3 } },
        { "v1.2", { 1, 2, 0 } },
        { "1.2.3.4", { 1, 2, 0 } },
        { "1..3", { 1, 0, 3 } },
        { "", { 0, 0, 0 } },
        { 5, { 0, 0, 0 } },
        { nullptr, { 0, 0, 0 } },
    };
    for (const auto& [element, expected] : cases)
        EXPECT_EQ (Version::deserialize (element), expected) << element.dump();
}
} // namespace version_test
