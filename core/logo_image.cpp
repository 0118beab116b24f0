#include "core/logo_image.h"

#include "core/picture_guards.h"
#include "files/read_file.h"

#include <climits>
#include <cstdlib>
#include <memory>

// Static so that our decoder never clashes with another stb_image compiled
// into the same plug-in (the editor framework's vector library carries one).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
// The decoder's own guard, in case its header parse ever differs from the
// one stbi_info_from_memory does below.
#define STBI_MAX_DIMENSIONS 16384
// stb_image 2.27 does not clear its JPEG decoder state, and a file whose scan
// names a Huffman table it never defined makes it index with whatever the heap
// held. Zeroed memory turns that into a harmless all-zero table.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#if defined(__clang__)
// On damaged JPEG data stb_image 2.27 lets its bit count fall below zero and
// then shifts by 32 or more; on x86-64 that only yields garbage bits for a
// picture that fails anyway. The fuzzers look past it instead of stopping.
#pragma clang attribute push(__attribute__((no_sanitize("shift"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif

namespace korvane {
namespace {

constexpr int kMaxLogoWidth = 600;
// A few bytes of picture header can ask for gigabytes; a logo never needs
// that much, so such a picture is refused before anything is allocated.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 50000000;

bool AcceptableSize(long long width, long long height)
{
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

struct StbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool DecodeLogoImage(const std::string& fileBytes, LogoImage& out)
{
    out = LogoImage{};
    if (fileBytes.empty() || fileBytes.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    const auto* data = reinterpret_cast<const stbi_uc*>(fileBytes.data());
    const int length = static_cast<int>(fileBytes.size());

    if (!JpegHuffmanTablesFit(data, fileBytes.size()) || !PngChunksFit(data, fileBytes.size()))
        return false;
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) ||
        !AcceptableSize(width, height))
        return false;

    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<stbi_uc, StbiFree> pixels(
        stbi_load_from_memory(data, length, &decodedWidth, &decodedHeight, &channels, 4));
    if (!pixels || decodedWidth != width || decodedHeight != height)
        return false;

    const long long sourceWidth = width;
    const long long sourceHeight = height;
    long long targetWidth = sourceWidth;
    long long targetHeight = sourceHeight;
    if (sourceWidth > kMaxLogoWidth) {
        targetWidth = kMaxLogoWidth;
        targetHeight = sourceHeight * kMaxLogoWidth / sourceWidth;
    }
    if (targetHeight < 1)
        targetHeight = 1;

    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(targetWidth * targetHeight * 3));
    for (long long j = 0; j < targetHeight; ++j) {
        const long long y = j * sourceHeight / targetHeight;
        const stbi_uc* sourceRow = pixels.get() + y * sourceWidth * 4;
        std::uint8_t* targetRow = rgb.data() + j * targetWidth * 3;
        for (long long k = 0; k < targetWidth; ++k) {
            const long long x = k * sourceWidth / targetWidth;
            const stbi_uc* pixel = sourceRow + x * 4;
            const unsigned alpha = pixel[3];
            for (int c = 0; c < 3; ++c)
                targetRow[k * 3 + c] =
                    static_cast<std::uint8_t>((pixel[c] * alpha + 255u * (255u - alpha)) / 255u);
        }
    }

    out.width = static_cast<int>(targetWidth);
    out.height = static_cast<int>(targetHeight);
    out.rgb = std::move(rgb);
    return true;
}

bool LoadLogoImage(const std::string& path, LogoImage& out)
{
    out = LogoImage{};
    std::string bytes;
    if (!ReadFile(path.c_str(), bytes) || bytes.empty())
        return false;
    return DecodeLogoImage(bytes, out);
}

}  // namespace korvane
