#include "core/project_name.h"

namespace korvane {

std::string Trim(const std::string& text)
{
    static const char kTrimmed[] = " \t\r\n*";
    const std::string::size_type first = text.find_first_not_of(kTrimmed);
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(kTrimmed);
    return text.substr(first, last - first + 1);
}

}  // namespace korvane
