#include "files/random_id.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace korvane {

std::string RandomHexId()
{
    std::random_device device;
    const std::uint32_t value = static_cast<std::uint32_t>(device());
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

}  // namespace korvane
