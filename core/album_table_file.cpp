/*
 * Reads, saves and guards the album table file on disk. ReadAlbumTable reads the whole file under
 * MaxAlbumTableBytes and hands the bytes to ReadAlbumWorkbook. SaveAlbumTable first checks that
 * the folder is there and that no spreadsheet program holds the file, then replaces the file with
 * a freshly written workbook. AlbumFolderLock takes a short-waited exclusive flock on the table's
 * folder for as long as it lives. StampAlbumFile records a file's identity, size and modification
 * time, so that comparing two stamps tells whether the file changed in between.
 */
#include "core/album_table_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "files/atomic_file.h"
#include "core/file_helpers.h"
#include "core/album_workbook.h"

namespace korvane {
namespace {

// Everything before the last slash: "/music/a.xlsx" gives "/music", "/a.xlsx" gives "/", and a
// bare "a.xlsx" gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// lstat does not follow links, so a dangling symbolic link still counts as present.
bool Exists(const std::string& path)
{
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

// False only for a path that is not a directory or a stat failing with ENOENT or ENOTDIR; any
// other failure, such as EACCES, counts as present.
bool FolderExists(const std::string& path)
{
    struct stat info {};
    if (::stat(FolderOf(path).c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // A folder that cannot be looked at may still take the file.
    return errno != ENOENT && errno != ENOTDIR;
}

enum class FileRead { Read, Missing, TooLarge, Failed };

// Fills `bytes` only on Read. Non-regular files and files over the limit are TooLarge, and a
// failing read is Failed. `bytes` is cleared only after open and fstat succeed, so on an early
// return it keeps whatever the caller passed in. After a failure partway through, it holds a
// partial read, so callers must look at the result first.
FileRead ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    FileRead result = FileRead::Read;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result = FileRead::Failed;
    } else if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > MaxAlbumTableBytes) {
        result = FileRead::TooLarge;
    } else {
        bytes.clear();
        // The size from fstat is only a hint for the reservation; the loop below reads until end
        // of file.
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result = FileRead::Failed;
                break;
            }
            if (got == 0)
                break;
            // The file may grow while it is read; the limit holds all the same.
            if (bytes.size() + static_cast<std::size_t>(got) > MaxAlbumTableBytes) {
                result = FileRead::TooLarge;
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

// Oversized or non-regular files read as NotKorvane and read errors as Unreadable. `songs` is
// cleared first, so every result but Album leaves it empty.
AlbumTableRead ReadAlbumTable(const std::string& path, std::vector<AlbumSong>& songs)
{
    songs.clear();
    std::string bytes;
    switch (ReadWholeFile(path, bytes)) {
    case FileRead::Missing: return AlbumTableRead::Missing;
    case FileRead::TooLarge: return AlbumTableRead::NotKorvane;
    case FileRead::Failed: return AlbumTableRead::Unreadable;
    case FileRead::Read: break;
    }
    return ReadAlbumWorkbook(bytes, songs) == AlbumWorkbookRead::Album ? AlbumTableRead::Album
                                                                       : AlbumTableRead::NotKorvane;
}

// The folder check comes first, so that a missing folder is reported as such and not as a failed
// write.
AlbumTableSave SaveAlbumTable(const std::string& path, const AlbumTable& table)
{
    if (!FolderExists(path))
        return AlbumTableSave::FolderMissing;
    // A spreadsheet program's lock file beside the table stops the save, so that a file someone
    // has open is not replaced under them.
    if (SpreadsheetHoldsFile(path))
        return AlbumTableSave::OpenInSpreadsheet;
    const std::error_code error = ReplaceFileAtomically(path, WriteAlbumWorkbook(table));
    if (!error)
        return AlbumTableSave::Saved;
    // The folder may vanish between the check above and the write, so these errors still mean
    // FolderMissing.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return AlbumTableSave::FolderMissing;
    return AlbumTableSave::Failed;
}

// Opens the table's folder and tries a non-blocking exclusive flock up to 200 times, 10 ms apart,
// which is about two seconds. If the folder cannot be opened, the time runs out or another error
// occurs, fd_ ends up -1 and no lock is held. The lock is advisory and binds only others who flock
// the same folder.
AlbumFolderLock::AlbumFolderLock(const std::string& tablePath)
{
    fd_ = ::open(FolderOf(tablePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // A writer holds the lock for the few milliseconds of one table; one that
    // hangs (a stalled network drive) is waited for no longer than this.
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        // Only EWOULDBLOCK, meaning the lock is held elsewhere, and EINTR are worth another
        // attempt; any other error ends the tries at once.
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd_);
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

// stat follows links. When it fails, the stamp keeps its defaults with exists false. Device and
// inode tell a different file at the same path apart. Nanosecond times catch writes within the
// same second that leave the size unchanged.
AlbumFileStamp StampAlbumFile(const std::string& path)
{
    AlbumFileStamp stamp;
    struct stat info {};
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
