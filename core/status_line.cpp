/*
 * Translates the line's key and replaces its first "%s" with the translated value key or, lacking
 * one, the value as it is.
 */
#include "core/status_line.h"

#include "i18n/translate.h"

namespace korvane {

std::string StatusLineText(const StatusLine& line)
{
    if (line.Empty())
        return {};
    std::string text = Translate(line.key);
    const std::size_t marker = text.find("%s");
    if (marker != std::string::npos)
        text.replace(marker, 2, line.valueKey != nullptr ? std::string(Translate(line.valueKey)) : line.value);
    return text;
}

}  // namespace korvane
