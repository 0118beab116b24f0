#include "core/work_log.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace korvane {

double EntrySeconds(const WorkLogEntry& entry)
{
    const double seconds = entry.end - entry.start;
    return seconds > 0 ? seconds : 0;
}

void WorkLog::AddWorkedTime(const std::string& user, double amount, double now)
{
    if (amount == 0 || !std::isfinite(amount))
        return;

    WorkLogEntry* current = nullptr;
    if (!currentEntryId.empty()) {
        for (WorkLogEntry& entry : entries) {
            if (entry.id == currentEntryId) {
                current = &entry;
                break;
            }
        }
    }

    if (amount < 0) {
        if (current == nullptr)
            return;
        current->modified = now;
        current->end = std::max(current->end + amount, current->start);
        if (current->end - current->start >= 1)
            return;
        const std::string id = currentEntryId;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&id](const WorkLogEntry& entry) { return entry.id == id; }),
                      entries.end());
        currentEntryId.clear();
        return;
    }

    // The running timer continues its own entry while the gap since its end
    // stays within the amount plus a little slack for late ticks.
    if (current != nullptr && !current->deleted && current->user == user &&
        now - current->end <= amount + 3.0) {
        current->end += amount;
        current->modified = now;
        return;
    }

    ++entryCounter;
    WorkLogEntry entry;
    entry.id = instanceId;
    entry.id += '-';
    AppendInteger(entry.id, static_cast<long long>(now));
    entry.id += '-';
    AppendInteger(entry.id, entryCounter);
    entry.user = user;
    entry.start = now - amount;
    entry.end = now;
    entry.modified = now;
    entries.push_back(std::move(entry));
    currentEntryId = entries.back().id;
}

}  // namespace korvane
