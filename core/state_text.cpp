#include "core/state_text.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "core/album/album_link.h"
#include "core/album/album_sync.h"
#include "core/number_text.h"
#include "core/team/team_sync.h"
#include "core/text_lines.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

constexpr std::string_view Header = "KORVANE-STATE=";

void AppendNumberLine(std::string& text, const char* key, double value)
{
    text += key;
    text += '=';
    AppendG17(text, value);
    text += '\n';
}

void AppendFlagLine(std::string& text, const char* key, bool value)
{
    text += key;
    text += value ? "=1\n" : "=0\n";
}

void AppendTextLine(std::string& text, const char* key, const std::string& value)
{
    text += key;
    text += '=';
    AppendEscapedStateValue(text, value);
    text += '\n';
}

int SettingIndex(std::string_view key)
{
    for (int i = 0; i < SettingCount; ++i) {
        if (key == SettingsTable[i].key)
            return i;
    }
    return -1;
}

}  // namespace

std::string WriteStateText(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.mutex.ForReading());
    // The project is being saved: the team file and the album table get the
    // running entry as it stands too, not a minute later.
    if (core.teamSync && !core.teamPath.empty())
        core.teamSync->WriteSoon();
    {
        std::lock_guard<std::mutex> albumLock(core.albumLink.mutex);
        FlushAlbumWriter(core.albumLink);
    }
    const std::string log = WriteWorkLog(core.workLog);
    const std::string album = WriteAlbumLink(core.albumLink);
    // The log dominates; its escapes add about one byte per line.
    std::string text;
    text.reserve(1024 + core.projectName.size() + core.userName.size() + core.teamPath.size() +
                 core.logoPath.size() + log.size() + log.size() / 16 + album.size() + album.size() / 16);
    text += Header;
    text += "1\n";
    for (int i = 0; i < SettingCount; ++i)
        AppendNumberLine(text, SettingsTable[i].key, core.settings[i]);
    AppendNumberLine(text, "base", core.baseSeconds);
    AppendTextLine(text, "name", core.projectName);
    AppendFlagLine(text, "customname", core.customName);
    AppendFlagLine(text, "earnings", core.nameLocked);
    AppendTextLine(text, "user", core.userName);
    AppendTextLine(text, "team", core.teamPath);
    AppendTextLine(text, "logo", core.logoPath);
    AppendNumberLine(text, "zoom", core.zoom);
    AppendTextLine(text, "log", log);
    AppendTextLine(text, "album", album);
    return text;
}

bool IsStateText(std::string_view text)
{
    return text.substr(0, Header.size()) == Header;
}

void ReadStateText(TimerCore& core, const std::string& text)
{
    if (!IsStateText(text))
        return;

    // Everything is read apart from the core first: a text that cannot be
    // read whole (memory short) must leave the project as it was, never
    // half of one and half of the other.
    std::optional<double> settings[SettingCount];
    std::optional<double> baseSeconds;
    std::optional<double> zoom;
    std::optional<std::string> projectName;
    std::optional<std::string> userName;
    std::optional<std::string> teamPath;
    std::optional<bool> customName;
    std::string logoPath;
    std::string albumText;
    WorkLog log;
    bool logSeen = false;

    ForEachLine(text, [&](std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        const double number = ReadNumber(value);

        if (const int index = SettingIndex(key); index >= 0) {
            if (std::isfinite(number))
                settings[index] = ClampSetting(index, number);
        } else if (key == "base") {
            baseSeconds = std::isfinite(number) && number > 0 ? number : 0;
        } else if (key == "name") {
            projectName = UnescapeStateValue(value);
        } else if (key == "customname") {
            customName = number != 0;
        } else if (key == "user") {
            // Judged after unescaping: a value of nothing but NUL bytes is as
            // empty as a missing one and keeps the user from the environment.
            if (std::string user = UnescapeStateValue(value); !user.empty())
                userName = std::move(user);
        } else if (key == "team") {
            teamPath = UnescapeStateValue(value);
        } else if (key == "logo") {
            logoPath = UnescapeStateValue(value);
        } else if (key == "zoom") {
            zoom = std::isfinite(number) && number >= 0.5 && number <= 3 ? number : 0;
        } else if (key == "log") {
            ReadWorkLog(log, UnescapeStateValue(value));
            logSeen = true;
        } else if (key == "album") {
            albumText = UnescapeStateValue(value);
        }
    });
    AlbumLinkText album = ParseAlbumLink(albumText);
    // A logo that cannot be read stays empty.
    LogoImage logo;
    if (!logoPath.empty())
        LoadLogoImage(logoPath, logo);

    // From here on nothing allocates: what was read is moved in place whole.
    std::lock_guard lock(core.mutex);
    for (int i = 0; i < SettingCount; ++i) {
        if (settings[i])
            core.settings[i] = *settings[i];
    }
    if (baseSeconds)
        core.baseSeconds = *baseSeconds;
    if (projectName)
        core.projectName.swap(*projectName);
    if (customName)
        core.customName = *customName;
    if (userName)
        core.userName.swap(*userName);
    if (teamPath)
        core.teamPath.swap(*teamPath);
    if (zoom)
        core.zoom = *zoom;
    PutAlbumLink(core.albumLink, std::move(album));
    core.albumWriteStamp = -1;
    if (logSeen) {
        core.workLog.entries.swap(log.entries);
        core.workLog.ClearCurrentEntry();
    }
    core.pendingSeconds = 0;
    // Time counted before the restore belongs to the old log: the next tick
    // hands over only what is counted from now on.
    core.loggedTotal = core.countedSeconds;
    if (core.counting) {
        const double open = core.clock.SteadySeconds() - core.segmentStart;
        core.loggedTotal += open > 0 ? open : 0;
    }
    core.logoPath.swap(logoPath);
    std::swap(core.logo, logo);
    // The stored flag is not trusted; it follows the restored budget unit.
    core.nameLocked = SettingOn(core.settings[BudgetUnit]);
    core.changed = true;
    core.settings[Running] = 0;

    // The project stands restored whole even when the album writer's or the
    // team sync's thread cannot start now; the next restore, album change or
    // team link starts them. A JOIN still under way is overtaken first.
    try {
        TeamLinkRestored(core);
        AlbumRestored(core);
    } catch (...) {
    }
}

}  // namespace korvane
