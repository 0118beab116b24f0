#include "core/logo_image.h"
#include "core/picture_guards.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Fresh heap memory full of 0xff, so that a decoder reading memory it never
// wrote sees the worst case rather than ASan's usual pattern.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "malloc_fill_byte=255:max_malloc_fill_size=1048576";
}

namespace korvane {
namespace {

namespace fs = std::filesystem;

using Pixels = std::vector<std::uint8_t>;

void AppendTo(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

std::string EncodePng(int width, int height, int channels, const Pixels& pixels)
{
    std::string bytes;
    stbi_write_png_to_func(AppendTo, &bytes, width, height, channels, pixels.data(),
                           width * channels);
    return bytes;
}

// A picture where every pixel has its own colour, so a sampling mistake shows.
Pixels Pattern(int width, int height)
{
    Pixels rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<std::uint8_t>(x));
            rgb.push_back(static_cast<std::uint8_t>(y));
            rgb.push_back(static_cast<std::uint8_t>((x >> 8) * 16 + (y >> 8)));
        }
    return rgb;
}

std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void AppendChunk(std::string& png, const char* type, const std::string& data)
{
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = type + data;
    png += typed;
    AppendBigEndian(png, Crc32(typed));
}

// A valid all-black greyscale PNG of any size that stays small: its zlib
// stream is one literal zero followed by back-references of 258 zeros.
std::string BlankPng(std::uint32_t width, std::uint32_t height)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
    AppendChunk(png, "IHDR", header);

