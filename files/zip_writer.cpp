#include "files/zip_writer.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include <zlib.h>

#include "files/little_endian.h"
#include "files/output_buffer.h"

namespace korvane {
namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kDosTime = 0;      // 00:00:00
constexpr std::uint16_t kDosDate = 0x0021;  // 1 January 1980
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
// Where a local header keeps the CRC and the two sizes.
constexpr std::size_t kCrcField = 14;
constexpr std::size_t kFieldsBehindCrc = 12;
// Room reserved behind a member written in place, for the small members and
// the central directory that follow it.
constexpr std::size_t kRoomBehind = 64 * 1024;
// A member count of 0xFFFF tells readers to look for ZIP64 records, so the
// classic format ends one below it; offsets and sizes are 32-bit.
constexpr std::uint64_t kMaxMembers = 0xFFFE;
constexpr std::uint64_t kMaxNameLength = 0xFFFF;
constexpr std::uint64_t kArchiveLimit = std::uint64_t{1} << 32;

using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[0] is the classic byte-wise CRC-32 table; tables[1..7] let the loop
// take eight bytes per step (slicing-by-8) with the same result, which keeps
// the checksum of a workbook of a long log in the low milliseconds.
const CrcTables& Tables()
{
    // A function-local static: initialised once, safely across threads.
    static const CrcTables tables = [] {
        CrcTables t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int step = 0; step < 8; ++step)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            t[0][i] = value;
        }
        for (std::uint32_t i = 0; i < 256; ++i)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
        return t;
    }();
    return tables;
}

using little_endian::Put16;
using little_endian::Put32;

// The fields that local and central headers share, from "version needed" to
// the extra field length.
void PutCommonFields(std::string& out, const ZipEntry& entry)
{
    Put16(out, kVersion);
    Put16(out, kUtf8NameFlag);
    Put16(out, entry.method);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, entry.compressedSize);
    Put32(out, entry.size);
    Put16(out, static_cast<std::uint16_t>(entry.name.size()));
    Put16(out, 0);
}

}  // namespace

