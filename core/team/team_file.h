#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/work_log.h"

namespace korvane {

// The team file that several members link: the line "KORVANE-TEAM", TAB, "1",
// then one work-log entry line ("E" and its seven fields) per entry of every
// member, tombstones included.

// True when the text's first line is the team-file header.
bool IsTeamFile(std::string_view text);

// The most entries one team file brings into a log, and the most the merged
// file is written with: a band's years of sessions stay far below it. A file
// from the shared folder with more is not merged, since its entries would
// have to be held several times over while they are.
constexpr std::size_t MaxTeamEntries = 100000;

// True when the text may hold more entry lines than MaxTeamEntries; counted
// without reading the entries.
bool TeamFileTooLarge(std::string_view text);

// The entries of a team file in file order. Only lines ended by LF are read:
// a file caught half-copied by a sync service gives its complete lines. None
// when TeamFileTooLarge.
std::vector<WorkLogEntry> ReadTeamFile(std::string_view text);

// The merge rule for two entries with one id: true when `candidate` replaces
// `held`. The greater `modified` wins, compared to the millisecond the files
// keep; a `modified` that is no real time (see StampMillis) loses to every
// real one: a stamp far in the future that somebody's file carries would
// otherwise win against every later edit of the entry, and each member's
// change would silently be reverted at the next merge. Two versions with the
// same `modified` are ordered by their content, so every member picks the
// same one; identical versions keep `held`.
bool Supersedes(const WorkLogEntry& candidate, const WorkLogEntry& held);

// Whether two versions of an entry differ in more than their end and stamp,
// to the millisecond the files keep.
bool DiffersBeyondEnd(const WorkLogEntry& a, const WorkLogEntry& b);

// What merging a team file into a log changes. The merged set holds one entry
// per id: the winner among the log's and the file's entries with that id.
struct TeamMerge {
    static constexpr std::size_t NoCorrection = static_cast<std::size_t>(-1);

    // Position in the log -> the file's entry that replaces it.
    std::vector<std::pair<std::size_t, WorkLogEntry>> replace;
    // The item of `replace` that is another member's correction of the
    // timer's entry, if there is one: it ends that entry.
    std::size_t correction = NoCorrection;
    // Later log entries whose id an earlier entry already has, by position
    // (ascending) and id; the first entry with the id takes the winner.
    std::vector<std::pair<std::size_t, std::string>> drop;
    // The file's entries whose ids the log lacks, in start order.
    std::vector<WorkLogEntry> add;
    // The team file of the merged set, and how many entries it holds.
    std::string text;
    std::size_t entries = 0;
};

// The log's entry that the timer extends while it counts, or extended last
// and goes on with when it counts again soon (the log's current entry).
struct TimerEntry {
    std::string_view id;
    bool counting = false;
};

// Merges the file's entries (duplicates allowed) into `log`. The text lists
// the merged set in start order, ids breaking ties, so members that hold the
// same entries write the same bytes.
//
// Each tick stamps the timer's entry anew, so by stamps alone the counting
// member would revert every teammate's correction of it, even one made
// before the timer stopped. A file version of that entry that differs from
// the log's in more than its end is such a correction and wins whatever the
// stamps say. It keeps the log's end, which is the timer's to move, unless
// the timer has stopped and the correction is newer than its last tick; it
// is stamped at `now`, above every version, so that every member takes it.
TeamMerge MergeTeamEntries(const std::vector<WorkLogEntry>& log, std::vector<WorkLogEntry> file,
                           TimerEntry timer = {}, double now = 0);

// Applies a merge to the entries it was made from, or to entries that have
// changed since only in place or at their end: a position that no longer
// holds its id is left alone, and a replacement applies only while it still
// supersedes what the position holds. Added entries go into start order when
// the entries were in start order before.
//
// `room`, when given and holding at least as many entries as the result,
// receives the result by moves and is swapped with `entries` (then holding
// the old entries' empty shells): a caller that fills it beforehand adds
// entries under a lock without allocating there.
void ApplyTeamMerge(std::vector<WorkLogEntry>& entries, TeamMerge merge,
                    std::vector<WorkLogEntry>* room = nullptr);

}  // namespace korvane
