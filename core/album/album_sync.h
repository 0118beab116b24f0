#pragma once

// The album writer of a linked song: its thread and what asks it for work
// (album_sync.cpp), and what one step or one link does with the table
// (album_step.cpp).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/album/album_table_file.h"
#include "core/work_log.h"

namespace korvane {

struct AlbumLink;
struct TimerCore;

// Seconds of the steady clock between two writes while nothing but the
// running entry's end moves (every other change goes out at once), and
// before another try after a failed write.
constexpr double AlbumWriteInterval = RunningEndRewriteSeconds;
constexpr double AlbumRetryInterval = 3.0;

// NEW ... or CHOOSE ... of a live instance, waiting for the writer thread.
struct AlbumLinkRequest {
    std::string path;
    bool create = false;
};

// The points of a NEW or CHOOSE where a later action may overtake it.
enum class AlbumLinkPoint {
    FolderBusy,   // another writer holds the folder: the writer is about to wait for it
    TableRead,    // the chosen table is read
    RowDrafted,   // this song's row is made and the table is about to be written
};

// The background writer's side of an AlbumLink. Every field but `fileMutex`
// and `reached` is guarded by the link's mutex.
struct AlbumWriter {
    // Held by whoever reads, merges and writes the table, so that two writes
    // of one instance never cross; taken before the TimerCore mutex.
    std::mutex fileMutex;
    std::condition_variable wake;
    bool running = false;  // the thread is in its loop
    bool stop = false;     // set once, on destruction
    bool poked = false;    // run the next step without waiting
    // Changes with every link, unlink and restore: a step that began under
    // another generation drops its results.
    std::uint64_t generation = 0;

    // NEW ..., CHOOSE ... or ADD TO of a live instance; the latest wins.
    std::optional<AlbumLinkRequest> request;
    // Lets a test act at a chosen point of a link; called with no lock but
    // the file mutex held. Set before the link it is to watch is asked for.
    std::function<void(AlbumLinkPoint)> reached;
    // Write a row that waits for the interval at the next step: the state is
    // being saved or the instance ends.
    bool flush = false;

    // This song as the writer last took it: all of it, and all but the end
    // of the entry that is counting.
    std::uint64_t fingerprint = 0;
    std::uint64_t settledFingerprint = 0;
    bool taken = false;
    double changed = 0;      // Unix seconds of the song's last change, its row's `updated`
    bool pending = false;    // the song's row has yet to reach the table
    double nextAttempt = 0;  // steady seconds before which no write starts
    double extra = 0;        // the third number of the song's row, kept as the table has it
    AlbumFileStamp seen;     // the table as last read
};

// Starts the writer thread of a live core with a linked album, or wakes it
// when it runs. Description-only cores never write.
void StartAlbumWriter(TimerCore& core);

// Stops the writer thread and waits for it: destruction.
void StopAlbumWriter(AlbumLink& link);

// A new link, an unlink or a restore: the writer forgets what it took of the
// song and runs its next step at once. The caller holds the link's mutex.
void ResetAlbumWriter(AlbumLink& link);

// A change of the song that waits for the interval goes out at the writer's
// next step. The caller holds the link's mutex.
void FlushAlbumWriter(AlbumLink& link);

// NEW ... (`create`) or CHOOSE ...: reads the table, puts this song's row in
// and links it. `generation` is the writer's when the choice was taken. The
// writer thread runs it for a live core, the caller for a description-only
// one.
void LinkAlbumNow(TimerCore& core, const AlbumLinkRequest& request, std::uint64_t generation);

// Shows `text` as the outcome of the request taken under `generation`,
// unless a later action (another choice, UNLINK, a restore, the instance's
// end) has overtaken it: the user's latest action has the last word.
void ShowIfStillLatest(TimerCore& core, std::uint64_t generation, const char* text);

// One step of the writer: takes this song's row when it changed (when only
// the counting entry's end moved, at most every AlbumWriteInterval; at once
// for any other change, a title change or a restore), reads the table,
// merges the rows, puts this song's row in and replaces the file; otherwise
// re-reads the table when somebody else changed it. The writer thread runs it
// about once a second; tests call it directly.
void AlbumWriterStep(TimerCore& core);

// Called by the state restore with the TimerCore mutex held: a restored
// album is offered to the other instances and its writer starts.
void AlbumRestored(TimerCore& core);

// The instance `instanceId` of this loaded module linked the album at `path`.
void RememberLinkedAlbum(const std::string& instanceId, const std::string& path);

// The album that another instance of this loaded module linked last (empty
// when there is none): the ALBUM page offers it as "ADD TO".
std::string OfferedAlbumFor(const std::string& instanceId);

// Changes whenever an instance of this loaded module links an album: the
// offer of another instance's album can change while this core's record
// stays as it is.
std::uint64_t LinkedAlbumsChanges();

}  // namespace korvane
