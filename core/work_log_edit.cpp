// The WORK LOG page's corrections by hand: cell texts, the row button and
// "+ ADD ENTRY".

#include <algorithm>
#include <cmath>

#include "core/clock_time_text.h"
#include "core/local_date.h"
#include "core/project_name.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

constexpr int PersonColumn = 1;
constexpr int StartColumn = 2;
constexpr int EndColumn = 3;
constexpr int CommentColumn = 5;

constexpr const char* BadTime = "PLEASE ENTER A TIME LIKE 14:30";
constexpr const char* StartNotBeforeEnd = "START MUST BE BEFORE END";

// A log read back may hold several entries with one id: the row is the one
// in the state the page showed, and with the start it showed; a row whose
// start has changed since is the first entry in that state.
WorkLogEntry* FindRow(WorkLog& log, const WorkLogEntry& row)
{
    WorkLogEntry* found = nullptr;
    for (WorkLogEntry& entry : log.entries) {
        if (entry.id != row.id || entry.deleted != row.deleted)
            continue;
        if (entry.start == row.start)
            return &entry;
        if (found == nullptr)
            found = &entry;
    }
    return found;
}

// The moment a typed clock time names in place of `old`: of the readings of
// that time not later than `now`, the one nearest `old`. A correction across
// midnight thus stays on its side of it, an entry of any length keeps its
// days, a day's times typed in the evening or last night's in the morning
// land on the day they passed, and no time still to come is ever logged.
// Where the clocks go back, the nearer of the two readings is meant. Null
// when found; otherwise the message to show: where the nearest is a time the
// clocks skip, none is meant.
const char* NearestPastReading(double old, double now, int hour, int minute, double& moment)
{
    // Around an old time ahead of the clock (a clock set back since, or a
    // teammate's running fast) every reading is still to come: the nearest
    // past one is then the latest, which the days around now hold.
    const double around = std::min(old, now);
    bool found = false;
    bool skipped = false;
    double nearest = 0;
    const auto consider = [&](double candidate, bool skips) {
        if (!(candidate <= now))
            return;
        // A tie goes to the old time's own date, which is tried first.
        if (found && !(std::fabs(candidate - old) < std::fabs(nearest - old)))
            return;
        found = true;
        nearest = candidate;
        skipped = skips;
    };
    for (const int days : {0, -1, 1}) {
        ClockReadings readings;
        if (!ReadingsOfClockTime(around, days, hour, minute, readings))
            return BadTime;
        if (readings.count == 0)
            consider(readings.skipped, true);
        for (int i = 0; i < readings.count; ++i)
            consider(readings.moments[i], false);
    }
    if (!found || skipped)
        return BadTime;
    moment = nearest;
    return nullptr;
}

// Moves a start or end to the typed clock time, typed at `now`. Null when it
// moved or was typed back as shown; otherwise the message to show.
const char* MoveToClockTime(WorkLogEntry& entry, bool start, int hour, int minute, double now)
{
    double& edited = start ? entry.start : entry.end;
    std::tm shown{};
    // The time the cell showed, typed back: the seconds the cell does not
    // show are kept.
    if (LocalTimeOf(edited, shown) && shown.tm_hour == hour && shown.tm_min == minute)
        return nullptr;
    double moved = 0;
    if (const char* problem = NearestPastReading(edited, now, hour, minute, moved))
        return problem;
    const double newStart = start ? moved : entry.start;
    const double newEnd = start ? entry.end : moved;
    if (!(newStart < newEnd))
        return StartNotBeforeEnd;
    edited = moved;
    return nullptr;
}

}  // namespace

void TimerCore::SetEntryText(const WorkLogEntry& row, int column, const std::string& text)
{
    if (column != PersonColumn && column != StartColumn && column != EndColumn &&
        column != CommentColumn)
        return;
    std::string person;
    int hour = 0;
    int minute = 0;
    if (column == PersonColumn) {
        person = Trim(text);
        if (person.empty())
            return;
    } else if ((column == StartColumn || column == EndColumn) && !ParseClockTime(text, hour, minute)) {
        ShowStatus(BadTime);
        return;
    }
    const double now = clock.SystemSeconds();

    const char* problem = nullptr;
    {
        std::lock_guard lock(mutex);
        if (row.id.empty())
            return;
        WorkLogEntry* entry = FindRow(workLog, row);
        if (entry == nullptr)
            return;
        const WorkLogEntry before = *entry;
        if (column == PersonColumn)
            entry->user = std::move(person);
        else if (column == CommentColumn)
            entry->note = text;
        else
            problem = MoveToClockTime(*entry, column == StartColumn, hour, minute, now);
        const bool unchanged = column != CommentColumn && entry->user == before.user &&
                               entry->start == before.start && entry->end == before.end;
        if (problem == nullptr && !unchanged) {
            StampModified(*entry, now);
            changed = true;
            // The running timer must not stretch an entry the user corrected.
            if (entry->id == workLog.currentEntryId)
                workLog.ClearCurrentEntry();
        }
    }
    if (problem != nullptr)
        ShowStatus(problem);
}

void TimerCore::EntryRowAction(const WorkLogEntry& row)
{
    const double now = clock.SystemSeconds();
    std::lock_guard lock(mutex);
    WorkLogEntry* target = FindRow(workLog, row);
    if (target == nullptr)
        return;
    // Deleted entries stay as tombstones so that a team merge sees the deletion.
    target->deleted = !target->deleted;
    StampModified(*target, now);
    changed = true;
    if (target->id == workLog.currentEntryId)
        workLog.ClearCurrentEntry();
}

void TimerCore::AddEntry()
{
    const double now = clock.SystemSeconds();
    {
        std::lock_guard lock(mutex);
        // No time until the user types it: the entry starts and ends at the
        // current minute.
        WorkLogEntry entry;
        entry.id = workLog.NewEntryId(now);
        entry.user = userName;
        entry.start = std::floor(now / 60) * 60;
        entry.end = entry.start;
        entry.modified = now;
        workLog.entries.push_back(std::move(entry));
        changed = true;
    }
    ShowStatus("ENTRY ADDED - CLICK START, END OR COMMENT TO EDIT");
}

}  // namespace korvane
