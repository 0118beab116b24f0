#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_escape.h"

namespace korvane {

// One span of Unix time worked by one user. Deleted entries stay in the log
// as tombstones so that a team merge can see the deletion.
struct WorkLogEntry {
    std::string id;
    std::string user;
    double start = 0;
    double end = 0;
    std::string note;
    bool deleted = false;
    double modified = 0;
};

struct WorkLog {
    std::vector<WorkLogEntry> entries;
    // The entry a running timer extends; never written to the text.
    std::string currentEntryId;
    // Eight lower-case hex digits per plug-in instance; "local" for a log
    // built only to be read.
    std::string instanceId = "local";
    std::uint32_t entryCounter = 0;
    // Where the entry currentEntryId names was last found, so that a tick
    // need not search a long log. Only a hint: it is trusted while the entry
    // there still carries that id, and every operation that removes,
    // reorders or inserts entries resets it, since a second entry with the
    // same id could then come first.
    std::size_t currentIndex = NoIndex;

    static constexpr std::size_t NoIndex = static_cast<std::size_t>(-1);

    // Hands a signed number of counted seconds to the log at system time
    // `now`: extends the current entry or starts a new one.
    void AddWorkedTime(const std::string& user, double amount, double now);

    // The first entry whose id is currentEntryId; null when there is none.
    WorkLogEntry* CurrentEntry();
    // The next counted second starts a new entry.
    void ClearCurrentEntry();
    // A new id: instanceId, "-", the whole seconds of `now`, "-", the next
    // entryCounter.
    std::string NewEntryId(double now);
};

// max(end - start, 0), with a NaN difference counting as 0.
double EntrySeconds(const WorkLogEntry& entry);

// While nothing but the end of the entry the timer extends moves, the files
// others share (the team file, the album table) are rewritten at most this
// often, in seconds: a shared folder uploads every rewrite whole.
constexpr double RunningEndRewriteSeconds = 60;

// The furthest a real stamp lies from 1970, either way: the end of the year
// 9999. Up to there every millisecond has a double of its own, which a stamp
// needs to rise by one; no clock gives a time beyond it.
constexpr double FurthestStamp = 253402300800.0;

// Whether a stamp is a real time: finite and no further from 1970 than
// FurthestStamp. One that is not must lose to every real one: a row or an
// entry stamped far ahead would otherwise win every merge for good, and
// beyond 2^53 ms no change can rise above it.
bool IsRealStamp(double stamp);

// The millisecond a `modified` stamp stands for, as the files keep it; minus
// infinity for a stamp that is no real time.
double StampMillis(double stamp);

// Marks a change of the entry at system time `now`. Team members keep the
// version with the greater `modified`, to the millisecond, so the stamp only
// ever rises: after the system clock was set back, a change made now must
// still beat the version the team file already holds. A stamp that is no
// real time is no version to beat.
void StampModified(WorkLogEntry& entry, double now);

// The "KORVANE-LOG" text. Reading replaces the entries (sorted by start) and
// clears currentEntryId; instanceId and entryCounter stay.
std::string WriteWorkLog(const WorkLog& log);
void ReadWorkLog(WorkLog& log, const std::string& text);

// One "E" line of the work-log text, LF included; the team file is made of
// the same lines.
void AppendWorkLogLine(std::string& text, const WorkLogEntry& entry);
// Reads one line (without its LF; a trailing CR is dropped). False for a line
// the reader skips: not an entry line, too few fields, an empty id or a start
// or end that is not finite.
bool ReadWorkLogLine(std::string_view line, WorkLogEntry& entry);
// How many entries `text` can hold at most: its lines that begin as an entry
// line, but no more than its bytes can make complete ones. Readers reserve
// this much, never one entry per line break, which a text of short lines
// would turn into many times its own size.
std::size_t MaxEntryLines(std::string_view text);

}  // namespace korvane
