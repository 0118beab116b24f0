/*
 * Reads team files and merges their entries with a work log. Supersedes picks between two versions
 * of one id by stamp, then by content in milliseconds. MergeTeamEntries keeps one winner per id
 * over the log's duplicates and the file, lets a differing file version of the timer's entry win
 * as a correction, writes the merged text in start order and moves new entries out. ApplyTeamMerge
 * replays this on live entries, re-checking each position's id.
 */
#include "core/team/team_file.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/text_lines.h"

namespace korvane {

namespace {

constexpr std::string_view Header = "KORVANE-TEAM\t1";

// A time as the files keep it, in whole milliseconds, so a version read back
// from a file equals the one that was written; one that is not finite sorts
// below every number.
double Millis(double seconds)
{
    // Mapping NaN and infinities to one value makes them equal to each other in TextLess and
    // Supersedes, where NaN would equal nothing. Example: 1.2345 s gives 1235.
    if (!std::isfinite(seconds))
        return -std::numeric_limits<double>::infinity();
    return std::round(seconds * 1000.0);
}

bool TextLess(const WorkLogEntry* a, const WorkLogEntry* b)
{
    const double startA = Millis(a->start);
    const double startB = Millis(b->start);
    if (startA != startB)
        return startA < startB;
    return a->id < b->id;
}

// Positions of the log by id, with the later duplicates of an id apart.
struct LogIndex {
    // Keys view the log's id strings, so the log must outlive the index.
    std::unordered_map<std::string_view, std::size_t> first;
    std::vector<std::size_t> duplicates;

