#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/status_line.h"
#include "core/work_log.h"

namespace korvane {

struct PersonTime {
    std::string user;
    double seconds = 0;
};

struct AlbumRow {
    std::string title;
    double seconds = 0;
    bool own = false;
};

// What the overlay pages draw. The fields marked "editor" are the panel's own
// state: TakeOverlaySnapshot never writes them (it reads showDeleted).
struct OverlaySnapshot {
    bool countdown = false;
    bool budgetNeedsRate = false;
    std::int32_t tab = 0;                 // editor
    std::vector<WorkLogEntry> entries;    // newest first
    std::int32_t scrollRow = 0;           // editor
    bool showDeleted = false;             // editor
    double projectSeconds = 0;
    std::string userName;
    std::string teamDisplay;
    StatusLine teamStatus;
    std::vector<PersonTime> persons;
    std::string albumName;
    std::string albumFolder;
    StatusLine albumStatus;
    std::string songTitle;
    std::string offeredAlbum;
    std::vector<AlbumRow> albumRows;
    // Which build of the album's rows `albumRows` holds (0: none), so that
    // unchanged rows are not copied again.
    std::uint64_t albumRowsStamp = 0;
    double albumSeconds = 0;
    std::int32_t albumScrollRow = 0;      // editor
    std::string logoName;
    bool manualMode = true;
    std::int32_t dateFormat = 0;
    bool exportMenuOpen = false;          // editor
    std::int32_t hoverAction = 0;         // editor
    std::int32_t hoverIndex = -1;         // editor
    std::int32_t hoverColumn = -1;        // editor
    const char* statusMessage = nullptr;
    bool languageListOpen = false;        // editor
};

}  // namespace korvane
