#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

namespace chowdsp
{
/** The routines that turn JSON documents into bytes and back: the plug-in state block, the JSON
    files the program writes (UTF-16 little-endian with a byte-order mark) and every JSON input. */
struct JSONUtils
{
    using json = nlohmann::json;

    /** Reads the stream from its position to its end, decodes it by its byte-order mark (UTF-16 of
        either order, UTF-8), else as UTF-8 when the bytes are valid UTF-8, else as Windows-1252, and
        parses the text up to its first NUL. Throws the JSON library's parse error (also on empty input). */
    static json fromInputStream (juce::InputStream& input);

    /** Writes FF FE and the document (indent -1: compact; otherwise `indent` copies of the indent
        character per level) as UTF-16 little-endian text. The text goes to a temporary file beside
        the target, which then replaces the target in one rename, so a failed write leaves the old
        file as it was. Creates no folder. Returns whether the file now holds the document. */
    static bool toFile (const json& document, const juce::File& file, int indent = -1, char indentChar = ' ');

    /** Makes the block hold FF FE followed by the compact document as UTF-16 little-endian text,
        replacing whatever the host had put in it: the state reader decodes a block from its first
        byte, so bytes in front of the text would make the state unreadable. */
    static void toMemoryBlock (const json& document, juce::MemoryBlock& block);
};
} // namespace chowdsp
