#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/album/album_link.h"
#include "core/album/album_workbook.h"

namespace korvane {

struct AlbumTable;

enum class AlbumTableRead {
    Album,       // one of ours; the songs are read
    Missing,     // no file at the path, or its folder is gone
    NotKorvane,  // a file, but not a table this system made
    Unreadable,  // the file exists but could not be read
};

AlbumTableRead ReadAlbumTable(const std::string& path, std::vector<AlbumSong>& songs);

enum class AlbumTableSave {
    Saved,
    FolderMissing,
    OpenInSpreadsheet,  // a spreadsheet program's lock file lies beside it
    Full,               // the table would be more than its reader takes; the file stays as it was
    Failed,
    Unwanted,           // the caller stopped wanting it before the file was replaced; nothing written
};

// Replaces the file at `path` with the table atomically (temporary file in
// the same folder, flushed, renamed over it), so that a reader sees either
// the old table or the new one, never a part. Nothing is written while a
// spreadsheet program has the file open: its next save would silently drop
// what was written meanwhile. `stillWanted`, when given, is asked while the
// workbook is made and once more before the file is replaced: a large one
// takes long enough to make that the user may have gone elsewhere meanwhile.
AlbumTableSave SaveAlbumTable(const std::string& path, const AlbumTable& table,
                              const std::function<bool()>& stillWanted = {});

// Keeps the other instances on this machine, in this process or another,
// from reading and replacing the table while this one reads, merges and
// replaces it: otherwise the later write would carry the earlier one's rows
// as they were before it. An advisory lock on the table's folder; when the
// folder cannot be locked (gone, or a file system without locks) the work
// goes on without it, and the writers' own checks put a lost row back.
class AlbumFolderLock {
public:
    // Waits a little for another writer while `keepWaiting` answers true,
    // asked before each pause; without it, tries only once (an instance
    // that ends must not wait on the folder).
    explicit AlbumFolderLock(const std::string& tablePath, const std::function<bool()>& keepWaiting = {});
    ~AlbumFolderLock();
    AlbumFolderLock(const AlbumFolderLock&) = delete;
    AlbumFolderLock& operator=(const AlbumFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// What tells one version of the file from the next: a replacement by rename
// brings a new inode, an edit in place a new time or size.
struct AlbumFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const AlbumFileStamp& other) const;
    bool operator!=(const AlbumFileStamp& other) const { return !(*this == other); }
};

AlbumFileStamp StampAlbumFile(const std::string& path);

}  // namespace korvane
