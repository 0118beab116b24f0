/*
 * Builds ZIP archives in memory for tests. Each member is written as a local header followed by
 * its raw-deflated data, then a central directory entry is collected for it, and the end record
 * points back at that directory.
 */
#pragma once

// ZIP archives the way spreadsheet programs save them: members deflated,
// names as given. Only for building test input; the system itself stores.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvane::testing {

// Writes the low byte first, the little-endian order that every ZIP field uses.
inline void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t value)
{
    // The low half goes first, which keeps the whole 32-bit value little-endian.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream stream{};
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form ZIP
    // method 8 stores.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized by deflateBound, so one Z_FINISH call can write all the output.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// name, data pairs; every member deflated (method 8).
inline std::string DeflatedZip(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string archive;
    std::string directory;
    for (const auto& [name, data] : members) {
        const std::string packed = RawDeflate(data);
        const auto crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        // The member's offset is taken before its header is written, so the central directory
        // entry points at the signature.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        Put32(archive, 0x04034B50u);
        // The fields are version needed 20, flags 0, method 8 (deflate), and a zeroed time and
        // date.
        Put16(archive, 20);
        Put16(archive, 0);
        Put16(archive, 8);
        Put32(archive, 0);
        Put32(archive, crc);
        Put32(archive, static_cast<std::uint32_t>(packed.size()));
        Put32(archive, static_cast<std::uint32_t>(data.size()));
        Put16(archive, static_cast<std::uint32_t>(name.size()));
        Put16(archive, 0);
        archive += name;
        archive += packed;

        Put32(directory, 0x02014B50u);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, 8);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, static_cast<std::uint32_t>(packed.size()));
        Put32(directory, static_cast<std::uint32_t>(data.size()));
        Put16(directory, static_cast<std::uint32_t>(name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        // The local header offset recorded above links this directory entry to its member.
        Put32(directory, offset);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // The end record holds the disk numbers 0, the member count twice, the directory size and
    // offset, and an empty comment.
    Put32(archive, 0x06054B50u);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put16(archive, static_cast<std::uint32_t>(members.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    Put16(archive, 0);
    return archive;
}

}  // namespace korvane::testing
