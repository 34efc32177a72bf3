/*
 * Pins the byte format of JSONUtils. Writing, whether to a file with toFile (at a given indent,
 * where -1 means compact) or into a MemoryBlock with toMemoryBlock, produces UTF-16 little-endian
 * text behind a byte-order mark. Reading through fromInputStream or fromBytes picks the encoding
 * from a mark or from the content. The helpers build the expected bytes: utf16le and utf16be
 * encode code units, bytesOf reads back a block or a file, and parse runs bytes through a memory
 * stream. The file tests also check that a failed or refused write leaves the earlier file and no
 * extra files behind.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <string>
#include <vector>

#include "core/json_utils.h"
#include "tests/support/temp_folder.h"

namespace json_utils_test
{
using chowdsp::JSONUtils;
using json = nlohmann::json;
using vamba::test::TempFolder;
using Bytes = std::vector<uint8_t>;

// Each UTF-16 code unit is written low byte first, so u"{" (0x007B) becomes 7B 00. The mark is
// optional so that tests can build unmarked text.
Bytes utf16le (std::u16string_view text, bool mark = true)
{
    Bytes bytes;
    if (mark)
        bytes = { 0xff, 0xfe };
    for (auto unit : text)
    {
        bytes.push_back (uint8_t (unit & 0xff));
        bytes.push_back (uint8_t (unit >> 8));
    }
    return bytes;
}

// Each code unit is written high byte first after the big-endian mark, so u"{" becomes 00 7B.
Bytes utf16be (std::u16string_view text)
{
    Bytes bytes { 0xfe, 0xff };
    for (auto unit : text)
    {
        bytes.push_back (uint8_t (unit >> 8));
        bytes.push_back (uint8_t (unit & 0xff));
    }
    return bytes;
}

Bytes bytesOf (const juce::MemoryBlock& block)
{
    // The bytes are copied out so that comparisons do not depend on the block staying alive.
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

Bytes bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    // The result of loadFileAsData is not checked. A missing file leaves the fresh block empty, so
    // the later comparison fails.
    file.loadFileAsData (block);
    return bytesOf (block);
}

json parse (const Bytes& bytes)
{
    // The stream reads the vector in place, so bytes must outlive it, which they do inside this
    // function.
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    return JSONUtils::fromInputStream (stream);
}

// The bytes are taken unchanged, so "\xc3\xa9" stays two raw bytes and is not re-encoded.
Bytes ascii (std::string_view text) { return { text.begin(), text.end() }; }

TEST (JSONUtils, WritesAFileAsUTF16WithMarkAndIndent)
{
    TempFolder temp { "json-utils" };
    const auto file = temp.folder.getChildFile ("global_settings.json");

    // Indent 2 with a space puts each key on its own line, and the expected line breaks are a bare
    // "\n".
    EXPECT_TRUE (JSONUtils::toFile (json { { "show_tooltips", true } }, file, 2, ' '));
    EXPECT_EQ (bytesOf (file), utf16le (u"{\n  \"show_tooltips\": true\n}"));
}

TEST (JSONUtils, WritesCompactTextWithSortedKeysAndCharactersAsThemselves)
{
    TempFolder temp { "json-utils" };
    const auto file = temp.folder.getChildFile ("voice.json");
    const auto document = json::parse (R"({"b":[1,2],"a":"\u00e9\u4e2d","c":{"y":null,"x":0.5}})");

    EXPECT_TRUE (JSONUtils::toFile (document, file, -1, ' '));
    EXPECT_EQ (bytesOf (file), utf16le (u"{\"a\":\"\u00e9\u4e2d\",\"b\":[1,2],\"c\":{\"x\":0.5,\"y\":null}}"));
}

TEST (JSONUtils, WritesAFloatWithTheDigitsOfItsDouble)
{
    juce::MemoryBlock block;
    // Widening 0.4f to double gives 0.4000000059604645…, and the writer must print that double's
    // digits rather than the float's short form "0.4".
    JSONUtils::toMemoryBlock (json { { "v", (double) 0.4f } }, block);
    EXPECT_EQ (bytesOf (block), utf16le (u"{\"v\":0.4000000059604645}"));
}

TEST (JSONUtils, WritesNothingIntoAMissingFolder)
{
    TempFolder temp { "json-utils" };
    const auto folder = temp.folder.getChildFile ("missing");
    const auto file = folder.getChildFile ("global_settings.json");

    // toFile does not create a missing parent folder, and it reports the failure.
    EXPECT_FALSE (JSONUtils::toFile (json { { "show_tooltips", true } }, file, 2, ' '));
    EXPECT_FALSE (folder.exists());
}

TEST (JSONUtils, ReplacesALongerFileCompletely)
{
    TempFolder temp { "json-utils" };
    const auto file = temp.folder.getChildFile ("meta.json");
    // The old file is much longer than the new one, which must be exactly the mark plus "{}" (6
    // bytes) with no old tail left behind.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", 4000)));

    EXPECT_TRUE (JSONUtils::toFile (json::object(), file, 4, ' '));
    EXPECT_EQ (bytesOf (file), utf16le (u"{}"));
    // The first count skips hidden files and the second includes them, so a hidden leftover would
    // also be caught.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary file left
}

TEST (JSONUtils, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    TempFolder temp { "json-utils" };
    const auto file = temp.folder.getChildFile ("global_settings.json");
    ASSERT_TRUE (JSONUtils::toFile (json { { "show_tooltips", false } }, file, 2, ' '));
    const auto before = bytesOf (file);

    // A file-size limit makes the write itself fail (even for the super-user).
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it
    // makes the write return an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // 16 bytes is far smaller than the new document, which carries 200 padding characters, so the
    // write fails partway.
    tiny.rlim_cur = 16;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    const auto written = JSONUtils::toFile (json { { "show_tooltips", true }, { "padding", std::string (200, 'x') } }, file, 2, ' ');

    // The limit and the signal handler are restored before any expectation is checked.
    setrlimit (RLIMIT_FSIZE, &saved);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (written);
    // The earlier content must survive byte for byte, so the failed write cannot have truncated
    // the target.
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary file left
}

TEST (JSONUtils, AFolderInPlaceOfTheFileIsAFailure)
{
    TempFolder temp { "json-utils" };
    const auto file = temp.folder.getChildFile ("global_settings.json");
    // A directory now has the file's name.
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (JSONUtils::toFile (json::object(), file, 2, ' '));
    EXPECT_TRUE (file.isDirectory());
}

TEST (JSONUtils, MemoryBlockHoldsMarkAndTextWhateverItHeldBefore)
{
    const json document { { "version", 10000 } };
    const auto expected = utf16le (u"{\"version\":10000}");

    juce::MemoryBlock empty;
    JSONUtils::toMemoryBlock (document, empty);
    EXPECT_EQ (bytesOf (empty), expected);

    // A host block that already holds bytes: the reader starts at byte 0, so the block is rewritten.
    for (const auto& before : { Bytes (10, 0x41), Bytes { 0xff, 0xfe, 0x7b, 0x00 }, Bytes (100, 0x00) })
    {
        // The prior contents are plain letters, a mark with one code unit, and zeros longer than
        // the output. In each case the size and the bytes must become exactly the new document.
        juce::MemoryBlock block (before.data(), before.size());
        JSONUtils::toMemoryBlock (document, block);
        EXPECT_EQ (bytesOf (block), expected);
        EXPECT_EQ (parse (bytesOf (block)), document);
    }
}

TEST (JSONUtils, DecodesByByteOrderMarkOrContent)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        json expected;
    };
    // The Windows-1252 bytes are not valid UTF-8, so the reader falls back and maps 0xe9 and 0x80
    // to é and €. Both NUL cases show that reading stops at the first NUL, whether it is a byte or
    // a code unit.
    const Case cases[] {
        { "UTF-16 LE", utf16le (u"{\"a\":\"\u00e9\"}"), json { { "a", "\u00e9" } } },
        { "UTF-16 BE", utf16be (u"{\"a\":\"\u4e2d\"}"), json { { "a", "\u4e2d" } } },
        { "UTF-16 surrogate pair", utf16le (u"[\"\U0001F941\"]"), json { "\U0001F941" } },
        { "UTF-8 with mark", Bytes { 0xef, 0xbb, 0xbf, '[', '1', ']' }, json { 1 } },
        { "UTF-8 with CR LF", ascii ("{\r\n  \"a\": \"\xc3\xa9\"\r\n}\r\n"), json { { "a", "\u00e9" } } },
        { "Windows-1252", Bytes { '[', '"', 0xe9, 0x80, '"', ']' }, json { "\u00e9\u20ac" } },
        { "one byte", ascii ("7"), json (7) },
        { "text after NUL", Bytes { '[', '2', ']', 0x00, 'x', 'y' }, json { 2 } },
        { "UTF-16 after NUL", utf16le (std::u16string_view (u"[3]\0garbage", 11)), json { 3 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (c.bytes), c.expected) << c.what;
}

TEST (JSONUtils, RejectsWhatIsNoJSON)
{
    // These are empty input, a mark alone, an unclosed object, text after a complete value, and a
    // comment. Each must fail as parse_error.
    const Bytes cases[] {
        {},
        { 0xff, 0xfe },
        utf16le (u"{\"a\":1", true),
        ascii ("{\"a\":1} trailing"),
        ascii ("/* comment */ 1"),
        { 0xff, 0xfe, 0x7b }, // an odd byte after the mark: the text is just "" -> no JSON
    };

    for (const auto& bytes : cases)
        EXPECT_THROW (parse (bytes), json::parse_error) << bytes.size();
}

