#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

namespace vamba::test
{
/** One entry of a hand-made ZIP archive: whatever a hostile archive may hold, written as given. */
struct RawZipEntry
{
    std::string name;
    std::string data;                     // stored as is, or already deflated when `deflated`
    uint32_t unix_mode = 0100644;         // the kind and permissions an archiver records
    bool deflated = false;
    int64_t uncompressed_size = -1;       // the size the archive claims; -1: the data's size
};

namespace zip_detail
{
    inline void put16 (std::string& out, uint32_t v)
    {
        out += char (v & 0xff);
        out += char ((v >> 8) & 0xff);
    }

    inline void put32 (std::string& out, uint32_t v)
    {
        put16 (out, v & 0xffff);
        put16 (out, v >> 16);
    }
} // namespace zip_detail

/** The bytes of a ZIP archive holding the entries in order, with Unix modes in the central
    directory's external attributes. */
inline std::string make_zip (const std::vector<RawZipEntry>& entries)
{
    using namespace zip_detail;
    std::string out, central;
    for (const auto& e : entries)
    {
        const auto offset = (uint32_t) out.size();
        const auto crc = (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (e.data.data()), (uInt) e.data.size());
        const auto size = (uint32_t) (e.uncompressed_size < 0 ? (int64_t) e.data.size() : e.uncompressed_size);
        const auto method = e.deflated ? 8u : 0u;

        // Version needed, flags, method, time, date, CRC, sizes, name length, extra length: the
        // same run in the local header and in the central directory.
        std::string fields;
        put16 (fields, 20);
        put16 (fields, 0);
        put16 (fields, method);
        put16 (fields, 0);
        put16 (fields, 0x21);
        put32 (fields, e.deflated ? 0 : crc);
        put32 (fields, (uint32_t) e.data.size());
        put32 (fields, size);
        put16 (fields, (uint32_t) e.name.size());
        put16 (fields, 0);

        put32 (out, 0x04034b50);
        out += fields;
        out += e.name;
        out += e.data;

        put32 (central, 0x02014b50);
        put16 (central, (3u << 8) | 20u); // made on Unix: the external attributes hold a mode
        central += fields;
        put16 (central, 0);
        put16 (central, 0);
        put16 (central, 0);
        put32 (central, e.unix_mode << 16);
        put32 (central, offset);
        central += e.name;
    }

    const auto centralOffset = (uint32_t) out.size();
    out += central;
    put32 (out, 0x06054b50);
    put16 (out, 0);
    put16 (out, 0);
    put16 (out, (uint32_t) entries.size());
    put16 (out, (uint32_t) entries.size());
    put32 (out, (uint32_t) central.size());
    put32 (out, centralOffset);
    put16 (out, 0);
    return out;
}

/** A raw deflate stream that inflates to `megabytes` MiB of zeros, about a thousandth of that in
    size: one flushed block of a MiB of zeros repeats, since zeros refer back only to zeros. */
inline std::string deflated_zeros (int megabytes)
{
    const std::string zeros (1 << 20, '\0');
    z_stream z {};
    deflateInit2 (&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const auto run = [&z] (const std::string& in, int flush)
    {
        std::string out (in.size() + 4096, '\0');
        z.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (in.data()));
        z.avail_in = (uInt) in.size();
        z.next_out = reinterpret_cast<Bytef*> (out.data());
        z.avail_out = (uInt) out.size();
        deflate (&z, flush);
        out.resize (out.size() - z.avail_out);
        return out;
    };
    auto stream = run (zeros, Z_SYNC_FLUSH);
    const auto repeated = run (zeros, Z_SYNC_FLUSH);
    for (int i = 1; i < megabytes; ++i)
        stream += repeated;
    stream += run ({}, Z_FINISH);
    deflateEnd (&z);
    return stream;
}

inline juce::File write_bytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    if (bytes.empty())
        file.create(); // replaceWithData removes the file when given nothing
    else
        file.replaceWithData (bytes.data(), bytes.size());
    return file;
}
} // namespace vamba::test
