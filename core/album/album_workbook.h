#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_sheet.h"

namespace korvane {

// Album tables larger than this are not read: a table of a few hundred songs
// with long logs stays far below it.
constexpr std::uint64_t MaxAlbumTableBytes = 64u << 20;

// The album table: an .xlsx workbook with three sheets. The first, named
// "Album" in the current language, is the summary people read; "Work log"
// lists the entries of every song; the hidden sheet "korvane" keeps the song
// rows themselves, one text cell per field, so that they come back unchanged
// after a spreadsheet program has opened and saved the file. Its first cell
// marks the workbook as one of ours. Its parts are deflated, so that an album
// of a few hundred thousand entries stays far below MaxAlbumTableBytes.
// Empty when the table is more than ReadAlbumWorkbook takes back: a file that
// its own reader refuses would pass for one that Korvane did not make.
// `goOn`, when given, is asked between the parts and between the pieces of
// the work log, which make most of the time a large table takes; once it
// answers false, AlbumWorkbookGivenUp is thrown.
std::string WriteAlbumWorkbook(const AlbumTable& table, const std::function<bool()>& goOn = {});
struct AlbumWorkbookGivenUp {};

enum class AlbumWorkbookRead {
    Album,     // one of ours; `songs` holds its rows
    NotAlbum,  // not a workbook, or a workbook without our mark
};

// Reads the song rows back, repeated ids merged as the album text merges
// them (the later change wins).
AlbumWorkbookRead ReadAlbumWorkbook(std::string_view file, std::vector<AlbumSong>& songs);

}  // namespace korvane
