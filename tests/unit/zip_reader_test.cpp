/*
 * Tests ZipReader on archives built by ZipWriter (stored members) and the DeflatedZip fixture
 * (deflated members), then on copies with single header fields overwritten. Little-endian helpers
 * read and patch fields at ZIP-format offsets. EndRecord and CentralRecord find the end record and
 * the only central record of a one-member, comment-free archive, so each case can aim at one
 * field. Whether the reader is valid and whether a member extracts are checked apart, since damage
 * may spoil the whole archive or only one member.
 */
#include "files/zip_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/zip_writer.h"
#include "tests/unit/zip_fixture.h"

namespace korvane {
namespace {

using testing::DeflatedZip;

// The loop runs from the highest byte down, so that byte ends up most significant.
std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Only the low 16 bits of value are written, low byte first.
void Set16(std::string& bytes, std::size_t at, std::uint32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Two 16-bit writes, low half first, give a little-endian 32-bit field.
void Set32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    Set16(bytes, at, value & 0xFFFF);
    Set16(bytes, at + 2, value >> 16);
}

// Where the records of a one-member archive without comment lie.
std::size_t EndRecord(const std::string& zip)
{
    // With an empty comment the end record is exactly 22 bytes and ends the file.
    return zip.size() - 22;
}

std::size_t CentralRecord(const std::string& zip)
{
    // Offset 16 of the end record holds where the central directory starts; with one member this
    // is its only record.
    return Get32(zip, EndRecord(zip) + 16);
}

// Over 5000 identical bytes, so deflating must shrink it, which the size check in the first test
// relies on.
const std::string kData = std::string(5000, 'x') + "the end";

TEST(ZipReaderTest, ReadsStoredAndDeflatedMembersByNameIgnoringCase)
{
    ZipWriter writer;
    writer.AddFile("xl/Workbook.xml", "<workbook/>");
    writer.AddFile("empty", "");
    const std::string stored = writer.Finish();
    const std::string deflated = DeflatedZip({{"[Content_Types].xml", "types"}, {"xl/sheet.xml", kData}});
    // Proves the fixture really deflated the data, so the second reader has to decompress.
    ASSERT_LT(deflated.size(), kData.size());

    std::string out;
    const ZipReader storedReader(stored);
    ASSERT_TRUE(storedReader.Valid());
    EXPECT_TRUE(storedReader.Extract("XL/workbook.XML", out));
    EXPECT_EQ(out, "<workbook/>");
    EXPECT_TRUE(storedReader.Extract("empty", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(storedReader.Extract("missing", out));

    const ZipReader deflatedReader(deflated);
    ASSERT_TRUE(deflatedReader.Valid());
    EXPECT_TRUE(deflatedReader.Extract("xl/sheet.xml", out));
    EXPECT_EQ(out, kData);
}

TEST(ZipReaderTest, EndRecordIsFoundBehindAComment)
{
    std::string zip = DeflatedZip({{"a", kData}});
    // Offset 20 of the end record is its comment length. Setting it to 5 matches the five bytes
    // appended next, so the genuine record now sits 27 bytes from the end, and a run that looks
    // like its signature sits in the comment.
    Set16(zip, EndRecord(zip) + 20, 5);
    zip += "PK\x05\x06!";  // a comment that looks like a signature
    std::string out;
    const ZipReader reader(zip);
    ASSERT_TRUE(reader.Valid());
    EXPECT_TRUE(reader.Extract("a", out));
    EXPECT_EQ(out, kData);
}

// Every offset and size of a hostile archive is checked before it is used:
// the archive is refused, or the member, never read out of bounds (the
// address sanitizer build runs these too).
TEST(ZipReaderTest, HostileArchivesAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        bool archiveValid;
    };
    // Offsets follow the ZIP layout. In the end record: 8 and 10 are member counts, 12 is
    // directory size, 16 is directory start. In the central record: 8 flags, 10 method, 16 CRC, 20
    // compressed size, 24 size, 28 name length, 42 local header offset. The local header starts at
    // 0, so 28 is its extra length, and 31 (30 header bytes plus the name "a") is the first
    // deflated byte. archiveValid false means Valid refuses the whole archive; true means only the
    // member is spoiled.
    const Case cases[] = {
        {"cut short", [](std::string& z) { z.pop_back(); }, false},
        {"nothing but an end record", [](std::string& z) { z = z.substr(EndRecord(z)); }, false},
        {"directory beyond the end record", [](std::string& z) { Set32(z, EndRecord(z) + 16, 0xFFFFFF00u); }, false},
        {"directory size beyond the file", [](std::string& z) { Set32(z, EndRecord(z) + 12, 0x7FFFFFFFu); }, false},
        {"more members than records",
         [](std::string& z) {
             // Both counts claim two members while the directory holds one record.
             Set16(z, EndRecord(z) + 8, 2);
             Set16(z, EndRecord(z) + 10, 2);
         },
         false},
        {"too many members",
         [](std::string& z) {
             Set16(z, EndRecord(z) + 8, 0xFFFF);
             Set16(z, EndRecord(z) + 10, 0xFFFF);
         },
         false},
        {"name running past the directory", [](std::string& z) { Set16(z, CentralRecord(z) + 28, 0xFFFF); }, false},
        {"local header beyond the file", [](std::string& z) { Set32(z, CentralRecord(z) + 42, 0xFFFFFFF0u); }, true},
        {"local header offset inside the directory",
         [](std::string& z) { Set32(z, CentralRecord(z) + 42, static_cast<std::uint32_t>(CentralRecord(z))); },
         true},
        {"data beyond the file", [](std::string& z) { Set32(z, CentralRecord(z) + 20, 0xFFFFFFF0u); }, true},
        {"local extra length beyond the file", [](std::string& z) { Set16(z, 28, 0xFFFF); }, true},
        {"larger than its data", [](std::string& z) { Set32(z, CentralRecord(z) + 24, kData.size() + 1); }, true},
        {"smaller than its data", [](std::string& z) { Set32(z, CentralRecord(z) + 24, kData.size() - 1); }, true},
        {"wrong CRC", [](std::string& z) { Set32(z, CentralRecord(z) + 16, 0x12345678u); }, true},
        {"encrypted", [](std::string& z) { Set16(z, CentralRecord(z) + 8, 1); }, true},
        {"unknown method", [](std::string& z) { Set16(z, CentralRecord(z) + 10, 12); }, true},
        {"stored with two sizes", [](std::string& z) { Set16(z, CentralRecord(z) + 10, 0); }, true},
        {"above the member limit", [](std::string& z) { Set32(z, CentralRecord(z) + 24, 0x20000000u); }, true},
        {"above deflate's ratio", [](std::string& z) { Set32(z, CentralRecord(z) + 24, 0x01000000u); }, true},
        {"damaged stream", [](std::string& z) { z[31] = static_cast<char>(0xFF); z[32] = 0; }, true},
    };
    // Each case spoils a fresh archive, so no damage carries into the next case; Extract must fail
    // either way.
    for (const Case& c : cases) {
        std::string zip = DeflatedZip({{"a", kData}});
        c.spoil(zip);
        const ZipReader reader(zip);
        EXPECT_EQ(reader.Valid(), c.archiveValid) << c.what;
        std::string out;
        EXPECT_FALSE(reader.Extract("a", out)) << c.what;
    }
}

}  // namespace
}  // namespace korvane
