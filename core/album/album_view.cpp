#include "core/album/album_view.h"

#include <algorithm>

#include "core/file_helpers.h"
#include "core/local_date.h"
#include "core/natural_order.h"
#include "core/work_log.h"

namespace korvane {

namespace {

// The last two folders of the album's path, "ann / Music"; iCloud's own
// folder name is shown as the user knows it.
std::string FolderDisplay(const std::string& path)
{
    std::vector<std::string> folders;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' || path[i] == '\\') {
            if (i > start)
                folders.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    if (folders.empty())
        return {};
    if (folders.size() == 1)
        return folders[0];
    const std::string& parent = folders[folders.size() - 2];
    return (parent == "com~apple~CloudDocs" ? std::string("iCloud Drive") : parent) + " / " +
           folders.back();
}

// Marks this project's own row as newer than any row read from the table.
constexpr double OwnRowUpdated = 1e300;

}  // namespace

AlbumView BuildAlbumView(AlbumLink& link, const std::string& projectName,
                         const std::string& offeredAlbumPath)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    AlbumView view;
    if (!offeredAlbumPath.empty())
        view.offeredAlbum = FileStem(offeredAlbumPath);
    if (link.albumPath.empty())
        return view;

    view.albumName = FileStem(link.albumPath);
    view.albumFolder = FolderDisplay(link.albumPath);
    view.albumStatus = link.status;
    view.songTitle = link.songTitle.empty() ? projectName : link.songTitle;

    std::vector<AlbumSong> rows = link.songs;
    if (link.ownSongValid && !link.ownSong.id.empty()) {
        AlbumSong own = link.ownSong;
        own.updated = OwnRowUpdated;
        const auto cached = std::find_if(rows.begin(), rows.end(),
                                         [&own](const AlbumSong& song) { return song.id == own.id; });
        if (cached == rows.end())
            rows.push_back(std::move(own));
        else if (!(cached->updated >= OwnRowUpdated))
            *cached = std::move(own);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const AlbumSong& a, const AlbumSong& b) {
        return NaturalLess(a.title, b.title);
    });

    for (const AlbumSong& song : rows) {
        const double seconds = SummariseSong(song).total;
        view.albumRows.push_back(AlbumRow{song.title, seconds, song.id == link.linkId});
        view.albumSeconds += seconds;
    }
    return view;
}

SongSummary SummariseSong(const AlbumSong& song)
{
    WorkLog log;
    ReadWorkLog(log, song.log);

    SongSummary summary;
    std::vector<long long> days;
    for (const WorkLogEntry& entry : log.entries) {
        const double seconds = entry.end - entry.start;
        if (entry.deleted || !(seconds >= 1))
            continue;
        summary.total += seconds;
        summary.perUser[entry.user] += seconds;
        long long day = 0;
        if (LocalDateKey(entry.start, day))
            days.push_back(day);
        if (summary.firstStart == 0 || summary.firstStart > entry.start)
            summary.firstStart = entry.start;
        summary.lastEnd = std::max(summary.lastEnd, entry.end);
    }
    std::sort(days.begin(), days.end());
    summary.dayCount = static_cast<std::int32_t>(std::unique(days.begin(), days.end()) - days.begin());
    if (song.base > 0)
        summary.total += song.base;
    return summary;
}

}  // namespace korvane
