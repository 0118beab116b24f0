#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// CRC-32 as the ZIP format uses it (reflected, polynomial 0xEDB88320);
// `previous` is the CRC of the data before this piece.
std::uint32_t Crc32(std::string_view data, std::uint32_t previous = 0);

// What the central directory needs to know of one member.
struct ZipEntry {
    std::string name;
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// Builds a classic (non-ZIP64) archive of stored or deflated members in memory. Input the
// classic format cannot describe (65,535 members or more, a name of 65,536
// bytes or more, an archive of 4 GiB or more) is refused with
// std::length_error before anything is written, so the archive stays valid.
// Finish hands the archive over once; the writer is spent afterwards.
class ZipWriter {
public:
    void AddFile(std::string_view name, std::string_view data);
    // Adds a member deflated, for files whose size matters more than the
    // time it takes to write them.
    void AddDeflatedFile(std::string_view name, std::string_view data);
    // Adds a member deflated as `write` hands its data over piece by piece
    // through `put`, so that a large member is never held whole.
    using PieceSink = std::function<void(std::string_view piece)>;
    void AddDeflatedFileWrittenBy(std::string_view name, const std::function<void(const PieceSink& put)>& write);
    // Adds a member whose data `write` appends straight to the archive, so
    // that a large member is written once rather than built apart and copied
    // in. expectedSize: a guess of the data's length, to reserve at once.
    void AddFileWrittenBy(std::string_view name, std::size_t expectedSize,
                          const std::function<void(std::string& out)>& write);
    std::string Finish();

private:
    // Throws unless a member can go behind the first `archiveBefore` bytes.
    void CheckRoom(std::uint64_t archiveBefore, std::string_view name, std::uint64_t dataSize) const;
    void AppendLocalHeader(const ZipEntry& entry);
    // Appends a member whose data, as the archive holds it, is `stored`.
    void AppendMember(ZipEntry entry, std::string_view stored);

    std::string bytes_;
    std::vector<ZipEntry> entries_;
    std::uint64_t centralSize_ = 0;
    bool finished_ = false;
};

}  // namespace korvane
