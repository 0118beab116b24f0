#include "core/picture_guards.h"

#include <cstring>

namespace korvane {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xff;
constexpr std::uint8_t kStartOfImage = 0xd8;
constexpr std::uint8_t kEndOfImage = 0xd9;
constexpr std::uint8_t kStartOfScan = 0xda;
constexpr std::uint8_t kHuffmanTables = 0xc4;
constexpr long kMaxCodes = 256;

bool IsRestart(std::uint8_t marker) { return marker >= 0xd0 && marker <= 0xd7; }

// Reads past the end give 0, as they do in the decoder.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return position_ >= size_; }
    std::uint8_t Peek() const { return AtEnd() ? 0 : data_[position_]; }
    std::uint8_t Next() { return AtEnd() ? 0 : data_[position_++]; }
    long Next16()
    {
        const long high = Next();
        return high << 8 | Next();
    }
    void Skip(long count)
    {
        if (count <= 0)
            return;
        const std::size_t left = size_ - position_;
        position_ = static_cast<std::size_t>(count) < left ? position_ + count : size_;
    }
    void Back() { --position_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// The tables of one DHT segment. Like the decoder, this reads a whole table
// (and builds it there) even when the segment's length runs out within it.
bool TablesFit(Reader& reader, long length)
{
    while (length > 0) {
        reader.Next();  // table class and id
        long codes = 0;
        for (int i = 0; i < 16; ++i)
            codes += reader.Next();
        if (codes > kMaxCodes)
            return false;
        reader.Skip(codes);
        length -= 17 + codes;
    }
    return true;
}

// Entropy-coded data ends at the first marker that is neither a stuffed zero
// nor a restart; the reader is left on that marker's last 0xff.
void SkipEntropyData(Reader& reader)
{
    while (!reader.AtEnd()) {
        if (reader.Next() != kMarkerPrefix)
            continue;
        while (reader.Peek() == kMarkerPrefix)
            reader.Next();
        const std::uint8_t code = reader.Peek();
        if (code != 0 && !IsRestart(code)) {
            reader.Back();
            return;
        }
        reader.Next();
    }
}

}  // namespace

bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size)
{
    Reader reader(data, size);
    if (reader.Next() != kMarkerPrefix)
        return true;
    std::uint8_t start = reader.Next();
    while (start == kMarkerPrefix && !reader.AtEnd())
        start = reader.Next();
    if (start != kStartOfImage)
        return true;
    while (!reader.AtEnd()) {
        // Padding between segments is skipped a byte at a time.
        if (reader.Next() != kMarkerPrefix)
            continue;
        std::uint8_t marker = reader.Next();
        while (marker == kMarkerPrefix && !reader.AtEnd())
            marker = reader.Next();
        if (marker == kEndOfImage)
            return true;
        // No length follows these; the decoder refuses them here anyway.
        if (marker == 0 || marker == 0x01 || IsRestart(marker))
            continue;
        const long body = reader.Next16() - 2;
        if (marker == kHuffmanTables) {
            if (!TablesFit(reader, body))
                return false;
            continue;
        }
        reader.Skip(body);
        if (marker == kStartOfScan)
            SkipEntropyData(reader);
    }
    return true;
}

bool PngChunksFit(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return true;
    std::size_t position = sizeof kSignature;
    // Length and type; the decoder itself refuses a header cut short.
    while (size - position >= 8) {
        const std::uint8_t* header = data + position;
        const std::uint32_t length = std::uint32_t{header[0]} << 24 | std::uint32_t{header[1]} << 16 |
                                     std::uint32_t{header[2]} << 8 | header[3];
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            return true;
        position += 8;
        if (length > size - position)
            return false;
        // A missing checksum is left to the decoder, which then fails on the
        // next chunk header.
        position += length;
        position = size - position < 4 ? size : position + 4;
    }
    return true;
}

}  // namespace korvane
