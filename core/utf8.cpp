/*
 * Validates UTF-8 by decoding one sequence at a time; isValidUTF8 walks the buffer with readUTF8
 * and stops at the first rejected sequence.
 */
#include "core/utf8.h"

namespace vamba::utf8
{
bool readUTF8 (const uint8_t* bytes, size_t size, size_t& i, char32_t& c)
{
    const auto lead = bytes[i];
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        c = lead;
        ++i;
        return true;
    }
    // The lead byte fixes the length and supplies the top payload bits; for example, 0xC3 gives
    // length 2 and c = 3.
    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        c = lead & 0x1f;
        minimum = 0x80;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        c = lead & 0x0f;
        minimum = 0x800;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return false;
    }

    // A sequence cut off by the end of the buffer is rejected before any byte past size is read.
    if (i + length > size)
        return false;

    for (size_t k = 1; k < length; ++k)
    {
        const auto b = bytes[i + k];
        if ((b & 0xc0) != 0x80)
            return false;
        c = (c << 6) | (b & 0x3f);
    }

    // Catches overlong forms: C0 80 decodes to 0, below the minimum 0x80.
    if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return false;

    i += length;
    return true;
}

bool isValidUTF8 (const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        char32_t c;
        if (! readUTF8 (bytes, size, i, c))
            return false;
    }
    return true;
}
} // namespace vamba::utf8
