#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/album/album_song_list.h"
#include "core/overlay_snapshot.h"

namespace korvane {

// What the ALBUM page's rows were last built from, kept with the link under
// its mutex: the overlay is drawn ten times a second while the timer counts,
// and a song's total takes a parse of its whole log.
struct AlbumViewCache {
    std::uint64_t songsStamp = 0;  // the song list's; 0 = nothing built
    std::string linkId;
    bool ownShown = false;
    AlbumSong own;  // the own row as its total was taken
    double ownTotal = 0;
    std::unordered_map<std::uint64_t, double> totalsByStamp;
    std::vector<AlbumRow> rows;  // natural title order
    std::uint64_t rowsStamp = 0;  // new with every build of `rows`
    double seconds = 0;
    // Songs summarised so far; each was a parse of the song's whole log.
    std::uint64_t summaries = 0;
};

}  // namespace korvane
