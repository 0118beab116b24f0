// The WORK LOG page's corrections by hand: cell texts, the row button and
// "+ ADD ENTRY".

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

constexpr double Day = 86400;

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

// The moment a typed clock time names for one end of an entry, found from
// the other end (`anchor`) in `direction` (+1: END after the start, -1:
// START before the end): the first moment that reads it, less than a day
// away, so an entry may cross midnight. Where the clocks go back and two
// such moments qualify, the one nearest the old value (`old`) is meant.
// Null when found; otherwise the message to show.
const char* ClockTimeFrom(double anchor, double old, int direction, int hour, int minute, double& moment)
{
    for (int days = 0; days < 2; ++days) {
        ClockReadings readings;
        if (!ReadingsOfClockTime(anchor, direction * days, hour, minute, readings))
            return BadTime;
        if (readings.count == 0) {
            // The clocks skip the time the user means.
            if (direction * (readings.skipped - anchor) > 0)
                return BadTime;
            continue;
        }
        bool beyond = false;
        bool found = false;
        for (int i = 0; i < readings.count; ++i) {
            const double candidate = readings.moments[i];
            const double away = direction * (candidate - anchor);
            if (!(away > 0))
                continue;
            if (!(away < Day)) {
                beyond = true;
                continue;
            }
            if (!found || std::fabs(candidate - old) < std::fabs(moment - old))
                moment = candidate;
            found = true;
        }
        if (found)
            return nullptr;
        if (beyond)
            break;
    }
    return StartNotBeforeEnd;
}

// Moves a start or end to the typed clock time. Null when it moved or was
// typed back as shown; otherwise the message to show.
const char* MoveToClockTime(WorkLogEntry& entry, bool start, int hour, int minute)
{
    double& edited = start ? entry.start : entry.end;
    std::tm shown{};
    // The time the cell showed, typed back: the seconds the cell does not
    // show are kept.
    if (LocalTimeOf(edited, shown) && shown.tm_hour == hour && shown.tm_min == minute)
        return nullptr;
    double moved = 0;
    const char* problem = start ? ClockTimeFrom(entry.end, edited, -1, hour, minute, moved)
                                : ClockTimeFrom(entry.start, edited, 1, hour, minute, moved);
    if (problem == nullptr)
        edited = moved;
    return problem;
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
            problem = MoveToClockTime(*entry, column == StartColumn, hour, minute);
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
