#include "core/album/album_view.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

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

// A row read from the table whose `updated` is this high is shown in place
// of this project's own row.
constexpr double OwnRowUpdated = 1e300;

struct ShownSong {
    const AlbumSong* song;
    std::uint64_t stamp;  // 0 for the own row
};

bool RowsStand(const AlbumLink& link, const AlbumViewCache& cache, bool ownShown)
{
    return cache.songsStamp == link.songs.Stamp() && cache.linkId == link.linkId && cache.ownShown == ownShown &&
           (!ownShown || SameSong(cache.own, link.ownSong));
}

double SummarisedTotal(AlbumViewCache& cache, const AlbumSong& song)
{
    ++cache.summaries;
    return SummariseSong(song).total;
}

// Only the songs that changed since the last build are summarised again.
void BuildRows(AlbumLink& link, AlbumViewCache& cache, bool ownShown)
{
    // A build that fails half way is done again at the next.
    cache.songsStamp = 0;
    if (ownShown && !(cache.ownShown && SameSong(cache.own, link.ownSong))) {
        cache.ownShown = false;
        cache.own = link.ownSong;
        cache.ownTotal = SummarisedTotal(cache, cache.own);
    }
    cache.ownShown = ownShown;

    const std::vector<std::uint64_t>& stamps = link.songs.SongStamps();
    std::vector<ShownSong> shown;
    shown.reserve(link.songs.size() + 1);
    for (std::size_t i = 0; i < link.songs.size(); ++i)
        shown.push_back({&link.songs[i], stamps[i]});
    if (ownShown) {
        const auto cached = std::find_if(shown.begin(), shown.end(),
                                         [&](const ShownSong& row) { return row.song->id == cache.own.id; });
        if (cached == shown.end())
            shown.push_back({&cache.own, 0});
        else if (!(cached->song->updated >= OwnRowUpdated))
            *cached = {&cache.own, 0};
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ShownSong& a, const ShownSong& b) {
        return NaturalLess(a.song->title, b.song->title);
    });

    // Kept for the rows shown now; those of rows that went go with them.
    std::unordered_map<std::uint64_t, double> totals;
    cache.rows.clear();
    cache.seconds = 0;
    for (const ShownSong& row : shown) {
        double total = cache.ownTotal;
        if (row.stamp != 0) {
            const auto kept = cache.totalsByStamp.find(row.stamp);
            total = kept != cache.totalsByStamp.end() ? kept->second : SummarisedTotal(cache, *row.song);
            totals.emplace(row.stamp, total);
        }
        cache.rows.push_back(AlbumRow{row.song->title, total, row.song->id == link.linkId});
        cache.seconds += total;
    }
    cache.totalsByStamp.swap(totals);
    cache.songsStamp = link.songs.Stamp();
    cache.rowsStamp = NewAlbumStamp();
    cache.linkId = link.linkId;
}

// An album no longer linked keeps no copy of the own row's log.
void ForgetRows(AlbumViewCache& cache)
{
    cache.songsStamp = 0;
    cache.ownShown = false;
    cache.own = {};
    cache.totalsByStamp = {};
    cache.rows = {};
}

// The link's mutex is held. Fills the texts of an AlbumView or an
// OverlaySnapshot, which have the same names; false without an album.
template <typename View>
bool FillAlbumTexts(AlbumLink& link, const std::string& projectName, const std::string& offeredAlbumPath,
                    View& out)
{
    out.offeredAlbum = offeredAlbumPath.empty() ? std::string() : FileStem(offeredAlbumPath);
    if (link.albumPath.empty()) {
        ForgetRows(link.view);
        out.albumName.clear();
        out.albumFolder.clear();
        out.albumStatus = {};
        out.songTitle.clear();
        return false;
    }
    out.albumName = FileStem(link.albumPath);
    out.albumFolder = FolderDisplay(link.albumPath);
    out.albumStatus = link.status;
    out.songTitle = link.songTitle.empty() ? projectName : link.songTitle;
    return true;
}

// The link's mutex is held and an album linked.
const AlbumViewCache& CurrentRows(AlbumLink& link)
{
    const bool ownShown = link.ownSongValid && !link.ownSong.id.empty();
    if (!RowsStand(link, link.view, ownShown))
        BuildRows(link, link.view, ownShown);
    return link.view;
}

}  // namespace

AlbumView BuildAlbumView(AlbumLink& link, const std::string& projectName,
                         const std::string& offeredAlbumPath)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    AlbumView view;
    if (FillAlbumTexts(link, projectName, offeredAlbumPath, view)) {
        const AlbumViewCache& rows = CurrentRows(link);
        view.albumRows = rows.rows;
        view.albumSeconds = rows.seconds;
    }
    return view;
}

void FillAlbumSnapshot(AlbumLink& link, const std::string& projectName, const std::string& offeredAlbumPath,
                       OverlaySnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    if (!FillAlbumTexts(link, projectName, offeredAlbumPath, snapshot)) {
        snapshot.albumRows.clear();
        snapshot.albumRowsStamp = 0;
        snapshot.albumSeconds = 0;
        return;
    }
    const AlbumViewCache& rows = CurrentRows(link);
    // An album may hold many songs: rows the snapshot holds already are not
    // copied again.
    if (snapshot.albumRowsStamp != rows.rowsStamp) {
        snapshot.albumRows = rows.rows;
        snapshot.albumRowsStamp = rows.rowsStamp;
    }
    snapshot.albumSeconds = rows.seconds;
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
