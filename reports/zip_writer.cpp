#include "reports/zip_writer.h"

#include <array>
#include <stdexcept>

namespace korvane {
namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kUtf8NameFlag = 0x0800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDosTime = 0;      // 00:00:00
constexpr std::uint16_t kDosDate = 0x0021;  // 1 January 1980
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
// A member count of 0xFFFF tells readers to look for ZIP64 records, so the
// classic format ends one below it; offsets and sizes are 32-bit.
constexpr std::uint64_t kMaxMembers = 0xFFFE;
constexpr std::uint64_t kMaxNameLength = 0xFFFF;
constexpr std::uint64_t kArchiveLimit = std::uint64_t{1} << 32;

const std::array<std::uint32_t, 256>& CrcTable()
{
    // A function-local static: initialised once, safely across threads.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int step = 0; step < 8; ++step)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            t[i] = value;
        }
        return t;
    }();
    return table;
}

void Put16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The fields that local and central headers share, from "version needed" to
// the extra field length.
void PutCommonFields(std::string& out, const ZipEntry& entry)
{
    Put16(out, kVersion);
    Put16(out, kUtf8NameFlag);
    Put16(out, kStored);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, entry.size);
    Put32(out, entry.size);
    Put16(out, static_cast<std::uint16_t>(entry.name.size()));
    Put16(out, 0);
}

}  // namespace

std::uint32_t Crc32(std::string_view data)
{
    const auto& table = CrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data)
        crc = (crc >> 8) ^ table[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    return crc ^ 0xFFFFFFFFu;
}

void ZipWriter::AddFile(std::string_view name, std::string_view data)
{
    if (entries_.size() >= kMaxMembers)
        throw std::length_error("ZIP archive: too many members");
    if (name.size() > kMaxNameLength)
        throw std::length_error("ZIP archive: member name too long");
    // Refuse while the archive can still be finished: the whole file, with
    // this member's central record and the end record, must stay below 4 GiB.
    const std::uint64_t finalSize = std::uint64_t{bytes_.size()} + kLocalHeaderSize + name.size() + data.size() +
                                    centralSize_ + kCentralHeaderSize + name.size() + kEndRecordSize;
    if (finalSize >= kArchiveLimit)
        throw std::length_error("ZIP archive: 4 GiB or more");

    ZipEntry entry;
    entry.name = std::string(name);
    entry.crc = Crc32(data);
    entry.size = static_cast<std::uint32_t>(data.size());
    entry.offset = static_cast<std::uint32_t>(bytes_.size());

    bytes_.reserve(bytes_.size() + kLocalHeaderSize + name.size() + data.size());
    Put32(bytes_, 0x04034B50u);
    PutCommonFields(bytes_, entry);
    bytes_ += name;
    bytes_ += data;

    centralSize_ += kCentralHeaderSize + name.size();
    entries_.push_back(std::move(entry));
}

std::string ZipWriter::Finish()
{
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
    return bytes_;
}

}  // namespace korvane
