/*
 * Reads a ZIP archive held in memory. The constructor finds the end record, accepts only a
 * single-disk archive, and records each central directory entry: its name as a view of the archive
 * bytes, flags, method, sizes, CRC and local header offset. Extract takes the first entry whose
 * name matches without regard to ASCII case. ExtractMember checks its flags, method and claimed
 * sizes, finds the data through the local header, copies or inflates it, and compares its CRC-32.
 * Any failed check leaves the reader invalid or the extraction false.
 */
#include "files/zip_reader.h"

#include "files/little_endian.h"

#include <zlib.h>

namespace korvane {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50u;
constexpr std::uint32_t kCentralSignature = 0x02014B50u;
constexpr std::uint32_t kEndSignature = 0x06054B50u;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = 22;
// The comment length field is 16 bits, so the end record lies within the last 22 + 65535 bytes.
constexpr std::size_t kMaxCommentSize = 0xFFFF;

// General-purpose flag bits for encryption; members with either bit set are refused.
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kStrongEncryption = 0x0040;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Deflate cannot expand data by more than about 1032 to 1; a member that
// claims more is lying about its size.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

using little_endian::Get16;
using little_endian::Get32;

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded; all other bytes must match exactly.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool Inflate(std::string_view compressed, std::uint32_t size, std::string& out)
{
    // The buffer has exactly the claimed size, and success needs the stream to end having filled
    // it, so data that is shorter or longer than claimed both fail.
    out.assign(size, '\0');
    z_stream stream{};
    // Negative window bits tell zlib to read raw deflate data with no zlib header, as ZIP members
    // store it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = size;
    // The output buffer is exactly the declared size: a stream that needs
    // more stops with Z_BUF_ERROR instead of growing anything.
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!complete)
        out.clear();
    return complete;
}

}  // namespace

ZipReader::ZipReader(std::string_view archive) : archive_(archive)
{
    valid_ = ReadCentralDirectory();
    if (!valid_)
        members_.clear();
}

bool ZipReader::ReadCentralDirectory()
{
    const std::string_view bytes = archive_;
    if (bytes.size() < kEndRecordSize)
        return false;

    // The end record is the last thing in the file, followed only by its own
    // comment; the search takes the first candidate from the end whose
    // comment length reaches exactly to the end.
    std::size_t end = std::string_view::npos;
    // With a 100-byte archive and no comment, last is 78, and a record there with comment length 0
    // reaches 78 + 22 + 0 = 100.
    const std::size_t last = bytes.size() - kEndRecordSize;
    const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    // Walks at from last down to first, first included, without unsigned wrap-around.
    for (std::size_t at = last + 1; at-- > first;) {
        if (Get32(bytes.data() + at) == kEndSignature &&
            at + kEndRecordSize + Get16(bytes.data() + at + 20) == bytes.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos)
        return false;

    const char* endRecord = bytes.data() + end;
    const std::uint16_t disk = Get16(endRecord + 4);
    const std::uint16_t directoryDisk = Get16(endRecord + 6);
    const std::uint16_t countHere = Get16(endRecord + 8);
    const std::uint16_t count = Get16(endRecord + 10);
    const std::uint64_t directorySize = Get32(endRecord + 12);
    const std::uint64_t directoryOffset = Get32(endRecord + 16);
    // The count must agree between this disk and the whole archive, and must stay within
    // MaxMembers.
    if (disk != 0 || directoryDisk != 0 || countHere != count || count > MaxMembers)
        return false;
    // Offset and size are 32-bit values added in 64 bits, so the sum cannot overflow, and the
    // directory must end before the end record.
    if (directoryOffset + directorySize > end)
        return false;

    std::size_t at = static_cast<std::size_t>(directoryOffset);
    const std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset + directorySize);
    members_.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each record must fit inside the directory and start with the central signature; a short
        // directory fails the whole archive.
        if (at + kCentralRecordSize > directoryEnd || Get32(bytes.data() + at) != kCentralSignature)
            return false;
        const char* record = bytes.data() + at;
        Member member;
        member.flags = Get16(record + 8);
        member.method = Get16(record + 10);
        member.crc = Get32(record + 16);
        member.compressedSize = Get32(record + 20);
        member.size = Get32(record + 24);
        const std::size_t nameLength = Get16(record + 28);
        const std::size_t extraLength = Get16(record + 30);
        const std::size_t commentLength = Get16(record + 32);
        const std::uint16_t startDisk = Get16(record + 34);
        member.headerOffset = Get32(record + 42);
        // The next record begins after the name, extra field and comment, whose lengths come from
        // this record.
        const std::size_t recordEnd = at + kCentralRecordSize + nameLength + extraLength + commentLength;
        if (recordEnd > directoryEnd || startDisk != 0)
            return false;
        member.name = bytes.substr(at + kCentralRecordSize, nameLength);
        members_.push_back(member);
        at = recordEnd;
    }
    return true;
}

bool ZipReader::Extract(std::string_view name, std::string& out) const
{
    for (const Member& member : members_) {
        if (SameNameIgnoringCase(member.name, name))
            return ExtractMember(member, out);
    }
    return false;
}

bool ZipReader::ExtractMember(const Member& member, std::string& out) const
{
    // Sizes are checked before anything is allocated.
    if ((member.flags & (kEncrypted | kStrongEncryption)) != 0 || member.size > MaxMemberSize)
        return false;
    if (member.method == kStored) {
        if (member.compressedSize != member.size)
            return false;
    } else if (member.method == kDeflated) {
        // A compressed size of 10 allows at most 10*1032 + 1024 = 11344 bytes.
        if (member.size > static_cast<std::uint64_t>(member.compressedSize) * kMaxDeflateRatio + 1024)
            return false;
    } else {
        return false;
    }

    // The local header's own lengths decide where the data starts; its size
    // fields may be zero when a data descriptor follows, so the central
    // directory's sizes are the ones used.
    const std::string_view bytes = archive_;
    const std::uint64_t header = member.headerOffset;
    // The offset is 64-bit, so adding the header size cannot wrap.
    if (header + kLocalHeaderSize > bytes.size() || Get32(bytes.data() + header) != kLocalSignature)
        return false;
    const char* local = bytes.data() + header;
    // The local header's own name and extra lengths are used, because they may differ from the
    // central record's.
    const std::uint64_t dataStart = header + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28);
    if (dataStart + member.compressedSize > bytes.size())
        return false;
    const std::string_view data = bytes.substr(static_cast<std::size_t>(dataStart), member.compressedSize);

    if (member.method == kStored)
        out.assign(data.data(), data.size());
    else if (!Inflate(data, member.size, out))
        return false;

    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()),
                            static_cast<uInt>(out.size()));
    // On a mismatch out is cleared, so no unverified data is left behind.
    if (crc != member.crc) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace korvane
