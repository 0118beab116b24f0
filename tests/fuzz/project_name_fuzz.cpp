#include "core/project_name.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string title(reinterpret_cast<const char*>(data), size);
    const std::string name = korvane::ProjectNameFromTitle(title);
    // A name is always a trimmed part of the title.
    if (name.size() > title.size() || korvane::Trim(name) != name)
        std::abort();
    return 0;
}
