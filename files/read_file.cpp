#include "files/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane {

bool ReadFile(const char* path, std::string& out)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer. It does not
    // change how a regular file reads.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    // Devices such as /dev/zero never end, and no picture needs more.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > MaxReadFileBytes) {
        close(fd);
        return false;
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[8192];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // A read error must not pass for the end of the file.
        if (got < 0) {
            close(fd);
            return false;
        }
        if (got == 0)
            break;
        // The file grew past the cap while it was read.
        if (bytes.size() + static_cast<std::size_t>(got) > MaxReadFileBytes) {
            close(fd);
            return false;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    out.swap(bytes);
    return true;
}

}  // namespace korvane
