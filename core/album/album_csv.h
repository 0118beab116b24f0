#pragma once

#include <string>
#include <vector>

#include "core/album/album_sheet.h"

namespace korvane {

// The album's first sheet as CSV, by the rules of the work-log CSV: UTF-8
// with byte-order mark, CRLF lines, ";" between fields when the language
// writes a decimal comma and "," otherwise, and quotes only where needed.
// Working times are written as hours, minutes and seconds.
std::string WriteAlbumCsv(const std::vector<AlbumSheetRow>& rows, bool decimalComma);

}  // namespace korvane
