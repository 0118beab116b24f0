#include "core/file_helpers.h"

#include "core/format.h"
#include "core/settings.h"
#include "core/timer_core.h"
#include "i18n/translate.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane {

std::string SanitiseFileName(const std::string& name)
{
    std::string result = name;
    for (char& c : result) {
        switch (c) {
        case '"': case '*': case ':': case '<': case '>':
        case '?': case '/': case '\\': case '|':
            c = '-';
            break;
        default:
            break;
        }
    }
    return result;
}

std::string BaseName(const std::string& path)
{
    const std::string::size_type separator = path.find_last_of("/\\");
    if (separator == std::string::npos)
        return path;
    return path.substr(separator + 1);
}

std::string FileStem(const std::string& path)
{
    const std::string base = BaseName(path);
    const std::string::size_type dot = base.rfind('.');
    // A leading point marks a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0)
        return base;
    return base.substr(0, dot);
}

std::string RandomHexId()
{
    std::random_device device;
    const std::uint32_t value = static_cast<std::uint32_t>(device());
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

std::string TeamFileName(TimerCore& core)
{
    std::string name;
    {
        std::lock_guard<std::mutex> lock(core.mutex.ForReading());
        name = core.projectName;
    }
    if (name.empty())
        name = Translate("Project");
    return SanitiseFileName(name + ".korvane");
}

std::string AlbumFileName(TimerCore&)
{
    return SanitiseFileName(std::string(Translate("Artist - Album")) + ".xlsx");
}

std::string AlbumCsvFileName(TimerCore& core)
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        path = core.albumLink.albumPath;
    }
    return SanitiseFileName(FileStem(path) + ".csv");
}

std::string ExportFileName(TimerCore& core, const std::string& extension)
{
    std::lock_guard<std::mutex> lock(core.mutex.ForReading());
    const int dateFormat = static_cast<int>(core.settings[DateFormat]);
    const std::string date = FormatLocalDate(core.clock.SystemSeconds(), dateFormat);
    const std::string name = core.projectName.empty() ? Translate("Project") : core.projectName;
    // The month/day/year slashes become '-' here like any other reserved character.
    return SanitiseFileName("Korvane - " + name + " - " + date + "." + extension);
}

void OpenWithDesktop(const char* pathOrAddress)
{
    if (pathOrAddress == nullptr || pathOrAddress[0] == '\0')
        return;
    // The path travels as "$1" so the shell never parses it: blanks, quotes,
    // ';' or "$(...)" in a file name reach xdg-open as they are.
    char* const argv[] = {
        const_cast<char*>("sh"),
        const_cast<char*>("-c"),
        const_cast<char*>("xdg-open \"$1\" >/dev/null 2>&1 &"),
        const_cast<char*>("korvane"),
        const_cast<char*>(pathOrAddress),
        nullptr,
    };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, argv, environ) != 0)
        return;
    // The shell only puts xdg-open in the background, so this wait is short.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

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