std::uint32_t Crc32(std::string_view data, std::uint32_t previous)
{
    const CrcTables& t = Tables();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t left = data.size();
    std::uint32_t crc = previous ^ 0xFFFFFFFFu;
    for (; left >= 8; left -= 8, bytes += 8) {
        const std::uint32_t low = crc ^ little_endian::Get32(bytes);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    for (; left > 0; --left, ++bytes)
        crc = (crc >> 8) ^ t[0][(crc ^ *bytes) & 0xFF];
    return crc ^ 0xFFFFFFFFu;
}

void ZipWriter::CheckRoom(std::uint64_t archiveBefore, std::string_view name, std::uint64_t dataSize) const
{
    if (finished_)
        throw std::logic_error("ZIP archive: already finished");
    if (entries_.size() >= kMaxMembers)
        throw std::length_error("ZIP archive: too many members");
    if (name.size() > kMaxNameLength)
        throw std::length_error("ZIP archive: member name too long");
    // Refuse while the archive can still be finished: the whole file, with
    // this member's central record and the end record, must stay below 4 GiB.
    const std::uint64_t finalSize = archiveBefore + kLocalHeaderSize + name.size() + dataSize +
                                    centralSize_ + kCentralHeaderSize + name.size() + kEndRecordSize;
    if (finalSize >= kArchiveLimit)
        throw std::length_error("ZIP archive: 4 GiB or more");
}

void ZipWriter::AppendLocalHeader(const ZipEntry& entry)
{
    Put32(bytes_, 0x04034B50u);
    PutCommonFields(bytes_, entry);
    bytes_ += entry.name;
}

void ZipWriter::AddFile(std::string_view name, std::string_view data)
{
    // Before the checksum reads a byte of what the archive cannot hold.
    CheckRoom(bytes_.size(), name, data.size());
    ZipEntry entry;
    entry.name = std::string(name);
    entry.method = kStored;
    entry.crc = Crc32(data);
    entry.size = static_cast<std::uint32_t>(data.size());
    entry.compressedSize = entry.size;
    AppendMember(std::move(entry), data);
}

void ZipWriter::AddDeflatedFile(std::string_view name, std::string_view data)
{
    AddDeflatedFileWrittenBy(name, [data](const PieceSink& put) { put(data); });
}

void ZipWriter::AddDeflatedFileWrittenBy(std::string_view name, const std::function<void(const PieceSink& put)>& write)
{
    z_stream stream{};
    // The fastest level: the parts are XML, which even it shrinks several
    // times over, and the album is written again after every change.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    ZipEntry entry;
    std::uint64_t size = 0;
    // Grown as the output needs it: zeroing deflateBound's worst case of a
    // large part up front costs more than packing it.
    std::string packed;
    std::size_t used = 0;
    const auto deflateSome = [&](int flush) {
        int result = Z_OK;
        do {
            if (used == packed.size())
                packed.resize(std::max<std::size_t>(2 * packed.size(), 64 * 1024));
            stream.next_out = reinterpret_cast<Bytef*>(packed.data() + used);
            stream.avail_out = static_cast<uInt>(packed.size() - used);
            result = deflate(&stream, flush);
            used = packed.size() - stream.avail_out;
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                throw std::runtime_error("ZIP archive: deflate failed");
        } while (flush == Z_FINISH ? result != Z_STREAM_END : stream.avail_in > 0);
    };
    try {
        write([&](std::string_view piece) {
            size += piece.size();
            if (size >= kArchiveLimit)
                throw std::length_error("ZIP archive: 4 GiB or more");
            entry.crc = Crc32(piece, entry.crc);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            stream.avail_in = static_cast<uInt>(piece.size());
            deflateSome(Z_NO_FLUSH);
        });
        deflateSome(Z_FINISH);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
    packed.resize(used);

    entry.name = std::string(name);
    entry.method = kDeflated;
    entry.size = static_cast<std::uint32_t>(size);
    entry.compressedSize = static_cast<std::uint32_t>(packed.size());
    AppendMember(std::move(entry), packed);
}

void ZipWriter::AppendMember(ZipEntry entry, std::string_view stored)
{
    CheckRoom(bytes_.size(), entry.name, stored.size());
    entry.offset = static_cast<std::uint32_t>(bytes_.size());

    // Room to spare, so that a small member or the central directory after a
    // large member does not copy the whole archive again.
    const std::size_t needed = bytes_.size() + kLocalHeaderSize + entry.name.size() + stored.size();
    if (needed > bytes_.capacity())
        ReserveOutput(bytes_, std::max(needed + needed / 4 + 4096, 2 * bytes_.capacity()));
    AppendLocalHeader(entry);
    bytes_ += stored;

    centralSize_ += kCentralHeaderSize + entry.name.size();
    entries_.push_back(std::move(entry));
}

void ZipWriter::AddFileWrittenBy(std::string_view name, std::size_t expectedSize,
                                 const std::function<void(std::string& out)>& write)
{
    CheckRoom(bytes_.size(), name, 0);
    ZipEntry entry;
    entry.name = std::string(name);
    entry.offset = static_cast<std::uint32_t>(bytes_.size());
    ReserveOutput(bytes_, bytes_.size() + kLocalHeaderSize + name.size() + expectedSize + centralSize_ + kRoomBehind);
    // The CRC and the sizes are known only once the data is written; the
    // header holds zeros until then.
    AppendLocalHeader(entry);
    const std::size_t dataStart = bytes_.size();
    try {
        write(bytes_);
        CheckRoom(entry.offset, name, bytes_.size() - dataStart);
    } catch (...) {
        // Whatever was written of it goes, so the archive stays as it was.
        bytes_.resize(entry.offset);
        throw;
    }
    entry.crc = Crc32(std::string_view(bytes_).substr(dataStart));
    entry.size = static_cast<std::uint32_t>(bytes_.size() - dataStart);
    entry.compressedSize = entry.size;
    std::string fields;
    Put32(fields, entry.crc);
    Put32(fields, entry.size);
    Put32(fields, entry.size);
    bytes_.replace(entry.offset + kCrcField, kFieldsBehindCrc, fields);

    centralSize_ += kCentralHeaderSize + name.size();
    entries_.push_back(std::move(entry));
}

std::string ZipWriter::Finish()
{
    if (finished_)
        throw std::logic_error("ZIP archive: already finished");
    finished_ = true;
    const auto centralOffset = static_cast<std::uint32_t>(bytes_.size());
    bytes_.reserve(bytes_.size() + centralSize_ + kEndRecordSize);
    for (const ZipEntry& entry : entries_) {
        Put32(bytes_, 0x02014B50u);
        Put16(bytes_, kVersion);  // made by: MS-DOS attributes
        PutCommonFields(bytes_, entry);
        Put16(bytes_, 0);  // comment length
        Put16(bytes_, 0);  // disk number start
        Put16(bytes_, 0);  // internal attributes
        Put32(bytes_, 0);  // external attributes
        Put32(bytes_, entry.offset);
        bytes_ += entry.name;
    }
    const auto centralSize = static_cast<std::uint32_t>(bytes_.size() - centralOffset);
    const auto count = static_cast<std::uint16_t>(entries_.size());
    Put32(bytes_, 0x06054B50u);
    Put16(bytes_, 0);
    Put16(bytes_, 0);
    Put16(bytes_, count);
    Put16(bytes_, count);
    Put32(bytes_, centralSize);
    Put32(bytes_, centralOffset);
    Put16(bytes_, 0);
    // Handed over rather than copied: a workbook of a long log is megabytes.
    return std::move(bytes_);
}

}  // namespace korvane
