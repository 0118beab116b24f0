#pragma once

// Little-endian numbers inside byte buffers, as ZIP archives and the X
// protocol (in the byte order our set-up asks for) hold them. Reads take a
// pointer to char, unsigned char or std::uint8_t bytes that the caller has
// checked to lie inside its buffer; writes append to a std::string or a
// std::vector of bytes.

#include <cstdint>

namespace korvane::little_endian {

template <typename Byte>
std::uint16_t Get16(const Byte* at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) |
                                      (static_cast<unsigned char>(at[1]) << 8));
}

template <typename Byte>
std::uint32_t Get32(const Byte* at)
{
    return static_cast<std::uint32_t>(Get16(at)) | (static_cast<std::uint32_t>(Get16(at + 2)) << 16);
}

template <typename Bytes>
void Put16(Bytes& out, std::uint16_t value)
{
    using Byte = typename Bytes::value_type;
    out.push_back(static_cast<Byte>(value & 0xFF));
    out.push_back(static_cast<Byte>(value >> 8));
}

template <typename Bytes>
void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace korvane::little_endian
