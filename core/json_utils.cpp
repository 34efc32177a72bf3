#include "core/json_utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/atomic_file.h"
#include "core/utf8.h"
#include "core/regular_file.h"

namespace chowdsp
{
namespace
{
    using vamba::utf8::isValidUTF8;
    using vamba::utf8::readUTF8;

    constexpr char32_t replacementCharacter = 0xfffd;

    void appendUTF8 (std::string& out, char32_t c)
    {
        if (c >= 0xd800 && c <= 0xdfff)
            c = replacementCharacter;

        if (c < 0x80)
        {
            out += static_cast<char> (c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char> (0xc0 | (c >> 6));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char> (0xe0 | (c >> 12));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
        else
        {
            out += static_cast<char> (0xf0 | (c >> 18));
            out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char> (0x80 | (c & 0x3f));
        }
    }

    /** Windows-1252 in 0x80..0x9f; the five unassigned bytes keep their C1 code points. */
    constexpr std::array<char16_t, 32> windows1252High {
        0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
        0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
    };

    /** UTF-16 units (surrogate pairs joined, lone surrogates replaced); an odd trailing byte is dropped. */
    std::string decodeUTF16 (const uint8_t* bytes, size_t size, bool littleEndian)
    {
        const auto numUnits = size / 2;
        const auto unitAt = [&] (size_t k) -> char32_t
        {
            const auto a = bytes[2 * k];
            const auto b = bytes[2 * k + 1];
            return littleEndian ? char32_t (a | (b << 8)) : char32_t ((a << 8) | b);
        };

        std::string out;
        out.reserve (numUnits);
        for (size_t k = 0; k < numUnits; ++k)
        {
            auto c = unitAt (k);
            if (c >= 0xd800 && c <= 0xdbff && k + 1 < numUnits)
            {
                const auto low = unitAt (k + 1);
                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    ++k;
                }
            }
            appendUTF8 (out, c);
        }
        return out;
    }

    std::string decodeText (const uint8_t* bytes, size_t size)
    {
        if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
            return decodeUTF16 (bytes + 2, size - 2, true);
        if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
            return decodeUTF16 (bytes + 2, size - 2, false);
        if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        {
            bytes += 3;
            size -= 3;
        }
        else if (! isValidUTF8 (bytes, size))
        {
            std::string out;
            out.reserve (size);
            for (size_t i = 0; i < size; ++i)
                appendUTF8 (out, bytes[i] >= 0x80 && bytes[i] < 0xa0 ? char32_t (windows1252High[bytes[i] - 0x80]) : char32_t (bytes[i]));
            return out;
        }

        // Valid UTF-8 (a broken sequence after a UTF-8 mark is passed on as replacement characters).
        std::string out;
        out.reserve (size);
        for (size_t i = 0; i < size;)
        {
            char32_t c;
            if (! readUTF8 (bytes, size, i, c))
            {
                c = replacementCharacter;
                ++i;
            }
            appendUTF8 (out, c);
        }
        return out;
    }

    std::string dump (const nlohmann::json& document, int indent, char indentChar)
    {
        // Texts from outside may hold broken UTF-8; a writer must not throw over them.
        return document.dump (indent, indentChar, false, nlohmann::json::error_handler_t::replace);
    }

    /** FF FE and the UTF-8 text as UTF-16 little-endian units, surrogate pairs beyond U+FFFF. */
    void appendUTF16WithMark (juce::MemoryBlock& block, const std::string& utf8)
    {
        juce::MemoryOutputStream out (block, true);
        out.writeByte ((char) 0xff);
        out.writeByte ((char) 0xfe);

        const auto* bytes = reinterpret_cast<const uint8_t*> (utf8.data());
        const auto writeUnit = [&out] (char32_t unit) { out.writeShort ((short) (uint16_t) unit); };
        for (size_t i = 0; i < utf8.size();)
        {
            char32_t c;
            if (! readUTF8 (bytes, utf8.size(), i, c))
            {
                c = replacementCharacter;
                ++i;
            }

            if (c >= 0x10000)
            {
                c -= 0x10000;
                writeUnit (0xd800 + (c >> 10));
                writeUnit (0xdc00 + (c & 0x3ff));
            }
            else
            {
                writeUnit (c);
            }
        }
    }
} // namespace

nlohmann::json JSONUtils::fromInputStream (juce::InputStream& input, TextCheck check)
{
    juce::MemoryBlock bytes;
    input.readIntoMemoryBlock (bytes);
    return fromBytes (bytes.getData(), bytes.getSize(), check);
}

nlohmann::json JSONUtils::fromBytes (const void* data, size_t size, TextCheck check)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    const auto hasMark = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));
    if (check == TextCheck::unicodeOnly && ! hasMark && ! isValidUTF8 (bytes, size))
        throw std::runtime_error ("the text is neither UTF-16 with a byte-order mark nor valid UTF-8");

    auto text = decodeText (bytes, size);
    if (const auto nul = text.find ('\0'); nul != std::string::npos)
        text.resize (nul);

    return parse (text);
}

nlohmann::json JSONUtils::fromFile (const juce::File& file, int64_t maxBytes, TextCheck check)
{
    // A missing file reads as empty text, as a stream that did not open: the parser's error.
    if (! file.exists())
        return fromBytes (nullptr, 0, check);

    juce::MemoryBlock bytes;
    if (const auto result = vamba::read_regular_file (file, maxBytes, bytes); result.failed())
        throw std::runtime_error (result.getErrorMessage().toStdString());
    return fromBytes (bytes.getData(), bytes.getSize(), check);
}

size_t JSONUtils::nestingDepth (std::string_view text) noexcept
{
    // Brackets inside strings do not count; a backslash inside a string hides the next byte, so
    // an escaped quote does not end the string. Unbalanced closers are the parser's to refuse.
    size_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = text[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            deepest = std::max (deepest, ++depth);
        }
        else if ((c == ']' || c == '}') && depth > 0)
        {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json JSONUtils::parse (const std::string& text)
{
    // One linear pass bounds the depth, so the library's plain parser (linear itself) can be used:
    // its callback parser would see every level but walks all members of an object at the
    // object's end, which is quadratic in the number of members.
    if (nestingDepth (text) > (size_t) maxNestingDepth)
        throw json::parse_error::create (101, 0, "nesting deeper than " + std::to_string (maxNestingDepth) + " levels", nullptr);
    return json::parse (text, nullptr, true, false);
}

juce::Result JSONUtils::toFile (const json& document, const juce::File& file, int indent, char indentChar)
{
    juce::MemoryBlock bytes;
    toFileBytes (document, bytes, indent, indentChar);
    return vamba::write_file_atomically (file, bytes.getData(), bytes.getSize());
}

void JSONUtils::toFileBytes (const json& document, juce::MemoryBlock& bytes, int indent, char indentChar)
{
    bytes.reset();
    appendUTF16WithMark (bytes, dump (document, indent, indentChar));
}

void JSONUtils::toMemoryBlock (const json& document, juce::MemoryBlock& block)
{
    block.reset();
    appendUTF16WithMark (block, dump (document, -1, ' '));
}
} // namespace chowdsp
