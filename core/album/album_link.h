#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/album/album_song_list.h"
#include "core/album/album_view_cache.h"
#include "core/status_line.h"

namespace korvane {

struct AlbumWriter;
struct TimerCore;

// This project's side of an album table. Taken after the TimerCore mutex
// when both are held.
struct AlbumLink {
    AlbumLink();
    AlbumLink(const AlbumLink&) = delete;
    AlbumLink& operator=(const AlbumLink&) = delete;
    ~AlbumLink();

    std::mutex mutex;
    std::string albumPath;
    std::string linkId;
    std::string songTitle;
    StatusLine status;
    AlbumSongList songs;
    AlbumSong ownSong;
    bool ownSongValid = false;
    // The ALBUM page's rows as last built from the link.
    AlbumViewCache view;
    std::thread writerThread;
    // What the writer thread keeps between its steps (core/album/album_sync.h).
    std::unique_ptr<AlbumWriter> writer;
};

std::string WriteAlbum(const std::vector<AlbumSong>& songs);
std::vector<AlbumSong> ReadAlbum(const std::string& text);

// One song line of the album text, without its line break, as ReadAlbum
// reads it; false for a line that it skips. An `updated` that is no real
// time (IsRealStamp) reads as 0.
bool ReadAlbumLine(std::string_view line, AlbumSong& song);

// Gathers songs as ReadAlbum does: of two with one id the one with the
// greater `updated` is kept, in the place of the first.
class AlbumSongCollector {
public:
    void Add(AlbumSong song);
    std::vector<AlbumSong> Take() { return std::move(songs_); }

private:
    std::vector<AlbumSong> songs_;
    std::unordered_map<std::string, std::size_t> positionById_;
};

// The "ALBUMLINK 1" text; both take the link's mutex.
std::string WriteAlbumLink(AlbumLink& link);
void ReadAlbumLink(AlbumLink& link, const std::string& text);

// What an "ALBUMLINK 1" text holds, read apart from the link, so that a
// restore that cannot read it whole leaves the link as it was. A text with
// the header and no link id gets a new one.
struct AlbumLinkText {
    std::string albumPath;
    std::string linkId;
    std::string songTitle;
    std::vector<AlbumSong> songs;
};
AlbumLinkText ParseAlbumLink(const std::string& text);
// Puts what was read in place, with nothing left to fail; takes the link's
// mutex.
void PutAlbumLink(AlbumLink& link, AlbumLinkText&& text) noexcept;

// 16 lower-case hex digits.
std::string NewLinkId();

// Album operations of the ALBUM page.
void UnlinkAlbum(TimerCore& core);
void SetSongTitle(TimerCore& core, const std::string& title);
std::string GetAlbumPath(TimerCore& core);

}  // namespace korvane