    explicit LogIndex(const std::vector<WorkLogEntry>& log)
    {
        first.reserve(log.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            // A repeated id fails emplace, so first keeps its earliest position and each later one
            // goes to duplicates.
            if (!first.emplace(log[i].id, i).second)
                duplicates.push_back(i);
        }
    }
};

}  // namespace

bool IsTeamFile(std::string_view text)
{
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return false;
    return DropTrailingCr(text.substr(0, end)) == Header;
}

bool TeamFileTooLarge(std::string_view text)
{
    return MaxEntryLines(text) > MaxTeamEntries;
}

std::vector<WorkLogEntry> ReadTeamFile(std::string_view text)
{
    std::vector<WorkLogEntry> entries;
    if (!IsTeamFile(text) || TeamFileTooLarge(text))
        return entries;
    // An unfinished last line may hold a cut note or number: leave it out.
    text = text.substr(0, text.rfind('\n') + 1);
    entries.reserve(MaxEntryLines(text));
    ForEachLine(text.substr(text.find('\n') + 1), [&entries](std::string_view line) {
        WorkLogEntry entry;
        if (ReadWorkLogLine(line, entry))
            entries.push_back(std::move(entry));
    });
    return entries;
}

bool Supersedes(const WorkLogEntry& candidate, const WorkLogEntry& held)
{
    const double a = StampMillis(candidate.modified);
    const double b = StampMillis(held.modified);
    if (a != b)
        return a > b;
    // make_tuple turns each cref into a const reference, so no string is copied; tuple order
    // compares start, end, deleted, user, then note.
    const auto content = [](const WorkLogEntry& e) {
        return std::make_tuple(Millis(e.start), Millis(e.end), e.deleted, std::cref(e.user), std::cref(e.note));
    };
    return content(held) < content(candidate);
}

bool DiffersBeyondEnd(const WorkLogEntry& a, const WorkLogEntry& b)
{
    return Millis(a.start) != Millis(b.start) || a.deleted != b.deleted || a.user != b.user || a.note != b.note;
}

TeamMerge MergeTeamEntries(const std::vector<WorkLogEntry>& log, std::vector<WorkLogEntry> file,
                           TimerEntry timer, double now)
{
    TeamMerge merge;
    const LogIndex index(log);

    // The winner of every id of the log, held at its first entry.
    std::vector<const WorkLogEntry*> winner(log.size(), nullptr);
    for (std::size_t i = 0; i < log.size(); ++i)
        winner[i] = &log[i];
    // Each later duplicate competes with the winner at the first position, then leaves the merged
    // set. Example: log A, B, A: position 2 is weighed against 0, nulled, and (2, A) dropped.
    for (std::size_t duplicate : index.duplicates) {
        const std::size_t first = index.first.at(log[duplicate].id);
        if (Supersedes(log[duplicate], *winner[first]))
            winner[first] = &log[duplicate];
        winner[duplicate] = nullptr;
        merge.drop.emplace_back(duplicate, log[duplicate].id);
    }

    const auto timerAt = timer.id.empty() ? index.first.end() : index.first.find(timer.id);
    // The log's winner for the timer's id once duplicates are settled; null when the timer names
    // no id or one the log lacks.
    const WorkLogEntry* timerVersion = timerAt == index.first.end() ? nullptr : winner[timerAt->second];
    WorkLogEntry* correction = nullptr;

    // The file's entries: against the log's winner, or among themselves for
    // ids the log lacks.
    std::unordered_map<std::string_view, std::size_t> added;
    std::vector<WorkLogEntry*> newcomers;
    for (WorkLogEntry& entry : file) {
        if (const auto known = index.first.find(entry.id); known != index.first.end()) {
            // Only a version differing beyond its end bypasses the stamps, the superseding one
            // among several kept; one differing only in end competes by stamp.
            if (known == timerAt && DiffersBeyondEnd(entry, *timerVersion)) {
                if (correction == nullptr || Supersedes(entry, *correction))
                    correction = &entry;
            } else if (Supersedes(entry, *winner[known->second]))
                winner[known->second] = &entry;
        } else if (const auto seen = added.find(entry.id); seen != added.end()) {
            if (Supersedes(entry, *newcomers[seen->second]))
                newcomers[seen->second] = &entry;
        } else {
            added.emplace(entry.id, newcomers.size());
            newcomers.push_back(&entry);
        }
    }

    if (correction != nullptr) {
        const WorkLogEntry*& held = winner[timerAt->second];
        // The log's end stays unless the timer has stopped and the correction supersedes its last
        // ticked version.
        if (timer.counting || !Supersedes(*correction, *timerVersion))
            correction->end = timerVersion->end;
        // Takes held's stamp when held would beat the correction, before StampModified with now.
        correction->modified = Supersedes(*correction, *held) ? correction->modified : held->modified;
        StampModified(*correction, now);
        // held refers into winner, so the correction takes the timer entry's place.
        held = correction;
    }

    std::vector<const WorkLogEntry*> merged;
    merged.reserve(log.size() - index.duplicates.size() + newcomers.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (winner[i] == nullptr)
            continue;
        merged.push_back(winner[i]);
        // Only a winner that is not the log's own entry becomes a replacement; correction records
        // its index in replace.
        if (winner[i] != &log[i]) {
            if (winner[i] == correction)
                merge.correction = merge.replace.size();
            merge.replace.emplace_back(i, *winner[i]);
        }
    }
    merged.insert(merged.end(), newcomers.begin(), newcomers.end());

    std::sort(merged.begin(), merged.end(), TextLess);
    merge.text.reserve(Header.size() + 1 + merged.size() * 96);
    merge.text += Header;
    merge.text += '\n';
    for (const WorkLogEntry* entry : merged)
        AppendWorkLogLine(merge.text, *entry);
    merge.entries = merged.size();

    // The text is written, so the newcomers can leave `file`.
    merge.add.reserve(newcomers.size());
    for (WorkLogEntry* entry : newcomers)
        merge.add.push_back(std::move(*entry));
    std::sort(merge.add.begin(), merge.add.end(), [](const WorkLogEntry& a, const WorkLogEntry& b) {
        return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    return merge;
}

void ApplyTeamMerge(std::vector<WorkLogEntry>& entries, TeamMerge merge, std::vector<WorkLogEntry>* room)
{
    for (auto& [position, entry] : merge.replace) {
        // Skips a position beyond the entries or no longer holding the id, and a version that no
        // longer supersedes what is there.
        if (position < entries.size() && entries[position].id == entry.id && Supersedes(entry, entries[position]))
            entries[position] = std::move(entry);
    }
    // Erased from the highest position down, so each erase leaves the lower positions still to
    // visit where they were.
    for (auto drop = merge.drop.rbegin(); drop != merge.drop.rend(); ++drop) {
        if (drop->first < entries.size() && entries[drop->first].id == drop->second)
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(drop->first));
    }
    if (merge.add.empty())
        return;

    const auto byStart = [](const WorkLogEntry& a, const WorkLogEntry& b) { return a.start < b.start; };
    // Unsorted entries get the added ones appended at the end, out of start order.
    const bool wasSorted = std::is_sorted(entries.begin(), entries.end(), byStart);
    const std::size_t total = entries.size() + merge.add.size();
    // room must already hold total entries: the result is moved into its front, the rest erased,
    // then swapped in. Example: 3 entries, 2 added, room of 10 keeps 5.
    if (room != nullptr && room->size() >= total) {
        if (wasSorted)
            std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
                       std::make_move_iterator(merge.add.begin()), std::make_move_iterator(merge.add.end()),
                       room->begin(), byStart);
        else
            std::move(merge.add.begin(), merge.add.end(), std::move(entries.begin(), entries.end(), room->begin()));
        room->erase(room->begin() + static_cast<std::ptrdiff_t>(total), room->end());
        entries.swap(*room);
        return;
    }
    const std::size_t oldSize = entries.size();
    entries.reserve(total);
    std::move(merge.add.begin(), merge.add.end(), std::back_inserter(entries));
    if (wasSorted)
        std::inplace_merge(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(oldSize), entries.end(),
                           byStart);
}

}  // namespace korvane
