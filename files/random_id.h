#pragma once

#include <string>

namespace korvane {

// Eight lower-case hex digits from the system's random source.
std::string RandomHexId();

}  // namespace korvane
