#pragma once

#include <cstddef>

namespace korvane {

// A font file compiled into the program; the data lives as long as the
// program, so the drawing context may use it without taking a copy.
struct FontData {
    const unsigned char* data;
    std::size_t size;
};

FontData MichromaFont();
FontData SairaFont();
FontData RajdhaniFont();

}  // namespace korvane
