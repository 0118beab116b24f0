/*
 * Builds the album sheet that people read, as rows of typed cells (text, heading, duration, count)
 * that both the workbook and the CSV render. It also hands out whole-second cells for a song's
 * work-log entries that add up to the song's total. Headings go through Translate. Each song's
 * time is cut to whole seconds before it is summed, so the Total equals the sum of the cells shown
 * above it.
 */
#include "core/album/album_sheet.h"

#include <algorithm>

#include "core/album/album_view.h"
#include "core/format.h"
#include "core/natural_order.h"
#include "i18n/translate.h"

namespace korvane {
namespace {

using Kind = AlbumSheetCell::Kind;

AlbumSheetCell TextCell(std::string text)
{
    return {Kind::Text, std::move(text), 0};
}

AlbumSheetCell HeadingCell(const char* key)
{
    return {Kind::Heading, Translate(key), 0};
}

std::string DateOrEmpty(double unixSeconds, int dateFormat)
{
    // A stamp of 0 means no such day, and gives an empty cell.
    return unixSeconds != 0 ? FormatLocalDate(unixSeconds, dateFormat) : std::string();
}

}  // namespace

WorkLogSeconds::WorkLogSeconds(const AlbumSong& song)
    : base_(song.base > 0 ? song.base : 0), shown_(WholeDurationSeconds(base_))
{
}

double WorkLogSeconds::Next(double seconds)
{
    // The running total is cut, not the entry. With base 0 and two entries of 1.6 s, the cells are
    // 1 and then 3 - 1 = 2, which sum to the 3 that the cut total of 3.2 gives.
    logged_ += seconds;
    const double upTo = WholeDurationSeconds(logged_ + base_);
    const double cell = upTo - shown_;
    shown_ = upTo;
    return cell;
}

std::vector<const AlbumSong*> SongsByTitle(const std::vector<AlbumSong>& songs)
{
    std::vector<const AlbumSong*> ordered;
    ordered.reserve(songs.size());
    for (const AlbumSong& song : songs)
        ordered.push_back(&song);
    // The sort is stable, so equal titles keep the table's order. The pointers point into `songs`
    // and stay valid only while it is unchanged.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const AlbumSong* a, const AlbumSong* b) { return NaturalLess(a->title, b->title); });
    return ordered;
}

std::vector<AlbumSheetRow> AlbumSummaryRows(const AlbumTable& table)
{
    std::vector<AlbumSheetRow> rows;
    rows.push_back({HeadingCell("Album"), {Kind::Heading, table.albumName, 0}});
    rows.push_back({TextCell(Translate("As of")), TextCell(FormatLocalDate(table.asOf, table.dateFormat))});
    // An empty row separates the date from the column headings.
    rows.emplace_back();
    rows.push_back({HeadingCell("Song"), HeadingCell("Working time"), HeadingCell("Days"), HeadingCell("First day"),
                    HeadingCell("Last day"), HeadingCell("Changed")});

    double total = 0;
    std::vector<const AlbumSong*> withBase;
    for (const AlbumSong* song : SongsByTitle(table.songs)) {
        const SongSummary summary = SummariseSong(*song);
        const double seconds = WholeDurationSeconds(summary.total);
        total += seconds;
        rows.push_back({TextCell(song->title), {Kind::Duration, {}, seconds}, {Kind::Count, {}, double(summary.dayCount)},
                        TextCell(DateOrEmpty(summary.firstStart, table.dateFormat)),
                        TextCell(DateOrEmpty(summary.lastEnd, table.dateFormat)),
                        TextCell(FormatLocalDate(song->updated, table.dateFormat) + " " +
                                 FormatClockTime(song->updated))});
        if (song->base > 0)
            withBase.push_back(song);
    }
    rows.push_back({HeadingCell("Total"), {Kind::TotalDuration, {}, DurationInRange(total)}});

    // This section appears only when some song has time recorded before its work log, listed in
    // the same title order.
    if (!withBase.empty()) {
        rows.emplace_back();
        rows.push_back({HeadingCell("Time recorded before the work log")});
        for (const AlbumSong* song : withBase)
            rows.push_back({TextCell(song->title), {Kind::Duration, {}, WholeDurationSeconds(song->base)}});
    }
    return rows;
}

}  // namespace korvane
