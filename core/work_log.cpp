#include "core/work_log.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace korvane {

double EntrySeconds(const WorkLogEntry& entry)
{
    const double seconds = entry.end - entry.start;
    return seconds > 0 ? seconds : 0;
}

bool IsRealStamp(double stamp)
{
    return std::fabs(stamp) <= FurthestStamp;
}

double StampMillis(double stamp)
{
    if (!IsRealStamp(stamp))
        return -std::numeric_limits<double>::infinity();
    return std::round(stamp * 1000.0);
}

void StampModified(WorkLogEntry& entry, double now)
{
    const double previous = StampMillis(entry.modified);
    if (std::isinf(previous)) {
        entry.modified = now;
        return;
    }
    // One whole millisecond above what the files keep of the previous stamp,
    // so the rise survives their rounding.
    const double above = (previous + 1.0) / 1000.0;
    entry.modified = now >= above ? now : above;
}

WorkLogEntry* WorkLog::CurrentEntry()
{
    if (currentEntryId.empty())
        return nullptr;
    if (currentIndex < entries.size() && entries[currentIndex].id == currentEntryId)
        return &entries[currentIndex];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].id == currentEntryId) {
            currentIndex = i;
            return &entries[i];
        }
    }
    currentIndex = NoIndex;
    return nullptr;
}

void WorkLog::ClearCurrentEntry()
{
    currentEntryId.clear();
    currentIndex = NoIndex;
}

std::string WorkLog::NewEntryId(double now)
{
    ++entryCounter;
    std::string id = instanceId;
    id += '-';
    AppendInteger(id, static_cast<long long>(now));
    id += '-';
    AppendInteger(id, entryCounter);
    return id;
}

void WorkLog::AddWorkedTime(const std::string& user, double amount, double now)
{
    if (amount == 0 || !std::isfinite(amount))
        return;

    WorkLogEntry* current = CurrentEntry();

    if (amount < 0) {
        if (current == nullptr)
            return;
        StampModified(*current, now);
        current->end = std::max(current->end + amount, current->start);
        if (current->end - current->start >= 1)
            return;
        const std::string id = currentEntryId;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&id](const WorkLogEntry& entry) { return entry.id == id; }),
                      entries.end());
        ClearCurrentEntry();
        return;
    }

    // The running timer continues its own entry while the gap since its end
    // stays within the amount plus a little slack for late ticks.
    if (current != nullptr && !current->deleted && current->user == user &&
        now - current->end <= amount + 3.0) {
        current->end += amount;
        StampModified(*current, now);
        return;
    }

    WorkLogEntry entry;
    entry.id = NewEntryId(now);
    entry.user = user;
    entry.start = now - amount;
    entry.end = now;
    entry.modified = now;
    entries.push_back(std::move(entry));
    currentEntryId = entries.back().id;
    // A log read back from a text may already hold this id; the first entry
    // carrying it stays the current one. Searched once here, not per tick.
    currentIndex = NoIndex;
    CurrentEntry();
}

}  // namespace korvane
