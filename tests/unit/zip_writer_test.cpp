/*
 * Tests ZipWriter in three ways. It checks archives byte by byte against the ZIP layout of 30-byte
 * local headers, 46-byte central records and a 22-byte end record. It reads them back through
 * ZipReader, and it compares the output of its different ways of adding a member. Crc32 is pinned
 * to known values and to a bit-by-bit reference. Other tests check that a writer is spent after
 * Finish, and that a refused or failing member leaves the archive as if it had never been added.
 */
#include "files/zip_writer.h"
#include "files/zip_reader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// Little-endian: the loop starts at the top byte, so it ends up most significant.
std::uint32_t Read32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t Read16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

TEST(ZipWriter, EmptyArchiveIsTheEndRecordAlone)
{
    ZipWriter zip;
    // With no members, the archive is the end-record signature and 18 zero bytes: zero counts,
    // zero directory size and offset, and no comment.
    EXPECT_EQ(zip.Finish(), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(ZipWriter, IsSpentAfterFinish)
{
    ZipWriter zip;
    zip.AddFile("a", "b");
    const std::string archive = zip.Finish();
    // 30 local header + 1 name + 1 data + 46 central record + 1 name + 22 end record = 101 bytes.
    EXPECT_EQ(archive.size(), 30 + 1 + 1 + 46 + 1 + 22u);
    // After Finish, both adding and finishing again throw.
    EXPECT_THROW(zip.Finish(), std::logic_error);
    EXPECT_THROW(zip.AddFile("c", "d"), std::logic_error);
}

TEST(ZipWriter, Crc32OfKnownData)
{
    struct Case {
        std::string data;
        std::uint32_t crc;
    } cases[] = {
        {"", 0},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(1, '\0'), 0xD202EF8Du},
    };
    // Empty input gives 0, because the starting and final inversions cancel with no bytes between
    // them.
    for (const Case& c : cases)
        EXPECT_EQ(Crc32(c.data), c.crc) << c.data;
}

TEST(ZipWriter, Crc32MatchesTheBitwiseDefinitionAtEveryLengthAndAlignment)
{
    // Reference version: it takes one bit per step with the reflected CRC-32 polynomial, starts
    // from all ones and inverts at the end.
    const auto bitwise = [](std::string_view data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (const char c : data) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return crc ^ 0xFFFFFFFFu;
    };
    std::string data;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        // A linear congruential step, so the data is the same on every run; the cast keeps the low
        // eight of the bits left after the shift.
        seed = seed * 1103515245u + 12345u;
        data += static_cast<char>(seed >> 23);
    }
    // Offsets 0 to 7 move the start across alignments. Lengths step by 7, which runs through every
    // remainder modulo 8, so each pairing of start and leftover length is met.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t length = 0; length + offset <= data.size(); length += 7)
            ASSERT_EQ(Crc32(std::string_view(data).substr(offset, length)),
                      bitwise(std::string_view(data).substr(offset, length)))
                << offset << " " << length;
}

TEST(ZipWriter, CrcTableIsBuiltOnceAcrossThreads)
{
    std::vector<std::uint32_t> results(8);
    std::vector<std::thread> threads;
    // Eight threads call Crc32 at once, and each must get the same check value that a single call
    // gives.
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = Crc32("123456789"); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::uint32_t crc : results)
        EXPECT_EQ(crc, 0xCBF43926u);
}

