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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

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
        std::lock_guard<std::mutex> lock(core.mutex);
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
    std::lock_guard<std::mutex> lock(core.mutex);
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
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    out.clear();
    // Sized once for a regular file, so a large one is not copied while it grows.
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        out.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[8192];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0)
            break;
        out.append(chunk, got);
    }
    // A read error must not pass for the end of the file.
    const bool complete = std::ferror(file) == 0;
    std::fclose(file);
    return complete;
}

}  // namespace korvane
