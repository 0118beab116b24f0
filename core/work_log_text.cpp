/*
 * Converts a WorkLog to and from its "KORVANE-LOG" text: a header line, then one "E" line per
 * entry holding id, user, start, end, deleted, modified and note in that order. Writing appends
 * each entry in its current order. Reading drops the old entries and the current entry, reserves
 * room by MaxEntryLines, keeps only the lines ReadWorkLogLine accepts and sorts by start only when
 * they are out of order.
 */
#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/record_line.h"
#include "core/text_lines.h"
#include "core/work_log.h"

namespace korvane {

void AppendWorkLogLine(std::string& text, const WorkLogEntry& entry)
{
    AppendRecordLine(text, 'E', entry.id, entry.user, entry.start, entry.end, entry.deleted, entry.modified,
                     entry.note);
}

bool ReadWorkLogLine(std::string_view line, WorkLogEntry& entry)
{
    line = DropTrailingCr(line);
    if (line.size() < 2 || line[0] != 'E' || line[1] != '\t')
        return false;
    std::string_view fields[7];
    // A line with fewer than seven fields is skipped.
    if (SplitFields(line.substr(2), fields, 7) < 7)
        return false;
    entry.id = UnescapeField(fields[0]);
    entry.start = ReadNumber(fields[2]);
    entry.end = ReadNumber(fields[3]);
    // Only the id and the times are checked. An unreadable `modified` is kept as read, and
    // StampMillis then treats it as no real time.
    if (entry.id.empty() || !std::isfinite(entry.start) || !std::isfinite(entry.end))
        return false;
    entry.user = UnescapeField(fields[1]);
    // Only the exact text "1" marks a tombstone; any other text, empty included, reads as not
    // deleted.
    entry.deleted = fields[4] == "1";
    entry.modified = ReadNumber(fields[5]);
    entry.note = UnescapeField(fields[6]);
    return true;
}

std::size_t MaxEntryLines(std::string_view text)
{
    // "E", an id byte, seven TABs and the LF; every other field may be empty.
    constexpr std::size_t kShortestLine = 10;
    std::size_t lines = 0;
    ForEachLine(text, [&lines](std::string_view line) {
        if (line.size() >= 2 && line[0] == 'E' && line[1] == '\t')
            ++lines;
    });
    // The +1 counts a last line without its LF. For example, 29 bytes can hold at most (29 + 1) /
    // 10 = 3 complete entries, however many lines begin with "E\t".
    return std::min(lines, (text.size() + 1) / kShortestLine);
}

std::string WriteWorkLog(const WorkLog& log)
{
    std::string text = "KORVANE-LOG\t1\n";
    text.reserve(text.size() + log.entries.size() * 96);
    for (const WorkLogEntry& entry : log.entries)
        AppendWorkLogLine(text, entry);
    return text;
}

void ReadWorkLog(WorkLog& log, const std::string& text)
{
    log.entries.clear();
    // This also resets currentIndex, which would otherwise point into the entries just dropped.
    log.ClearCurrentEntry();
    log.entries.reserve(MaxEntryLines(text));

    ForEachLine(text, [&log](std::string_view line) {
        WorkLogEntry entry;
        if (ReadWorkLogLine(line, entry))
            log.entries.push_back(std::move(entry));
    });

    // A log the system wrote is normally in start order already; sorting it
    // anyway would cost a large restore more than all the parsing.
    const auto byStart = [](const WorkLogEntry& a, const WorkLogEntry& b) { return a.start < b.start; };
    // The stable sort keeps lines with equal starts in the order they were read.
    if (!std::is_sorted(log.entries.begin(), log.entries.end(), byStart))
        std::stable_sort(log.entries.begin(), log.entries.end(), byStart);
}

}  // namespace korvane
