#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/read_file.h"

namespace korvane {

// Reads the members of a classic ZIP archive held in memory, stored or
// deflated; ZIP64, encrypted and split archives are refused. The archive
// comes from a shared folder that anybody may have written, so every offset
// and size is checked against the bytes before it is used, and members are
// bounded in number and size: a hostile file can neither make the reader look
// outside the archive nor make it allocate without limit.
class ZipReader {
public:
    static constexpr std::size_t MaxMembers = 4096;
    // No member of a file that ReadFile takes may be larger than the file
    // may be.
    static constexpr std::uint32_t MaxMemberSize = MaxReadFileBytes;

    // Keeps a view of `archive`, which must outlive the reader.
    explicit ZipReader(std::string_view archive);

    // The end record and the central directory were found and are sound.
    bool Valid() const { return valid_; }

    // The whole data of the member `name` (ASCII letter case ignored, as
    // package part names are), inflated and checked against its CRC-32.
    // False when it is missing, damaged or larger than MaxMemberSize.
    bool Extract(std::string_view name, std::string& out) const;

private:
    struct Member {
        std::string_view name;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t headerOffset = 0;
    };

    bool ReadCentralDirectory();
    bool ExtractMember(const Member& member, std::string& out) const;

    std::string_view archive_;
    std::vector<Member> members_;
    bool valid_ = false;
};

}  // namespace korvane
