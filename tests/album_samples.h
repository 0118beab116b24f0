#pragma once

// Hand-made album songs for the album tests, the sample tables that
// LibreOffice checks and the benchmark.

#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/work_log.h"

namespace korvane::testing {

// A log of `count` entries of `seconds` each, one per hour from `start`
// (Unix seconds), every third one by a second user, every fifth one deleted;
// notes hold the characters that the texts and the workbook escape.
inline std::string SampleSongLog(int count, double seconds, double start = 1767225600.0)
{
    WorkLog log;
    for (int i = 0; i < count; ++i) {
        WorkLogEntry entry;
        entry.id = "e" + std::to_string(i);
        entry.user = i % 3 == 2 ? "Bea \"B\" & Co" : "Ann";
        entry.start = start + i * 3600.0;
        entry.end = entry.start + seconds;
        entry.note = i % 2 == 0 ? " take " + std::to_string(i) + " <a>\tb\nc " : std::string();
        entry.deleted = i % 5 == 4;
        entry.modified = entry.end;
        log.entries.push_back(std::move(entry));
    }
    return WriteWorkLog(log);
}

// Songs whose titles sort naturally in another order than the list, with
// base seconds, an extra number and one log long enough to need several
// cells of a spreadsheet.
inline std::vector<AlbumSong> SampleAlbumSongs()
{
    return {
        {"00000000000000a1", "Track 10", 1767300000.125, 0, 0, SampleSongLog(3, 1800)},
        {"00000000000000a2", "track 2 & <more>", 1767300001, 5400, 7.5, SampleSongLog(2, 600.9)},
        {"00000000000000a3", "Intro \xE2\x80\x9CLive\xE2\x80\x9D", 1767300002, 0, -1, SampleSongLog(700, 45)},
        {"00000000000000a4", "", 1767300003, 120, 0, ""},
    };
}

// Songs whose entries last a fraction of a second beyond whole seconds, two
// of them with time recorded before the work log that has a fraction too.
inline std::vector<AlbumSong> FractionalAlbumSongs()
{
    return {
        {"00000000000000f1", "Many takes", 1767300000, 0, 0, SampleSongLog(910, 2.5)},
        {"00000000000000f2", "Before the log", 1767300000, 5400.7, 0, SampleSongLog(2, 600.9)},
        {"00000000000000f3", "Nearly whole", 1767300000, 0.4, 0, SampleSongLog(40, 1.999)},
        {"00000000000000f4", "Long nights", 1767300000, 0, 0, SampleSongLog(3, 3599.75)},
        {"00000000000000f5", "Too short to count", 1767300000, 0, 0, SampleSongLog(4, 0.999)},
    };
}

// A song with one entry of an hour on 2026-01-01 (UTC).
inline AlbumSong OneEntrySong(const char* id, const std::string& title, const std::string& user,
                              const std::string& note)
{
    WorkLog log;
    log.entries.push_back({"e1", user, 1767261600.0, 1767265200.0, note, false, 1767265200.0});
    return AlbumSong{id, title, 1767300000, 0, 0, WriteWorkLog(log)};
}

// Songs whose texts are no valid XML as they stand: a Latin-1 title, a cut
// UTF-8 sequence, U+FFFF and control bytes in people and comments.
inline std::vector<AlbumSong> HostileAlbumSongs()
{
    return {
        OneEntrySong("00000000000000b1", "Caf\xE9", "Ann", "U+FFFF \xEF\xBF\xBF here"),
        OneEntrySong("00000000000000b2", "Cut \xE2\x82", "Be\x01" "a", "bell\x07"),
        OneEntrySong("00000000000000b3", "Zulu", "Zo\xC3\xAB", "last"),
    };
}

// Songs whose titles and comments look like the "_xHHHH_" escapes that
// spreadsheet programs read as characters, one of them only once the
// control bytes in it are left out.
inline std::vector<AlbumSong> EscapeLookalikeAlbumSongs()
{
    return {
        OneEntrySong("00000000000000c1", "Line_x000D_break", "Ann", "_x000D_"),
        OneEntrySong("00000000000000c2", "Letter _x0041_", "Bea", "_x0041_ and _X0041_"),
        OneEntrySong("00000000000000c3", "__x0042__", "Zo\xC3\xAB", "a_x12_b _x00e9_"),
        OneEntrySong("00000000000000c4", "Take_x\x01" "0041_", "Ann", "_\x1F" "x0042_"),
    };
}

}  // namespace korvane::testing
