#include "core/album/album_song_list.h"

#include <atomic>
#include <string_view>
#include <unordered_map>

namespace korvane {

bool SameSong(const AlbumSong& a, const AlbumSong& b)
{
    return a.id == b.id && a.title == b.title && a.updated == b.updated && a.base == b.base &&
           a.extra == b.extra && a.log == b.log;
}

std::uint64_t NewAlbumStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::vector<std::uint64_t> AlbumSongList::StampsFor(const std::vector<AlbumSong>& songs) const
{
    // The table is read back whole after every write of any song in it, so
    // most rows come back as they were.
    std::unordered_map<std::string_view, std::size_t> stampedById;
    for (std::size_t i = 0; i < stamps_.size(); ++i)
        stampedById.emplace(songs_[i].id, i);
    std::vector<std::uint64_t> stamps(songs.size());
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const auto stamped = stampedById.find(songs[i].id);
        stamps[i] = stamped != stampedById.end() && SameSong(songs_[stamped->second], songs[i])
                        ? stamps_[stamped->second]
                        : NewAlbumStamp();
    }
    return stamps;
}

void AlbumSongList::swap(std::vector<AlbumSong>& songs) noexcept
{
    std::vector<std::uint64_t> stamps;
    try {
        stamps = StampsFor(songs);
    } catch (...) {
        // Without room to compare, every row is new: worked out again, never
        // shown stale.
        stamps.clear();
    }
    songs_.swap(songs);
    stamps_.swap(stamps);
    stamp_ = NewAlbumStamp();
}

void AlbumSongList::push_back(AlbumSong song)
{
    songs_.push_back(std::move(song));
    stamp_ = NewAlbumStamp();
}

void AlbumSongList::clear() noexcept
{
    songs_.clear();
    stamps_.clear();
    stamp_ = NewAlbumStamp();
}

const std::vector<std::uint64_t>& AlbumSongList::SongStamps()
{
    while (stamps_.size() < songs_.size())
        stamps_.push_back(NewAlbumStamp());
    return stamps_;
}

}  // namespace korvane
