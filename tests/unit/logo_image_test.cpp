#include "core/logo_image.h"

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
    Pixels rgb(32 * 16 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 40;
        rgb[i + 1] = 120;
        rgb[i + 2] = 200;
    }
    std::string jpeg;
    stbi_write_jpg_to_func(AppendTo, &jpeg, 32, 16, 3, rgb.data(), 100);
    LogoImage logo;
    ASSERT_TRUE(DecodeLogoImage(jpeg, logo));
    ASSERT_EQ(logo.width, 32);
    ASSERT_EQ(logo.height, 16);
    const auto pixel = At(logo, 5, 5);
    EXPECT_NEAR(pixel[0], 40, 3);
    EXPECT_NEAR(pixel[1], 120, 3);
    EXPECT_NEAR(pixel[2], 200, 3);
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

class LogoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "korvane-logo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Write(const char* name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    fs::path dir_;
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
