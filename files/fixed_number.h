#pragma once

#include <string>

namespace korvane {

// Appends printf's "%.<decimals>f" of the value, always with "." as the
// decimal point: the host process may have set any numeric locale.
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace korvane
