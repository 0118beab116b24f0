#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// The report logo: RGB bytes, three per pixel, rows top-down, composited over
// white and at most 600 pixels wide. Empty (0 x 0) when there is no logo.
struct LogoImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

bool LoadLogoImage(const std::string& path, LogoImage& out);

// The decoding, scaling and compositing of LoadLogoImage over bytes already in
// memory (a PNG or JPEG file's content). Refuses pictures whose header claims
// more than 16384 pixels on a side or more than 50 million pixels.
bool DecodeLogoImage(const std::string& fileBytes, LogoImage& out);

}  // namespace korvane
