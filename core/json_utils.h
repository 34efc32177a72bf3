#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

namespace chowdsp
{
/** The routines that turn JSON documents into bytes and back: the plug-in state block, the JSON
    files the program writes (UTF-16 little-endian with a byte-order mark) and every JSON input. */
struct JSONUtils
{
    using json = nlohmann::json;

    /** The deepest nesting of arrays and objects a reader accepts. Every document this program
        writes stays below ten levels; the limit only has to keep hostile input from driving the
        library's recursive copy, compare and dump functions through the stack. */
    static constexpr int maxNestingDepth = 256;

    /** How strictly the bytes of an input must be text. */
    enum class TextCheck
    {
        anyText,     ///< bytes that are not valid UTF-8 (and carry no byte-order mark) are read as Windows-1252
        unicodeOnly, ///< such bytes are refused: a file this program wrote in Unicode must not be reinterpreted
    };

    /** Every JSON input of the program goes through here, fromBytes, fromFile or parse(): reads the
        stream from its position to its end, decodes it by its byte-order mark (UTF-16 of either
        order, UTF-8), else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252 (or refuses
        them, with unicodeOnly), and parses the text up to its first NUL. Throws the JSON library's
        parse error (also on empty input and on nesting deeper than maxNestingDepth), or
        std::runtime_error for text refused by the check. */
    static json fromInputStream (juce::InputStream& input, TextCheck check = TextCheck::anyText);

    /** The same for bytes in memory. */
    static json fromBytes (const void* data, size_t size, TextCheck check = TextCheck::anyText);

    /** The same for a file, read only when it is a regular file of at most maxBytes (see
        vamba::RegularFileInputStream); a refused file throws std::runtime_error naming the file and
        the reason. A missing file reads as empty input (the parse error). */
    static json fromFile (const juce::File& file, int64_t maxBytes, TextCheck check = TextCheck::anyText);

    /** Parses UTF-8 text (no comments), refusing nesting deeper than maxNestingDepth. Throws the
        JSON library's parse error. Linear in the length of the text. */
    static json parse (const std::string& text);

    /** The deepest nesting of arrays and objects in the text, brackets inside strings not counted. */
    static size_t nestingDepth (std::string_view text) noexcept;

    /** Writes FF FE and the document (indent -1: compact; otherwise `indent` copies of the indent
        character per level) as UTF-16 little-endian text, through vamba::write_file_atomically: a
        failed write leaves the old file as it was. Creates no folder. Answers success when the file
        now holds the document, otherwise a failure whose message is the writer's reason. */
    static juce::Result toFile (const json& document, const juce::File& file, int indent = -1, char indentChar = ' ');

    /** The bytes toFile writes for the document: FF FE and the text as UTF-16 little-endian, so a
        caller can look at their size before writing them. */
    static void toFileBytes (const json& document, juce::MemoryBlock& bytes, int indent = -1, char indentChar = ' ');

    /** Makes the block hold FF FE followed by the compact document as UTF-16 little-endian text,
        replacing whatever the host had put in it: the state reader decodes a block from its first
        byte, so bytes in front of the text would make the state unreadable. */
    static void toMemoryBlock (const json& document, juce::MemoryBlock& block);
};
} // namespace chowdsp
