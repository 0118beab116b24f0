#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// False when a JPEG holds a Huffman table with more than 256 codes. The
// stb_image of Debian 12 (2.27) writes such a table past the end of its
// arrays, so these files must never reach it. Walks the marker segments the
// way that decoder reads them; anything that is not a JPEG passes.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size);

}  // namespace korvane