TEST (JSONUtils, ReadsBackWhatItWrites)
{
    TempFolder temp { "json-utils" };
    // The escaped surrogate pair makes the round trip go through a UTF-16 surrogate pair.
    const auto document = json::parse (R"({"name":"k\u00f6rper \ud83e\udd41","list":[true,false,null,1.25,-3],"empty":{}})");

    juce::MemoryBlock block;
    JSONUtils::toMemoryBlock (document, block);
    EXPECT_EQ (parse (bytesOf (block)), document);

    // Indents -1, 0, 2 and 4 all read back to the same document, and each pass overwrites the same
    // file.
    for (auto indent : { -1, 0, 2, 4 })
    {
        const auto file = temp.folder.getChildFile ("doc.json");
        ASSERT_TRUE (JSONUtils::toFile (document, file, indent, ' '));
        juce::FileInputStream stream (file);
        EXPECT_EQ (JSONUtils::fromInputStream (stream), document) << indent;
    }
}

TEST (JSONUtils, UnicodeOnlyRefusesBytesThatAreNotUnicodeText)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool read;
    };
    // Under unicodeOnly, a stray 0xff inside UTF-8 and the Windows-1252 bytes both fail with
    // std::runtime_error. The default check in the call below reads every case.
    const Case cases[] {
        { "UTF-16 LE", utf16le (u"[\"\u00e9\"]"), true },
        { "UTF-8", ascii ("[\"\xc3\xa9\"]"), true },
        { "UTF-8 with mark", Bytes { 0xef, 0xbb, 0xbf, '[', '1', ']' }, true },
        { "one stray byte", Bytes { '[', '"', 0xc3, 0xa9, 0xff, '"', ']' }, false },
        { "Windows-1252", Bytes { '[', '"', 0xe9, 0x80, '"', ']' }, false },
    };
    for (const auto& c : cases)
    {
        if (c.read)
            EXPECT_NO_THROW (JSONUtils::fromBytes (c.bytes.data(), c.bytes.size(), JSONUtils::TextCheck::unicodeOnly)) << c.what;
        else
            EXPECT_THROW (JSONUtils::fromBytes (c.bytes.data(), c.bytes.size(), JSONUtils::TextCheck::unicodeOnly), std::runtime_error) << c.what;
        EXPECT_NO_THROW (JSONUtils::fromBytes (c.bytes.data(), c.bytes.size())) << c.what;
    }
}
} // namespace json_utils_test