TEST(ZipWriter, HeadersByteForByte)
{
    ZipWriter zip;
    zip.AddFile("a.txt", "123456789");
    zip.AddFile("\xC3\xA4.xml", "");
    const std::string archive = zip.Finish();

    const std::string firstLocal = std::string("PK\x03\x04", 4) +
                                   std::string("\x14\x00\x00\x08\x00\x00\x00\x00\x21\x00", 10) +
                                   std::string("\x26\x39\xF4\xCB", 4) + std::string("\x09\x00\x00\x00", 4) +
                                   std::string("\x09\x00\x00\x00", 4) + std::string("\x05\x00\x00\x00", 4) +
                                   "a.txt123456789";
    ASSERT_GE(archive.size(), firstLocal.size());
    EXPECT_EQ(archive.substr(0, firstLocal.size()), firstLocal);

    // The second member follows at 30 + 5 + 9; its name is copied unchanged.
    const std::size_t second = 44;
    EXPECT_EQ(Read32(archive, second), 0x04034B50u);
    // Offset 14 holds the CRC and 18 the compressed size; an empty member has both zero.
    EXPECT_EQ(Read32(archive, second + 14), 0u);  // CRC of nothing
    EXPECT_EQ(Read32(archive, second + 18), 0u);
    // The name is six bytes: a two-byte UTF-8 letter plus ".xml".
    EXPECT_EQ(archive.substr(second + 30, 6), "\xC3\xA4.xml");

    // 44 + 30 + 6 = 80: the directory follows straight after the second member, whose data is
    // empty.
    const std::size_t central = second + 30 + 6;
    const std::string firstCentral = std::string("PK\x01\x02", 4) +
                                     std::string("\x14\x00\x14\x00\x00\x08\x00\x00\x00\x00\x21\x00", 12) +
                                     std::string("\x26\x39\xF4\xCB\x09\x00\x00\x00\x09\x00\x00\x00", 12) +
                                     std::string("\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00", 10) +
                                     std::string("\x00\x00\x00\x00\x00\x00\x00\x00", 8) + "a.txt";
    EXPECT_EQ(archive.substr(central, firstCentral.size()), firstCentral);
    // 80 + 46 + 5 = 131.
    const std::size_t secondCentral = central + 46 + 5;
    EXPECT_EQ(Read32(archive, secondCentral), 0x02014B50u);
    // Offset 42 of the second central record points back to its local header at 44.
    EXPECT_EQ(Read32(archive, secondCentral + 42), second);

    // 131 + 46 + 6 = 183, so the archive is 205 bytes long.
    const std::size_t end = secondCentral + 46 + 6;
    ASSERT_EQ(archive.size(), end + 22);
    EXPECT_EQ(Read32(archive, end), 0x06054B50u);
    EXPECT_EQ(Read16(archive, end + 8), 2);
    EXPECT_EQ(Read16(archive, end + 10), 2);
    // Directory size is 183 − 80 = 103, and it starts at 80.
    EXPECT_EQ(Read32(archive, end + 12), end - central);
    EXPECT_EQ(Read32(archive, end + 16), central);
    EXPECT_EQ(Read16(archive, end + 20), 0);
    // The sum rule: 30 + name + data and 46 + name per member, plus 22.
    EXPECT_EQ(archive.size(), (30 + 5 + 9) + (30 + 6) + (46 + 5) + (46 + 6) + 22u);
}

// Deflated and stored members side by side: each reads back as it was
// given, the deflated one says so in both its headers and takes less room.
TEST(ZipWriter, DeflatedMembersReadBackBesideStoredOnes)
{
    // 20000 repeated bytes, which deflate to well under 1000.
    const std::string xml = "<sheetData>" + std::string(20000, 'x') + "</sheetData>";
    const std::string mixed = "\x00\xFF" + std::string(300, 'a') + "\x7F";
    ZipWriter zip;
    zip.AddDeflatedFile("sheet.xml", xml);
    zip.AddFile("stored.bin", mixed);
    zip.AddDeflatedFile("empty", "");
    zip.AddDeflatedFile("mixed.bin", mixed);
    const std::string archive = zip.Finish();

    // These are the first member's local header fields: method at 8, compressed size at 18, size
    // at 22.
    EXPECT_EQ(Read16(archive, 8), 8);                    // method: deflated
    EXPECT_LT(Read32(archive, 18), 1000u);               // compressed size
    EXPECT_EQ(Read32(archive, 22), xml.size());          // size
    EXPECT_LT(archive.size(), xml.size() / 10);
    const std::size_t central = archive.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    EXPECT_EQ(Read16(archive, central + 10), 8);
    // The compressed size in the central record, at offset 20, matches the local header's.
    EXPECT_EQ(Read32(archive, central + 20), Read32(archive, 18));

    const ZipReader reader(archive);
    ASSERT_TRUE(reader.Valid());
    for (const auto& [name, data] : {std::pair<const char*, std::string>{"sheet.xml", xml},
                                     {"stored.bin", mixed}, {"empty", ""}, {"mixed.bin", mixed}}) {
        // The buffer is prefilled so that a leftover shows if Extract does not replace it; even
        // "empty" must come back empty.
        std::string read = "left over";
        EXPECT_TRUE(reader.Extract(name, read)) << name;
        EXPECT_EQ(read, data) << name;
    }
}

// A deflated member handed over in pieces of any size, empty ones included,
// reads back whole; data that does not shrink makes the output grow many
// times while it is packed. A writer that fails leaves no trace.
TEST(ZipWriter, DeflatedMemberHandedOverInPiecesReadsBackWhole)
{
    // 3 MiB of pseudo-random bytes, which deflate cannot shrink.
    std::string noise(3 << 20, '\0');
    std::uint32_t state = 1;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    ZipWriter zip;
    zip.AddDeflatedFileWrittenBy("noise.bin", [&noise](const ZipWriter::PieceSink& put) {
        std::size_t at = 0;
        // Piece lengths run 0, 1, 4, 13, 40 and so on: an empty piece comes first, and substr cuts
        // the last piece short at the end of the data.
        for (std::size_t length = 0; at < noise.size(); length = length * 3 + 1) {
            const std::string_view piece = std::string_view(noise).substr(at, length);
            put(piece);
            at += piece.size();
        }
    });
    // The writer puts one piece, then throws; the exception must pass through and the member must
    // vanish.
    EXPECT_THROW(zip.AddDeflatedFileWrittenBy("half",
                                              [](const ZipWriter::PieceSink& put) {
                                                  put("written so far");
                                                  throw std::bad_alloc();
                                              }),
                 std::bad_alloc);
    const std::string archive = zip.Finish();
    // Offset 14 of the first local header is its CRC, taken over all the pieces together.
    EXPECT_EQ(Read32(archive, 14), Crc32(noise));
    const ZipReader reader(archive);
    ASSERT_TRUE(reader.Valid());
    std::string read;
    EXPECT_TRUE(reader.Extract("noise.bin", read));
    EXPECT_TRUE(read == noise);
    EXPECT_FALSE(reader.Extract("half", read));
}

