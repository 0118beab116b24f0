/*
 * Reads the album table from disk and saves it back, and decides when a save must wait or be
 * skipped. ReadAlbumTable turns the file's bytes into songs through the workbook reader.
 * SaveAlbumTable first checks the folder and any spreadsheet lock file, then builds the workbook
 * and replaces the file. AlbumFolderLock is meant to be held around a read, merge and save, so
 * that writers on one folder take turns. StampAlbumFile records which version of the file was last
 * seen.
 */
#include "core/album/album_table_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "files/atomic_file.h"
#include "files/read_file.h"
#include "core/file_helpers.h"
#include "core/album/album_workbook.h"

namespace korvane {
namespace {

// The folder part of a path: "a/b.xlsx" gives "a", "/b.xlsx" gives "/", and "b.xlsx" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a lock file that is a dangling link still counts as present.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// LibreOffice leaves ".~lock.NAME#" beside a file it has open, Excel
// "~$NAME"; the folder is shared, so either may be there.
bool SpreadsheetHoldsFile(const std::string& path)
{
    const std::string folder = FolderOf(path);
    const std::string name = BaseName(path);
    return Exists(folder + "/.~lock." + name + "#") || Exists(folder + "/~$" + name);
}

bool FolderExists(const std::string& path)
{
    struct stat info {};
    if (::stat(FolderOf(path).c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // A folder that cannot be looked at may still take the file.
    return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

// `songs` is cleared first, so every outcome but Album leaves it empty.
AlbumTableRead ReadAlbumTable(const std::string& path, std::vector<AlbumSong>& songs)
{
    songs.clear();
    std::string bytes;
    switch (ReadRegularFile(path.c_str(), MaxAlbumTableBytes, bytes)) {
    case ReadFileResult::Missing: return AlbumTableRead::Missing;
    // A file that is too large or not a regular file is treated like a foreign file, not as a read
    // failure.
    case ReadFileResult::NotRegular:
    case ReadFileResult::TooLarge: return AlbumTableRead::NotKorvane;
    case ReadFileResult::Failed: return AlbumTableRead::Unreadable;
    case ReadFileResult::Read: break;
    }
    return ReadAlbumWorkbook(bytes, songs) == AlbumWorkbookRead::Album ? AlbumTableRead::Album
                                                                       : AlbumTableRead::NotKorvane;
}

AlbumTableSave SaveAlbumTable(const std::string& path, const AlbumTable& table,
                              const std::function<bool()>& stillWanted)
{
    if (!FolderExists(path))
        return AlbumTableSave::FolderMissing;
    if (SpreadsheetHoldsFile(path))
        return AlbumTableSave::OpenInSpreadsheet;
    std::string workbook;
    try {
        workbook = WriteAlbumWorkbook(table, stillWanted);
    } catch (const AlbumWorkbookGivenUp&) {
        return AlbumTableSave::Unwanted;
    }
    // An empty workbook means the writer refused the size, and the file is left untouched.
    if (workbook.empty())
        return AlbumTableSave::Full;
    if (stillWanted && !stillWanted())
        return AlbumTableSave::Unwanted;
    const std::error_code error = ReplaceFileAtomically(path, workbook);
    if (!error)
        return AlbumTableSave::Saved;
    // The folder can vanish between the check above and the rename; that case is reported as
    // FolderMissing too.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return AlbumTableSave::FolderMissing;
    return AlbumTableSave::Failed;
}

AlbumFolderLock::AlbumFolderLock(const std::string& tablePath, const std::function<bool()>& keepWaiting)
{
    fd_ = ::open(FolderOf(tablePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // A writer holds the lock for the few milliseconds of one table; one that
    // hangs (a stalled network drive) is waited for no longer than this.
    constexpr int kAttempts = 200;
    // With a `keepWaiting` that keeps answering true, 200 tries 10 ms apart make the wait about
    // two seconds at most.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        // Any error other than "held" or "interrupted" ends the wait at once, as does a missing or
        // false `keepWaiting`.
        if ((errno != EWOULDBLOCK && errno != EINTR) || attempt + 1 == kAttempts || !keepWaiting ||
            !keepWaiting())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd_);
    // After the descriptor is closed, -1 makes Held() false, and the caller then works without the
    // lock.
    fd_ = -1;
}

AlbumFolderLock::~AlbumFolderLock()
{
    // Closing the descriptor releases the lock.
    if (fd_ >= 0)
        ::close(fd_);
}

bool AlbumFileStamp::operator==(const AlbumFileStamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

AlbumFileStamp StampAlbumFile(const std::string& path)
{
    AlbumFileStamp stamp;
    struct stat info {};
    // A failed stat gives the default stamp with `exists` false, so a missing file compares equal
    // only to another missing one.
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedSeconds = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace korvane
