#include "core/file_helpers.h"

#include "core/format.h"
#include "core/settings.h"
#include "core/timer_core.h"
#include "i18n/translate.h"

#include <cerrno>
#include <mutex>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace korvane {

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

}  // namespace korvane
