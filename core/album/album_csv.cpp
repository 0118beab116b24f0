/*
 * Writes album sheet rows as CSV text: text and heading cells quoted, durations formatted, counts
 * as whole numbers, and each row ended by CRLF.
 */
#include "core/album/album_csv.h"

#include "core/format.h"
#include "files/csv_field.h"

namespace korvane {

std::string WriteAlbumCsv(const std::vector<AlbumSheetRow>& rows, bool decimalComma)
{
    // A decimal comma in the numbers would clash with a comma separator, so semicolons separate
    // the fields in that case.
    const char separator = decimalComma ? ';' : ',';
    std::string out = "\xEF\xBB\xBF";
    for (const AlbumSheetRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += separator;
            const AlbumSheetCell& cell = row[i];
            switch (cell.kind) {
            case AlbumSheetCell::Kind::Text:
            case AlbumSheetCell::Kind::Heading:
                out += QuoteCsvField(separator, cell.text);
                break;
            case AlbumSheetCell::Kind::Duration:
            case AlbumSheetCell::Kind::TotalDuration:
                out += FormatDuration(cell.number);
                break;
            case AlbumSheetCell::Kind::Count:
                // The cast drops any fraction toward zero, so a count of 3.7 is written as 3.
                out += std::to_string(static_cast<long long>(cell.number));
                break;
            }
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace korvane
