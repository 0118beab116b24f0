#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/album/album_link.h"

namespace {

std::string RoundTrip(const std::string& text)
{
    korvane::AlbumLink link;
    korvane::ReadAlbumLink(link, text);
    return korvane::WriteAlbumLink(link);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    korvane::AlbumLink link;
    korvane::ReadAlbumLink(link, text);
    if (!link.albumPath.empty() && link.linkId.empty())
        std::abort();
    // What the system wrote, it reads back to the same link. Fields drop CR
    // bytes on writing (a link id of CRs alone is then replaced by a new
    // one), so an input with CR may need one more round before it settles.
    const std::string once = korvane::WriteAlbumLink(link);
    const std::string twice = RoundTrip(once);
    if (text.find('\r') == std::string::npos ? twice != once : RoundTrip(twice) != twice)
        std::abort();
    return 0;
}
