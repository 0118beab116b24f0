#include "files/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {
namespace {

ReadFileResult ReadOpenFile(int fd, std::size_t limit, std::string& out)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return ReadFileResult::Failed;
    if (!S_ISREG(info.st_mode))
        return ReadFileResult::NotRegular;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
        return ReadFileResult::TooLarge;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // A read error must not pass for the end of the file.
        if (got < 0)
            return ReadFileResult::Failed;
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            return ReadFileResult::TooLarge;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    out.swap(bytes);
    return ReadFileResult::Read;
}

}  // namespace

ReadFileResult ReadRegularFile(const char* path, std::size_t limit, std::string& out)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer. It does not
    // change how a regular file reads.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadFileResult::Missing : ReadFileResult::Failed;
    const ReadFileResult result = ReadOpenFile(fd, limit, out);
    // Kept for callers that report why a read failed.
    const int error = errno;
    close(fd);
    errno = error;
    return result;
}

bool ReadFile(const char* path, std::string& out)
{
    return ReadRegularFile(path, MaxReadFileBytes, out) == ReadFileResult::Read;
}

}  // namespace korvane
