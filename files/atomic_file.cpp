#include "files/atomic_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/random_id.h"
#include "files/file_names.h"

namespace korvane {

namespace {

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

// A link is followed to the file it names, so replacing it writes there as
// an ordinary open for writing would, instead of turning the link into a file.
std::string ResolvedTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A hidden name beside the target; mode 0666 lets the umask decide, as for
// any new file the user creates.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = folder + "/." + name + "." + RandomHexId() + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

std::error_code ReplaceFileAtomically(const std::string& path, std::string_view bytes)
{
    if (path.empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    const std::string target = ResolvedTarget(path);
    const std::string folder = FolderOf(target);

    std::string temporary;
    const int fd = CreateTemporary(folder, BaseName(target), temporary);
    if (fd < 0)
        return LastError();

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    std::error_code error;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        error = LastError();
    if (::close(fd) != 0 && !error)
        error = LastError();
    if (!error && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = LastError();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }

    // The new name reaches the disk with the folder; the file is in place
    // either way, so a failure here changes nothing for the caller.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return {};
}

}  // namespace korvane
