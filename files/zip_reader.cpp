#include "files/zip_reader.h"

#include <zlib.h>

namespace korvane {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034B50u;
constexpr std::uint32_t kCentralSignature = 0x02014B50u;
constexpr std::uint32_t kEndSignature = 0x06054B50u;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 0xFFFF;

constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kStrongEncryption = 0x0040;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
// Deflate cannot expand data by more than about 1032 to 1; a member that
// claims more is lying about its size.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// The caller has checked that `at` + width lies inside `bytes`.
std::uint16_t Read16(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::uint32_t Read32(std::string_view bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(Read16(bytes, at)) |
           (static_cast<std::uint32_t>(Read16(bytes, at + 2)) << 16);
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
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
    out.assign(size, '\0');
    z_stream stream{};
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
    const std::size_t last = bytes.size() - kEndRecordSize;
    const std::size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (Read32(bytes, at) == kEndSignature && at + kEndRecordSize + Read16(bytes, at + 20) == bytes.size()) {
            end = at;
            break;
        }
    }
    if (end == std::string_view::npos)
        return false;

    const std::uint16_t disk = Read16(bytes, end + 4);
    const std::uint16_t directoryDisk = Read16(bytes, end + 6);
    const std::uint16_t countHere = Read16(bytes, end + 8);
    const std::uint16_t count = Read16(bytes, end + 10);
    const std::uint64_t directorySize = Read32(bytes, end + 12);
    const std::uint64_t directoryOffset = Read32(bytes, end + 16);
    if (disk != 0 || directoryDisk != 0 || countHere != count || count > MaxMembers)
        return false;
    if (directoryOffset + directorySize > end)
        return false;

    std::size_t at = static_cast<std::size_t>(directoryOffset);
    const std::size_t directoryEnd = static_cast<std::size_t>(directoryOffset + directorySize);
    members_.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        if (at + kCentralRecordSize > directoryEnd || Read32(bytes, at) != kCentralSignature)
            return false;
        Member member;
        member.flags = Read16(bytes, at + 8);
        member.method = Read16(bytes, at + 10);
        member.crc = Read32(bytes, at + 16);
        member.compressedSize = Read32(bytes, at + 20);
        member.size = Read32(bytes, at + 24);
        const std::size_t nameLength = Read16(bytes, at + 28);
        const std::size_t extraLength = Read16(bytes, at + 30);
        const std::size_t commentLength = Read16(bytes, at + 32);
        const std::uint16_t startDisk = Read16(bytes, at + 34);
        member.headerOffset = Read32(bytes, at + 42);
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
    if ((member.flags & (kEncrypted | kStrongEncryption)) != 0 || member.size > MaxMemberSize)
        return false;
    if (member.method == kStored) {
        if (member.compressedSize != member.size)
            return false;
    } else if (member.method == kDeflated) {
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
    if (header + kLocalHeaderSize > bytes.size() || Read32(bytes, member.headerOffset) != kLocalSignature)
        return false;
    const std::uint64_t dataStart =
        header + kLocalHeaderSize + Read16(bytes, member.headerOffset + 26) + Read16(bytes, member.headerOffset + 28);
    if (dataStart + member.compressedSize > bytes.size())
        return false;
    const std::string_view data = bytes.substr(static_cast<std::size_t>(dataStart), member.compressedSize);

    if (member.method == kStored)
        out.assign(data.data(), data.size());
    else if (!Inflate(data, member.size, out))
        return false;

    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()),
                            static_cast<uInt>(out.size()));
    if (crc != member.crc) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace korvane
