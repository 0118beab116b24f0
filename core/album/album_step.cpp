#include "core/album/album_sync.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/album/album_link.h"
#include "core/file_helpers.h"
#include "core/format.h"
#include "core/timer_core.h"
#include "core/work_log.h"
#include "i18n/language.h"
#include "core/album/album_csv.h"
#include "core/album/album_sheet.h"

namespace korvane {
namespace {

// A row read back from the table carries `updated` with three decimals: one
// step of it.
constexpr double kUpdatedTolerance = 0.0005;
constexpr double kUpdatedStep = 0.001;

// A hash of everything this song's row is made of, so that the writer can
// tell a change without writing the whole log out every second.
class Fingerprint {
public:
    void Add(std::string_view text)
    {
        Mix(std::hash<std::string_view>{}(text));
        Mix(text.size());
    }
    void Add(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Mix(bits);
    }
    std::uint64_t Value() const { return value_; }

private:
    void Mix(std::uint64_t part)
    {
        value_ ^= part + 0x9E3779B97F4A7C15ull + (value_ << 6) + (value_ >> 2);
    }
    std::uint64_t value_ = 0;
};

// This song's row as it stands, without the log text, which is written out
// from `log` after the locks are released.
struct OwnRowDraft {
    std::string path;
    std::uint64_t generation = 0;
    AlbumSong row;
    WorkLog log;
    int dateFormat = 0;
    // The rows known here, merged into the table read back (a write only).
    std::vector<AlbumSong> cached;
    // The table's stamp the last step left (a read only).
    AlbumFileStamp seen;
    std::string instanceId;
};

double Milliseconds(double unixSeconds)
{
    return std::round(unixSeconds * 1000.0) / 1000.0;
}

// A row's stamp rises with every change even when this machine's clock went
// back: the merge keeps the row with the greater stamp, so a stamp below the
// row's last one would let a writer with an older copy of it put that back.
double StampAbove(double now, double last)
{
    return std::max(Milliseconds(now), Milliseconds(last) + kUpdatedStep);
}

// Both mutexes are held: the core's, then the link's.
std::string SongTitleOf(const TimerCore& core)
{
    return core.albumLink.songTitle.empty() ? core.projectName : core.albumLink.songTitle;
}

struct SongFingerprints {
    std::uint64_t all = 0;
    // All but the end of the entry that is counting, which every tick moves.
    std::uint64_t settled = 0;
};

// Both mutexes are held.
SongFingerprints FingerprintSong(const TimerCore& core, const std::string& title)
{
    Fingerprint settled;
    Fingerprint moving;
    settled.Add(title);
    settled.Add(core.baseSeconds);
    settled.Add(core.counting ? 1.0 : 0.0);
    for (const WorkLogEntry& entry : core.workLog.entries) {
        settled.Add(entry.id);
        settled.Add(entry.user);
        settled.Add(entry.start);
        settled.Add(entry.note);
        settled.Add(entry.deleted ? 1.0 : 0.0);
        Fingerprint& end = core.Extends(entry) ? moving : settled;
        end.Add(entry.end);
        end.Add(entry.modified);
    }
    moving.Add(static_cast<double>(settled.Value()));
    return {moving.Value(), settled.Value()};
}

// The link's mutex is held. The greatest stamp this song's row is known to
// have had, here or in the table.
double LastOwnStamp(const AlbumLink& link)
{
    double last = link.writer->changed;
    if (link.ownSongValid)
        last = std::max(last, link.ownSong.updated);
    for (const AlbumSong& song : link.songs) {
        if (song.id == link.linkId)
            last = std::max(last, song.updated);
    }
    return last;
}

// Both mutexes are held; `title` is the song's (SongTitleOf). `updated` is
// left to the caller.
OwnRowDraft DraftOwnRow(const TimerCore& core, const std::string& title)
{
    const AlbumLink& link = core.albumLink;
    OwnRowDraft draft;
    draft.path = link.albumPath;
    draft.generation = link.writer->generation;
    draft.row.id = link.linkId;
    draft.row.title = title;
    draft.row.base = core.baseSeconds;
    draft.row.extra = link.writer->extra;
    draft.log.entries = core.workLog.entries;
    draft.dateFormat = static_cast<int>(core.settings[DateFormat]);
    draft.instanceId = core.workLog.instanceId;
    return draft;
}

AlbumSong* FindSong(std::vector<AlbumSong>& songs, const std::string& id)
{
    for (AlbumSong& song : songs) {
        if (song.id == id)
            return &song;
    }
    return nullptr;
}

// Rows merge by id and the later change wins, as the album text merges them;
// rows that only `from` knows are added, so none is ever lost.
void MergeSongs(std::vector<AlbumSong>& into, const std::vector<AlbumSong>& from)
{
    for (const AlbumSong& song : from) {
        AlbumSong* kept = FindSong(into, song.id);
        if (kept == nullptr)
            into.push_back(song);
        else if (song.updated > kept->updated)
            *kept = song;
    }
}

// This song's own row goes in whatever the table holds for it, with a stamp
// above the one the table has for it.
void PutOwnRow(std::vector<AlbumSong>& songs, AlbumSong& own)
{
    if (AlbumSong* kept = FindSong(songs, own.id)) {
        if (kept->updated >= own.updated)
            own.updated = StampAbove(own.updated, kept->updated);
        *kept = own;
    } else {
        songs.push_back(own);
    }
}

// What the user reads when this song's row did not reach the table.
const char* NotSavedText(AlbumTableSave outcome)
{
    switch (outcome) {
    case AlbumTableSave::FolderMissing: return "Album folder not found - is it available?";
    case AlbumTableSave::OpenInSpreadsheet: return "Table open in Excel? Trying again shortly.";
    case AlbumTableSave::Full: return "Album table full - new time stays in this song only.";
    case AlbumTableSave::Saved:
    case AlbumTableSave::Failed:
    case AlbumTableSave::Unwanted: break;
    }
    return "Could not save the album - trying again shortly.";
}

StatusLine StatusText(AlbumTableSave outcome, double now)
{
    if (outcome == AlbumTableSave::Saved)
        return StatusLine("Saved %s", FormatClockTime(now));
    return StatusLine(NotSavedText(outcome));
}

// The link's mutex is held. A request that a later action overtook, or
// whose instance ends, changes nothing any more.
bool StillLatest(const AlbumWriter& writer, std::uint64_t generation)
{
    return writer.generation == generation && !writer.stop;
}

void Reach(const AlbumWriter& writer, AlbumLinkPoint point)
{
    if (writer.reached)
        writer.reached(point);
}

struct SaveResult {
    AlbumTableSave outcome = AlbumTableSave::Failed;
    bool tableRead = false;  // the table was read: `songs` holds its rows merged with ours
    std::vector<AlbumSong> songs;
    // The file as written, when no other writer of this machine can have
    // replaced it since: it holds `songs` and need not be read back.
    AlbumFileStamp written;
};

// Reads the table, merges what this instance knows into it, puts the own row
// in and replaces the file. A file that is not one of our tables, or that
// cannot be read, is never written over: the rows in it would be lost. An
// unlink or a restore meanwhile leaves the file alone.
SaveResult SaveOwnRow(AlbumLink& link, OwnRowDraft& draft, double now)
{
    const AlbumWriter& writer = *link.writer;
    const auto current = [&] {
        std::lock_guard<std::mutex> lock(link.mutex);
        return writer.generation == draft.generation;
    };
    // An instance that ends waits for no other writer: it goes on without
    // the lock, as where the folder cannot be locked.
    const auto keepWaiting = [&] {
        std::lock_guard<std::mutex> lock(link.mutex);
        return StillLatest(writer, draft.generation);
    };
    SaveResult result;
    const AlbumFolderLock folderLock(draft.path, keepWaiting);
    const AlbumTableRead read = ReadAlbumTable(draft.path, result.songs);
    if (read != AlbumTableRead::Album && read != AlbumTableRead::Missing)
        return result;
    // A table that has gone is written again from the rows known here.
    result.tableRead = read == AlbumTableRead::Album;
    MergeSongs(result.songs, draft.cached);
    PutOwnRow(result.songs, draft.row);
    AlbumTable table{FileStem(draft.path), now, draft.dateFormat, std::move(result.songs)};
    result.outcome = SaveAlbumTable(draft.path, table, current);
    result.songs = std::move(table.songs);
    if (result.outcome == AlbumTableSave::Saved && folderLock.Held())
        result.written = StampAlbumFile(draft.path);
    return result;
}

}  // namespace

void ShowIfStillLatest(TimerCore& core, std::uint64_t generation, const char* text)
{
    std::lock_guard coreLock(core.mutex);
    std::lock_guard<std::mutex> linkLock(core.albumLink.mutex);
    if (StillLatest(*core.albumLink.writer, generation))
        core.ShowStatusLocked(text);
}

void LinkAlbumNow(TimerCore& core, const AlbumLinkRequest& request, std::uint64_t generation)
{
    const std::string& path = request.path;
    const bool create = request.create;
    AlbumLink& albumLink = core.albumLink;
    AlbumWriter& writer = *albumLink.writer;
    // Asked at every point where the work on a large table or a slow share
    // may have outlived the user's wish: the table the user left keeps no
    // row of this song, and the instance that ends waits no longer.
    const auto latest = [&] {
        std::lock_guard<std::mutex> lock(albumLink.mutex);
        return StillLatest(writer, generation);
    };
    std::lock_guard<std::mutex> fileLock(writer.fileMutex);
    const AlbumFolderLock folderLock(path, [&] {
        Reach(writer, AlbumLinkPoint::FolderBusy);
        return latest();
    });
    if (!latest())
        return;

    std::vector<AlbumSong> songs;
    const AlbumTableRead read = ReadAlbumTable(path, songs);
    Reach(writer, AlbumLinkPoint::TableRead);
    if (!create && read != AlbumTableRead::Album) {
        ShowIfStillLatest(core, generation,
                          read == AlbumTableRead::NotKorvane ? "THIS TABLE WAS NOT MADE BY KORVANE" : "ALBUM NOT FOUND");
        return;
    }
    // A new table takes the place of whatever else the user chose to
    // overwrite, but an album of ours keeps its songs: this one joins them.
    const bool joined = read == AlbumTableRead::Album;
    if (!joined)
        songs.clear();

    const double steadyNow = core.clock.SteadySeconds();
    const double now = core.clock.SystemSeconds();
    OwnRowDraft draft;
    SongFingerprints prints;
    {
        std::lock_guard coreLock(core.mutex);
        std::lock_guard<std::mutex> linkLock(albumLink.mutex);
        if (!StillLatest(writer, generation))
            return;
        const std::string title = SongTitleOf(core);
        prints = FingerprintSong(core, title);
        draft = DraftOwnRow(core, title);
        // Kept only once the link is made: a restore brings the link id of
        // its own project, and a song the user unlinked meanwhile needs none.
        if (draft.row.id.empty())
            draft.row.id = NewLinkId();
        draft.row.updated = StampAbove(now, LastOwnStamp(albumLink));
    }
    draft.path = path;
    draft.row.extra = 0;
    if (const AlbumSong* kept = FindSong(songs, draft.row.id))
        draft.row.extra = kept->extra;
    draft.row.log = WriteWorkLog(draft.log);
    PutOwnRow(songs, draft.row);
    Reach(writer, AlbumLinkPoint::RowDrafted);
    const AlbumTableSave outcome =
        SaveAlbumTable(path, AlbumTable{FileStem(path), now, draft.dateFormat, songs}, latest);
    if (outcome == AlbumTableSave::Unwanted)
        return;
    const bool saved = outcome == AlbumTableSave::Saved;
    if (!joined && !saved) {
        ShowIfStillLatest(core, generation, "COULD NOT CREATE THE FILE");
        return;
    }

    {
        std::lock_guard coreLock(core.mutex);
        std::lock_guard<std::mutex> linkLock(albumLink.mutex);
        if (!StillLatest(writer, generation))
            return;
        albumLink.albumPath = path;
        albumLink.linkId = draft.row.id;
        albumLink.status = StatusText(outcome, now);
        albumLink.songs = std::move(songs);
        albumLink.ownSong = draft.row;
        albumLink.ownSongValid = true;
        ResetAlbumWriter(albumLink);
        writer.fingerprint = prints.all;
        writer.settledFingerprint = prints.settled;
        writer.taken = true;
        writer.changed = draft.row.updated;
        writer.pending = !saved;
        writer.nextAttempt = steadyNow + (saved ? AlbumWriteInterval : AlbumRetryInterval);
        writer.extra = draft.row.extra;
        core.albumWriteStamp = now;
        // Linked to a table that refused the row for now (full, open in a
        // spreadsheet, its folder gone since the read): the writer tries
        // again, and the message says where the song's time is meanwhile.
        core.ShowStatusLocked(!saved ? NotSavedText(outcome) : joined ? "ADDED TO THE ALBUM" : "ALBUM CREATED");
    }
    RememberLinkedAlbum(draft.instanceId, path);
    StartAlbumWriter(core);
}

void AlbumWriterStep(TimerCore& core)
{
    AlbumLink& link = core.albumLink;
    AlbumWriter& writer = *link.writer;
    std::lock_guard<std::mutex> fileLock(writer.fileMutex);
    const double steadyNow = core.clock.SteadySeconds();
    const double now = core.clock.SystemSeconds();

    OwnRowDraft draft;
    bool due = false;
    {
        std::lock_guard coreLock(core.mutex);
        std::lock_guard<std::mutex> linkLock(link.mutex);
        if (link.albumPath.empty())
            return;
        const std::string title = SongTitleOf(core);
        const SongFingerprints prints = FingerprintSong(core, title);
        const bool restamped = core.albumWriteStamp < 0;
        if (restamped || !writer.taken || prints.all != writer.fingerprint) {
            // Only the counting entry's end moved: that waits for the
            // interval. Anything else, a title change or a restore goes out
            // at once.
            if (restamped || !writer.taken || prints.settled != writer.settledFingerprint)
                writer.nextAttempt = steadyNow;
            writer.fingerprint = prints.all;
            writer.settledFingerprint = prints.settled;
            writer.taken = true;
            writer.changed = StampAbove(now, LastOwnStamp(link));
            writer.pending = true;
        }
        if (std::exchange(writer.flush, false) && writer.pending)
            writer.nextAttempt = steadyNow;
        due = writer.pending && steadyNow >= writer.nextAttempt;
        // What others wrote is of no use to an instance that ends.
        if (writer.stop && !due)
            return;
        if (due) {
            draft = DraftOwnRow(core, title);
            draft.cached = link.songs;
            draft.row.updated = writer.changed;
            core.albumWriteStamp = now;
        } else {
            draft.path = link.albumPath;
            draft.generation = writer.generation;
            draft.seen = writer.seen;
            draft.row.id = link.linkId;
            draft.row.updated = link.ownSongValid ? link.ownSong.updated : 0;
        }
    }

    if (due) {
        draft.row.log = WriteWorkLog(draft.log);
        SaveResult result = SaveOwnRow(link, draft, now);
        const bool saved = result.outcome == AlbumTableSave::Saved;
        std::lock_guard<std::mutex> linkLock(link.mutex);
        if (writer.generation != draft.generation)
            return;
        writer.changed = std::max(writer.changed, draft.row.updated);
        link.ownSong = std::move(draft.row);
        link.ownSongValid = true;
        if (saved || result.tableRead)
            link.songs = std::move(result.songs);
        link.status = StatusText(result.outcome, now);
        // Changed under the link's mutex alone, which keeps no revision.
        core.mutex.Raise();
        writer.pending = !saved;
        writer.nextAttempt = steadyNow + (saved ? AlbumWriteInterval : AlbumRetryInterval);
        // Unless the folder lock kept the others out, the next step reads
        // the table back: another instance may have replaced it between our
        // read and our rename.
        writer.seen = result.written;
        return;
    }

    const AlbumFileStamp stamp = StampAlbumFile(draft.path);
    if (stamp == draft.seen)
        return;
    std::vector<AlbumSong> songs;
    const AlbumTableRead read = ReadAlbumTable(draft.path, songs);
    std::lock_guard<std::mutex> linkLock(link.mutex);
    if (writer.generation != draft.generation)
        return;
    writer.seen = stamp;
    if (read == AlbumTableRead::Missing) {
        // Gone: written again from the rows known here at the next step.
        writer.pending = true;
        return;
    }
    if (read != AlbumTableRead::Album)
        return;
    const AlbumSong* own = FindSong(songs, draft.row.id);
    if (own != nullptr)
        writer.extra = own->extra;
    // Another instance wrote over our latest row (it read the table before
    // our write reached it): ours goes in again.
    if (link.ownSongValid && (own == nullptr || own->updated + kUpdatedTolerance < draft.row.updated)) {
        writer.pending = true;
        writer.nextAttempt = steadyNow;
    }
    MergeSongs(songs, link.songs);
    link.songs = std::move(songs);
    core.mutex.Raise();
}

std::string TimerCore::AlbumCsvText()
{
    AlbumSong own;
    bool ownValid = false;
    std::string path;
    int dateFormat = 0;
    {
        std::lock_guard<std::mutex> coreLock(mutex.ForReading());
        std::lock_guard<std::mutex> linkLock(albumLink.mutex);
        path = albumLink.albumPath;
        own = albumLink.ownSong;
        ownValid = albumLink.ownSongValid;
        dateFormat = static_cast<int>(settings[DateFormat]);
    }
    std::vector<AlbumSong> songs;
    if (path.empty() || ReadAlbumTable(path, songs) != AlbumTableRead::Album)
        return {};
    // This song as the ALBUM page shows it, even when its latest row has not
    // reached the table yet.
    if (ownValid && !own.id.empty())
        PutOwnRow(songs, own);
    const AlbumTable table{FileStem(path), clock.SystemSeconds(), dateFormat, std::move(songs)};
    // English writes a decimal point, the other languages a comma, and the
    // CSV separator follows as in the work-log CSV.
    return WriteAlbumCsv(AlbumSummaryRows(table), CurrentLanguage() != 0);
}

}  // namespace korvane
