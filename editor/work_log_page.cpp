/*
 * Paints the work log overlay page: column headings, a fixed window of kVisibleLogRows rows
 * starting at the snapshot's scrollRow, a scroll thumb when the entries outnumber the rows, and
 * the buttons, total and status line below. Each row takes its highlights from the snapshot's
 * hover action, index and column, so hovering a single cell lights both that cell and the whole
 * row. Deleted entries stay in the list, drawn faint and struck through, with a restore button in
 * place of the bin.
 */
#include <algorithm>
#include <string>

#include "core/format.h"
#include "editor/logic/overlay_action.h"
#include "editor/overlay_pages.h"
#include "i18n/translate.h"

namespace DISTRHO {

using korvane::Translate;

namespace {

// Rows start at y 146 and are 26 apart; the scroll bar uses the same top.
constexpr float kRowsTop = 146;
constexpr float kRowPitch = 26;

void DrawHeadings(NanoVG& context)
{
    constexpr float y = 132;
    DrawTrackedText(context, Translate("DATE"), "Saira", 62, y, 13.5f, kDimText, 2);
    DrawTrackedText(context, Translate("PERSON"), "Saira", 168, y, 13.5f, kDimText, 2);
    DrawTrackedText(context, Translate("START"), "Saira", 274, y, 13.5f, kDimText, 2);
    DrawTrackedText(context, Translate("END"), "Saira", 338, y, 13.5f, kDimText, 2);
    DrawTrackedTextRight(context, Translate("DURATION"), "Saira", 462, y, 13.5f, kDimText, 2);
    DrawTrackedText(context, Translate("COMMENT"), "Saira", 480, y, 13.5f, kDimText, 2);
}

// The bin of a live entry, the circular arrow that restores a deleted one.
void DrawRowButton(NanoVG& context, bool deleted, bool hovered, float m)
{
    context.beginPath();
    if (deleted) {
        context.arc(764, m + 1, 6, -2.6f, 2, NanoVG::CW);
        context.moveTo(755.5f, m - 5);
        context.lineTo(759, m - 2);
        context.lineTo(762, m - 6);
        SetStroke(context, hovered ? kAccentCyan : kDimText);
        context.strokeWidth(1.6f);
    } else {
        context.moveTo(758, m - 4);
        context.lineTo(770, m - 4);
        context.moveTo(762, m - 6.5f);
        context.lineTo(766, m - 6.5f);
        context.moveTo(759.5f, m - 3);
        context.lineTo(760.5f, m + 6);
        context.lineTo(767.5f, m + 6);
        context.lineTo(768.5f, m - 3);
        SetStroke(context, hovered ? kWarningRed : kDimText);
        context.strokeWidth(1.5f);
    }
    context.stroke();
}

void DrawEntryRow(NanoVG& context, const korvane::OverlaySnapshot& snapshot, std::size_t index, float y)
{
    const korvane::WorkLogEntry& entry = snapshot.entries[index];
    // m is the row's middle, where every cell's text and the row button are centred.
    const float m = y + 13.5f;
    // The row is lit when either a cell or the row button of this index is hovered.
    const bool rowHovered = (snapshot.hoverAction == kActionLogCell || snapshot.hoverAction == kActionRowButton) &&
                            snapshot.hoverIndex == static_cast<int>(index);
    if (rowHovered) {
        context.beginPath();
        context.rect(56, y, 730, kRowPitch);
        SetFill(context, WithAlpha(kAccentCyan, 14));
        context.fill();
    }
    const Rgba colour = entry.deleted ? kFaintText : kLightText;
    // A cell is lit only for a log-cell hover that matches this row's index and the given column.
    const auto cellLit = [&](int column) {
        return snapshot.hoverAction == kActionLogCell && snapshot.hoverIndex == static_cast<int>(index) &&
               snapshot.hoverColumn == column;
    };

    context.fontFace("Saira");
    DrawLogCell(context, kColumnDate, korvane::FormatLocalDate(entry.start, snapshot.dateFormat), 100, m, colour,
                cellLit(kColumnDate));
    // An entry with no user shows a dash; the person is clipped to 98 pixels.
    DrawPageText(context, entry.user.empty() ? "-" : entry.user, 168, m, 17,
                 cellLit(kColumnPerson) ? kAccentCyan : colour, 98);
    DrawPageText(context, korvane::FormatClockTime(entry.start), 274, m, 17,
                 cellLit(kColumnStart) ? kAccentCyan : colour, 58);
    context.fontFace("Saira");
    DrawLogCell(context, kColumnEnd, korvane::FormatClockTime(entry.end), 58, m, colour, cellLit(kColumnEnd));
    // The duration is end minus start, right-aligned at 462 to match its heading.
    DrawPageTextRight(context, korvane::FormatDuration(entry.end - entry.start), 462, m, 17, colour, 100);
    // The placeholder appears only on a hovered row whose comment is empty; otherwise the comment
    // cell is drawn, even when empty.
    if (rowHovered && entry.note.empty()) {
        DrawPageText(context, Translate("add comment ..."), 480, m, 16.5f, kFaintText);
    } else {
        context.fontFace("Saira");
        DrawLogCell(context, kColumnComment, entry.note, 254, m, colour, cellLit(kColumnComment));
    }

    // Deleted entries are struck through from the date to the duration column; the comment is not.
    if (entry.deleted)
        DrawPageLine(context, 62, m, 462, m, kFaintText, 1);
    DrawRowButton(context, entry.deleted,
                  snapshot.hoverAction == kActionRowButton && snapshot.hoverIndex == static_cast<int>(index), m);
}

void DrawScrollBar(NanoVG& context, std::size_t count, int scrollRow)
{
    const float n = static_cast<float>(count);
    // 1274 is 182 × 7, so the thumb is 182 × 7 / n long with a floor of 18; for example, 14
    // entries give a thumb of 91.
    const float a = 1274 / n;
    const float thumb = std::max(a, 18.0f);
    // The thumb travels over the 182-pixel track less its own length, or 164 once it is pinned at
    // 18; with 14 entries the travel is 91.
    const float travel = a > 18 ? 182 - a : 164;
    // The offset is scrollRow × travel / (n − kVisibleLogRows), so the last scroll row puts the
    // thumb at the bottom; the caller draws the bar only when n exceeds kVisibleLogRows, so the
    // divisor is positive.
    PathRoundedRect(context, {788, kRowsTop + static_cast<float>(scrollRow) * travel / (n - kVisibleLogRows), 4, thumb},
                    2);
    SetFill(context, {120, 123, 128, 160});
    context.fill();
}

}  // namespace

void DrawWorkLogPage(NanoVG& context, const korvane::OverlaySnapshot& snapshot)
{
    DrawHeadings(context);

    const std::size_t count = snapshot.entries.size();
    for (int k = 0; k < kVisibleLogRows; ++k) {
        const float y = kRowsTop + kRowPitch * static_cast<float>(k);
        // Every other row gets a faint band, whether or not it holds an entry.
        if (k % 2 == 0) {
            context.beginPath();
            context.rect(56, y, 730, kRowPitch);
            SetFill(context, {255, 255, 255, 6});
            context.fill();
        }
        // Row k shows entry k + scrollRow; indices outside 0 to count−1 leave the row empty.
        const long index = static_cast<long>(k) + snapshot.scrollRow;
        if (index >= 0 && static_cast<std::size_t>(index) < count)
            DrawEntryRow(context, snapshot, static_cast<std::size_t>(index), y);
    }

    if (count == 0)
        DrawTrackedTextAligned(context, Translate("No entries yet. Work in your DAW or add an entry manually."),
                               kAlignCentre, "Saira", 421, 224, 15, kFaintText, 0.5f, 700);
    // The scroll bar appears only when there are more entries than visible rows.
    if (count > static_cast<std::size_t>(kVisibleLogRows))
        DrawScrollBar(context, count, snapshot.scrollRow);

    DrawButton(context, {60, 340, 128, 28}, Translate("+ ADD ENTRY"), snapshot.hoverAction == kActionAddEntry, false,
               true);
    DrawButton(context, {196, 340, 150, 28}, Translate(snapshot.showDeleted ? "HIDE DELETED" : "SHOW DELETED"),
               snapshot.hoverAction == kActionShowDeleted, snapshot.showDeleted, true);

    // The total shows the snapshot's project time, not a sum of the listed rows.
    const std::string total = std::string(Translate("TOTAL")) + "  " + korvane::FormatDuration(snapshot.projectSeconds);
    DrawTrackedTextAligned(context, total, kAlignCentre, "Saira", 500, 354, 15, kAmber, 2, 0);

    // The export button stays highlighted and pressed while its menu is open.
    DrawButton(context, {654, 340, 128, 28}, Translate("EXPORT ..."),
               snapshot.exportMenuOpen || snapshot.hoverAction == kActionExportMenu, snapshot.exportMenuOpen, true);

    if (snapshot.statusMessage != nullptr)
        DrawTrackedTextAligned(context, Translate(snapshot.statusMessage), kAlignCentre, "Saira", 500, 333, 13.5f,
                               kAccentCyan, 1.5f, 560);
}

}  // namespace DISTRHO