    const std::uint64_t rawLength = std::uint64_t{height} * (width + 1);
    std::string zlib = "\x78\x01";
    std::uint32_t bits = 0;
    int bitCount = 0;
    auto put = [&](std::uint32_t value, int count) {  // least significant bit first
        bits |= value << bitCount;
        bitCount += count;
        while (bitCount >= 8) {
            zlib.push_back(static_cast<char>(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    auto putCode = [&](std::uint32_t code, int length) {  // Huffman codes go most significant first
        for (int i = length - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    };
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman codes
    putCode(0x30, 8);  // literal 0
    std::uint64_t left = rawLength - 1;
    for (; left >= 258; left -= 258) {
        putCode(0xc5, 8);  // length 258
        putCode(0, 5);     // distance 1
    }
    for (; left > 0; --left)
        putCode(0x30, 8);
    putCode(0, 7);  // end of block
    if (bitCount > 0)
        put(0, 8 - bitCount);
    AppendBigEndian(zlib, static_cast<std::uint32_t>(((rawLength % 65521) << 16) | 1));
    AppendChunk(png, "IDAT", zlib);
    AppendChunk(png, "IEND", "");
    return png;
}

void AppendSegment(std::string& jpeg, std::uint8_t marker, const std::string& body)
{
    const std::size_t length = body.size() + 2;
    jpeg += '\xff';
    jpeg += static_cast<char>(marker);
    jpeg += static_cast<char>(length >> 8);
    jpeg += static_cast<char>(length & 0xff);
    jpeg += body;
}

// One table of a DHT segment: class and id, codes per length, symbols.
std::string HuffmanTable(std::uint8_t classAndId, const std::array<std::uint8_t, 16>& counts,
                         const std::string& symbols)
{
    std::string table(1, static_cast<char>(classAndId));
    for (std::uint8_t count : counts)
        table += static_cast<char>(count);
    return table + symbols;
}

// DC table 0 with the categories 8 ("0") and 9 ("1"); AC table 0 with only
// the end-of-block code "0".
std::string StandardTables()
{
    std::array<std::uint8_t, 16> two{}, one{};
    two[0] = 2;
    one[0] = 1;
    return HuffmanTable(0x00, two, "\x08\x09") + HuffmanTable(0x10, one, std::string(1, '\0'));
}

// Y 105, Cb 181, Cr 82 as DC differences 8 x (value - 128): -184 in
// category 8, 424 and -368 in category 9; each block then ends.
constexpr const char* kColourBits = "0" "01000111" "0"
                                    "1" "110101000" "0"
                                    "1" "010001111" "0";

// An 8 x 8 baseline JPEG, by default of the colour (40, 120, 200): one block
// per component holding only its DC value, quantised by 1.
std::string TinyJpeg(const std::string& huffmanTables, const char* bits = kColourBits)
{
    std::string jpeg = "\xff\xd8";
    AppendSegment(jpeg, 0xdb, std::string(1, '\0') + std::string(64, '\x01'));
    AppendSegment(jpeg, 0xc0, std::string("\x08\x00\x08\x00\x08\x03"
                                          "\x01\x11\x00\x02\x11\x00\x03\x11\x00", 15));
    if (!huffmanTables.empty())
        AppendSegment(jpeg, 0xc4, huffmanTables);
    AppendSegment(jpeg, 0xda, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 10));
    std::uint8_t byte = 0;
    int count = 0;
    for (const char* bit = bits; *bit != '\0'; ++bit) {
        byte = static_cast<std::uint8_t>(byte << 1 | (*bit == '1'));
        if (++count == 8) {
            jpeg += static_cast<char>(byte);
            if (byte == 0xff)
                jpeg += '\0';
            byte = 0;
            count = 0;
        }
    }
    return jpeg + "\xff\xd9";
}

std::array<std::uint8_t, 3> At(const LogoImage& image, int x, int y)
{
    const std::size_t offset = 3 * (static_cast<std::size_t>(y) * image.width + x);
    return {image.rgb[offset], image.rgb[offset + 1], image.rgb[offset + 2]};
}

std::array<std::uint8_t, 3> At(const Pixels& rgb, int width, int x, int y)
{
    const std::size_t offset = 3 * (static_cast<std::size_t>(y) * width + x);
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
}

struct ScaleCase {
    int width, height;
    int expectedWidth, expectedHeight;
};

TEST(LogoImageTest, ScalesToAtMost600WideByNearestNeighbour)
{
    const ScaleCase cases[] = {
        {300, 200, 300, 200},   // never enlarged
        {1200, 800, 600, 400},  // every second column of every second row
        {601, 601, 600, 600},
        {6000, 5, 600, 1},      // a row that rounds to zero still gives one
        {600, 1, 600, 1},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Pixels source = Pattern(c.width, c.height);
        LogoImage logo;
        ASSERT_TRUE(DecodeLogoImage(EncodePng(c.width, c.height, 3, source), logo));
        ASSERT_EQ(logo.width, c.expectedWidth);
        ASSERT_EQ(logo.height, c.expectedHeight);
        ASSERT_EQ(logo.rgb.size(), static_cast<std::size_t>(c.expectedWidth) * c.expectedHeight * 3);
        for (int j = 0; j < logo.height; ++j)
            for (int k = 0; k < logo.width; ++k) {
                const int x = static_cast<int>(std::int64_t{k} * c.width / c.expectedWidth);
                const int y = static_cast<int>(std::int64_t{j} * c.height / c.expectedHeight);
                ASSERT_EQ(At(logo, k, j), At(source, c.width, x, y)) << k << ", " << j;
            }
    }
}

TEST(LogoImageTest, CompositesOverWhite)
{
    struct AlphaCase {
        std::uint8_t r, g, b, a;
        std::uint8_t expected[3];
    } cases[] = {
        {10, 200, 30, 0, {255, 255, 255}},
        {0, 0, 0, 128, {127, 127, 127}},
        {255, 255, 255, 128, {255, 255, 255}},
        {10, 200, 30, 255, {10, 200, 30}},
        {100, 0, 50, 1, {254, 254, 254}},  // (100 + 255 * 254) / 255 rounds down
    };
    Pixels rgba;
    for (const AlphaCase& c : cases)
        for (std::uint8_t channel : {c.r, c.g, c.b, c.a})
            rgba.push_back(channel);
    const int width = static_cast<int>(std::size(cases));
    LogoImage logo;
    ASSERT_TRUE(DecodeLogoImage(EncodePng(width, 1, 4, rgba), logo));
    ASSERT_EQ(logo.width, width);
    for (int x = 0; x < width; ++x) {
        const auto& e = cases[x].expected;
        EXPECT_EQ(At(logo, x, 0), (std::array<std::uint8_t, 3>{e[0], e[1], e[2]})) << x;
    }
}

TEST(LogoImageTest, DecodesJpeg)
{
    // Bytes that look like a table marker inside another segment are not one.
    std::string application;
    AppendSegment(application, 0xe1, "\xff\xc4" + std::string(20, '\xff'));
    std::string withApplication = TinyJpeg(StandardTables());
    withApplication.insert(2, application);
    for (const std::string& jpeg : {TinyJpeg(StandardTables()), withApplication}) {
        LogoImage logo;
        ASSERT_TRUE(DecodeLogoImage(jpeg, logo));
        ASSERT_EQ(logo.width, 8);
        ASSERT_EQ(logo.height, 8);
        for (const auto& pixel : {At(logo, 0, 0), At(logo, 7, 7)}) {
            EXPECT_NEAR(pixel[0], 40, 3);
            EXPECT_NEAR(pixel[1], 120, 3);
            EXPECT_NEAR(pixel[2], 200, 3);
        }
    }
}

// A Huffman table with more codes than symbols fit in makes the decoder of
// Debian 12 write past its arrays, even while it only reads the header.
TEST(LogoImageTest, RefusesJpegWithOversizedHuffmanTable)
{
    std::array<std::uint8_t, 16> counts{};
    counts[14] = 200;
    counts[15] = 100;
    const std::string oversized = HuffmanTable(0x00, counts, std::string(300, '\x07'));
    for (const std::string& tables : {oversized + StandardTables(), StandardTables() + oversized}) {
        LogoImage logo;
        EXPECT_FALSE(DecodeLogoImage(TinyJpeg(tables), logo));
        EXPECT_EQ(logo.width, 0);
    }
}

// A scan may name tables the file never defines; the decoder must not read
// leftover heap memory as a table then (the ASan build fills new memory with
// 0xff, see __asan_default_options above).
TEST(LogoImageTest, JpegWithoutHuffmanTablesIsHarmless)
{
    LogoImage logo;
    // Leading ones make a table of leftover 0xff bytes index far past its end.
    if (DecodeLogoImage(TinyJpeg("", "11111110" "11111110" "11111110" "11111110"), logo)) {
        EXPECT_EQ(logo.width, 8);
        EXPECT_EQ(logo.rgb.size(), 8u * 8 * 3);
    }
}

TEST(LogoImageTest, RefusesOversizedPicturesBeforeDecoding)
{
    struct SizeCase {
        std::uint32_t width, height;
        bool accepted;
    } cases[] = {
        {16384, 1, true},
        {16385, 1, false},
        {1, 16385, false},
        {7072, 7071, false},  // 50,006,112 pixels, decodable but above the limit
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        LogoImage logo;
        logo.width = 9;
        EXPECT_EQ(DecodeLogoImage(BlankPng(c.width, c.height), logo), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(logo.width, 0);
            EXPECT_TRUE(logo.rgb.empty());
        }
    }
}

TEST(LogoImageTest, RefusesHostileHeaders)
{
    // Only a header, claiming a huge picture: nothing may be allocated for it.
    std::string png = BlankPng(1, 1).substr(0, 33);
    png.replace(16, 8, std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8));
    const std::string jpeg("\xff\xd8\xff\xc0\x00\x11\x08\xff\xff\xff\xff\x03"
                           "\x01\x22\x00\x02\x11\x01\x03\x11\x01",
                           21);
    for (const std::string& bytes : {png, jpeg}) {
        LogoImage logo;
        EXPECT_FALSE(DecodeLogoImage(bytes, logo));
        EXPECT_EQ(logo.width, 0);
        EXPECT_EQ(logo.height, 0);
    }
}

// The decoder reserves a data chunk's claimed length before it reads it.
TEST(LogoImageTest, RefusesPngChunksLongerThanTheFile)
{
    const std::string valid = EncodePng(4, 3, 3, Pattern(4, 3));
    const std::size_t firstData = valid.find("IDAT") - 4;
    std::string overlong = valid;
    overlong.replace(firstData, 4, "\x7f\xff\xff\xff");
    std::string lastChunkCut = valid.substr(0, firstData + 10);

    const struct {
        const char* what;
        std::string bytes;
        bool fits;
        bool loads;
    } cases[] = {
        {"valid", valid, true, true},
        {"junk after IEND", valid + "\x7f\xff\xff\xffIDATxx", true, true},
        {"data chunk of 2 GB", overlong, false, false},
        {"data chunk cut short", lastChunkCut, false, false},
        {"not a PNG", "GIF89a", true, false},
    };
    for (const auto& c : cases) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(PngChunksFit(data, c.bytes.size()), c.fits) << c.what;
        LogoImage logo;
        EXPECT_EQ(DecodeLogoImage(c.bytes, logo), c.loads) << c.what;
    }
}

class LogoFileTest : public testing::TempFolderTest {
protected:
    std::string Write(const char* name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
};

TEST_F(LogoFileTest, RecognisesTheFormatFromTheContent)
{
    const std::string path = Write("logo.jpg", EncodePng(3, 2, 3, Pattern(3, 2)));
    LogoImage logo;
    ASSERT_TRUE(LoadLogoImage(path, logo));
    EXPECT_EQ(logo.width, 3);
    EXPECT_EQ(logo.height, 2);
    EXPECT_EQ(logo.rgb, Pattern(3, 2));
}

TEST_F(LogoFileTest, OtherFormatsAndMissingFilesLeaveTheLogoEmpty)
{
    std::string bmp;
    stbi_write_bmp_to_func(AppendTo, &bmp, 2, 2, 3, Pattern(2, 2).data());
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                          "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          35);
    std::string damaged = EncodePng(40, 40, 3, Pattern(40, 40));
    damaged.resize(damaged.size() / 2);
    const std::string paths[] = {
        Write("logo.bmp", bmp),
        Write("logo.gif", gif),
        Write("damaged.png", damaged),
        Write("empty.png", ""),
        (dir_ / "missing.png").string(),
        dir_.string(),
    };
    for (const std::string& path : paths) {
        LogoImage logo;
        logo.width = 5;
        logo.height = 5;
        logo.rgb.assign(75, 1);
        EXPECT_FALSE(LoadLogoImage(path, logo)) << path;
        EXPECT_EQ(logo.width, 0) << path;
        EXPECT_EQ(logo.height, 0) << path;
        EXPECT_TRUE(logo.rgb.empty()) << path;
    }
}

}  // namespace
}  // namespace korvane
