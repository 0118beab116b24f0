#pragma once

#include <string>

namespace korvane {

// Natural title order: digit runs compare by value, letters without case.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace korvane
