#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// One row of an album table: one song's project, keyed by its link id.
struct AlbumSong {
    std::string id;
    std::string title;
    double updated = 0;
    double base = 0;
    double extra = 0;
    std::string log;  // the song's whole "KORVANE-LOG" text
};

// Equal in every field.
bool SameSong(const AlbumSong& a, const AlbumSong& b);

// A number that no stamp of this process had before; never 0.
std::uint64_t NewAlbumStamp();

// The rows of an album table as a project last knew them. The list's stamp
// changes with every change of it, and each row has a stamp that changes
// exactly when the row does, so what is worked out of a row (its total, a
// parse of its whole log) can be kept until then. The rows can be replaced
// but not changed in place, so no change can miss its stamp.
class AlbumSongList {
public:
    // A row equal to the one of its id here keeps that one's stamp; `songs`
    // gets the rows that were here.
    void swap(std::vector<AlbumSong>& songs) noexcept;
    AlbumSongList& operator=(std::vector<AlbumSong>&& songs) noexcept
    {
        swap(songs);
        return *this;
    }
    void push_back(AlbumSong song);
    void clear() noexcept;

    operator const std::vector<AlbumSong>&() const noexcept { return songs_; }
    std::vector<AlbumSong>::const_iterator begin() const noexcept { return songs_.begin(); }
    std::vector<AlbumSong>::const_iterator end() const noexcept { return songs_.end(); }
    std::size_t size() const noexcept { return songs_.size(); }
    bool empty() const noexcept { return songs_.empty(); }
    const AlbumSong& operator[](std::size_t index) const { return songs_[index]; }

    std::uint64_t Stamp() const noexcept { return stamp_; }
    // One stamp per row, in the rows' order.
    const std::vector<std::uint64_t>& SongStamps();

private:
    std::vector<std::uint64_t> StampsFor(const std::vector<AlbumSong>& songs) const;

    std::vector<AlbumSong> songs_;
    // Of the first rows; the others get theirs when asked.
    std::vector<std::uint64_t> stamps_;
    std::uint64_t stamp_ = NewAlbumStamp();
};

}  // namespace korvane
