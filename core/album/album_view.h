#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/overlay_snapshot.h"

namespace korvane {

// The ALBUM page's view of an album link.
struct AlbumView {
    std::string albumName;
    std::string albumFolder;
    StatusLine albumStatus;
    std::string songTitle;
    std::string offeredAlbum;
    std::vector<AlbumRow> albumRows;  // natural title order
    double albumSeconds = 0;
};

struct SongSummary {
    double total = 0;
    std::int32_t dayCount = 0;
    double firstStart = 0;  // 0 = none
    double lastEnd = 0;     // 0 = none
    std::map<std::string, double> perUser;
};

// Takes the link's mutex for the whole build. The rows come from the link's
// view cache, built again only when its songs or its own row changed, and
// then only the songs that changed are summarised again.
AlbumView BuildAlbumView(AlbumLink& link, const std::string& projectName,
                         const std::string& offeredAlbumPath);
// The same into the album fields of an overlay snapshot, over what it holds.
void FillAlbumSnapshot(AlbumLink& link, const std::string& projectName, const std::string& offeredAlbumPath,
                       OverlaySnapshot& snapshot);

SongSummary SummariseSong(const AlbumSong& song);

}  // namespace korvane