TEST(ZipWriter, MemberWrittenInPlaceIsTheSameAsOneAddedWhole)
{
    const std::string data = "<sheet>" + std::string(5000, 'x') + "</sheet>";
    ZipWriter whole;
    whole.AddFile("first", "1");
    whole.AddFile("sheet.xml", data);
    whole.AddFile("last", "");
    const std::string expected = whole.Finish();
    // A guess far too small makes the archive grow while the member is
    // written; one far too large leaves room unused.
    for (const std::size_t guess : {std::size_t{0}, std::size_t{1} << 20}) {
        SCOPED_TRACE(guess);
        ZipWriter zip;
        zip.AddFile("first", "1");
        zip.AddFileWrittenBy("sheet.xml", guess, [&data](std::string& out) {
            for (const char c : data)
                out += c;
        });
        zip.AddFile("last", "");
        // The output is byte for byte the archive built whole, so neither guess leaves slack or
        // shifts an offset.
        EXPECT_EQ(zip.Finish(), expected);
    }
}

TEST(ZipWriter, MemberWhoseWriterFailsLeavesNoTrace)
{
    ZipWriter clean;
    clean.AddFile("a", "b");
    const std::string expected = clean.Finish();

    ZipWriter zip;
    zip.AddFile("a", "b");
    EXPECT_THROW(zip.AddFileWrittenBy("half", 10,
                                      [](std::string& out) {
                                          out += "written so far";
                                          throw std::bad_alloc();
                                      }),
                 std::bad_alloc);
    // The partly written member is gone, and the output equals the clean one-member archive.
    EXPECT_EQ(zip.Finish(), expected);
}

TEST(ZipWriter, RefusesNamesTheFormatCannotHold)
{
    ZipWriter zip;
    // 65535 is the largest value the 16-bit name length field holds.
    EXPECT_NO_THROW(zip.AddFile(std::string(65535, 'n'), "x"));
    EXPECT_THROW(zip.AddFile(std::string(65536, 'n'), "x"), std::length_error);
    // The refused member left no trace: the archive still reads back whole.
    const std::string archive = zip.Finish();
    // (30 + 65535 + 1) + (46 + 65535) + 22: only the accepted member is present.
    EXPECT_EQ(archive.size(), (30 + 65535 + 1) + (46 + 65535) + 22u);
    // Offset 10 of the end record is the total member count.
    EXPECT_EQ(Read16(archive, archive.size() - 22 + 10), 1);
}

TEST(ZipWriter, RefusesTheMemberThatWouldNeedZip64Counts)
{
    ZipWriter zip;
    // 65534 members are accepted and the next is refused, so the 16-bit counts stay below 0xFFFF.
    for (int i = 0; i < 65534; ++i)
        zip.AddFile("f", "");
    EXPECT_THROW(zip.AddFile("f", ""), std::length_error);
    const std::string archive = zip.Finish();
    EXPECT_EQ(Read16(archive, archive.size() - 22 + 10), 65534);
}

TEST(ZipWriter, RefusesFourGibibytes)
{
    // Address space only: the writer refuses before it reads a byte.
    const std::size_t size = std::size_t{1} << 32;
    // Reserves 4 GiB of read-only address space without backing memory; the writer must refuse
    // from the size alone.
    void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        GTEST_SKIP() << "cannot reserve 4 GiB of address space";
    const char* base = static_cast<const char*>(memory);
    ZipWriter zip;
    // 2^32 bytes do not fit a 32-bit size field.
    EXPECT_THROW(zip.AddFile("big", std::string_view(base, size)), std::length_error);
    EXPECT_THROW(zip.AddFile("big", std::string_view(base, size - 1)), std::length_error);
    // The member fits a 32-bit size, but with its headers the archive would not.
    EXPECT_THROW(zip.AddFile("big", std::string_view(base, size - 100)), std::length_error);
    munmap(memory, size);
    // Every large member was refused, so only the 22-byte end record remains.
    EXPECT_EQ(zip.Finish().size(), 22u);
}

}  // namespace
}  // namespace korvane
