#pragma once

#include <string>
#include <vector>

#include "core/album/album_link.h"

namespace korvane {

// What an album table holds: its songs and how the person-readable sheet is
// headed and dated.
struct AlbumTable {
    std::string albumName;
    double asOf = 0;     // Unix seconds of the writing
    int dateFormat = 0;  // the DateFormat setting
    std::vector<AlbumSong> songs;
};

struct AlbumSheetCell {
    enum class Kind { Text, Heading, Duration, TotalDuration, Count };
    Kind kind = Kind::Text;
    std::string text;   // Text and Heading
    double number = 0;  // whole seconds for the durations, the count for Count
};

// One row from column A on; a row without cells stands for an empty row.
using AlbumSheetRow = std::vector<AlbumSheetCell>;

// The rows of the album's first sheet, the one people read: album name and
// date, a heading, one row per song in natural title order with its working
// time, days, first and last day and last change, the album total, and the
// time recorded before the work log for the songs that have some. The
// workbook and the album CSV both show exactly these rows.
std::vector<AlbumSheetRow> AlbumSummaryRows(const AlbumTable& table);

// The whole seconds of a song's counted entries on the Work log sheet. Cut
// one by one they would each fall short by up to a second, and a song's
// cells would not add up to its time on the Album sheet; the running total
// is cut instead, from the time recorded before the work log as that sheet
// shows it. Given the counted entries in log order, as SummariseSong adds
// them, the cells and that time add up to the song's working time exactly,
// and each cell stays within a second of its entry.
class WorkLogSeconds {
public:
    explicit WorkLogSeconds(const AlbumSong& song);
    // The cell of the next counted entry, `seconds` long.
    double Next(double seconds);

private:
    double base_;
    double logged_ = 0;
    double shown_;  // the whole seconds handed out so far, the base's included
};

// The songs in natural title order; equal titles keep their order.
std::vector<const AlbumSong*> SongsByTitle(const std::vector<AlbumSong>& songs);

}  // namespace korvane
