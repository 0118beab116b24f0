#include "core/logo_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvane::LogoImage logo;
    const bool loaded =
        korvane::DecodeLogoImage(std::string(reinterpret_cast<const char*>(data), size), logo);
    // What the PDF writer relies on: a loaded logo is 1 to 600 wide and whole.
    if (loaded && (logo.width < 1 || logo.width > 600 || logo.height < 1 ||
                   logo.rgb.size() != static_cast<std::size_t>(logo.width) * logo.height * 3))
        std::abort();
    if (!loaded && (logo.width != 0 || logo.height != 0 || !logo.rgb.empty()))
        std::abort();
    return 0;
}
