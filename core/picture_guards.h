#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane {

// Screens for picture files before they reach stb_image 2.27 (Debian 12),
// each for a flaw that the decoder itself does not catch. Bytes of another
// format pass both.

// False when a JPEG holds a Huffman table with more than 256 codes, which the
// decoder writes past the end of its arrays, even while it only reads the
// header. Walks the marker segments the way that decoder reads them.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size);

// False when a PNG chunk before IEND claims more bytes than the file holds:
// the decoder reserves memory for a data chunk's claimed length, up to 2 GB,
// before it finds out that the bytes are missing.
bool PngChunksFit(const std::uint8_t* data, std::size_t size);

}  // namespace korvane
