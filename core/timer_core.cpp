#include "core/timer_core.h"
#include "files/random_id.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "core/album/album_sync.h"
#include "core/instance_registry.h"
#include "core/number_text.h"
#include "core/project_name.h"
#include "core/team/team_sync.h"
#include "i18n/language.h"

namespace korvane {

namespace {

bool ValidSetting(int index)
{
    return index >= 0 && index < SettingCount;
}

std::string UserNameFromEnvironment()
{
    for (const char* variable : {"USER", "USERNAME"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "Me";
}

}  // namespace

TimerCore::TimerCore(bool live, const Clock& clock) : live(live), clock(clock)
{
    // Created before any core so that it is destroyed after every core.
    Registry();
    for (int i = 0; i < SettingCount; ++i)
        settings[i] = SettingsTable[i].defaultValue;
    workLog.instanceId = RandomHexId();
    userName = UserNameFromEnvironment();
    LoadLanguageChoice();
    if (live) {
        teamSync = std::make_unique<TeamSync>(*this);
        ReserveActivation();
        hostWindowProbe.Start();
    }
}

TimerCore::~TimerCore()
{
    // Out of the registry first: the next active instance counts from its
    // next tick on, even while a slow shared folder holds up the threads
    // below.
    RemoveFromRegistry(*this);
    // The sync thread and the album writer use every other field; both end
    // before any of them.
    teamSync.reset();
    StopAlbumWriter(albumLink);
}

double TimerCore::GetSetting(int index) const
{
    if (!ValidSetting(index))
        return 0;
    std::lock_guard<std::mutex> lock(mutex.ForReading());
    return settings[index];
}

void TimerCore::SetSetting(int index, double value)
{
    if (!ValidSetting(index) || !std::isfinite(value))
        return;
    value = ClampSetting(index, value);
    std::lock_guard lock(mutex);
    settings[index] = value;
    // A budget in money puts the EARNINGS box where the project name was.
    if (index == BudgetUnit)
        nameLocked = SettingOn(value);
}

void TimerCore::SetSettingText(int index, const std::string& text)
{
    double value = 0;
    if (ReadTypedNumber(text, value))
        SetSetting(index, value);
}

double TimerCore::SettingMin(int index)
{
    return ValidSetting(index) ? SettingsTable[index].minimum : 0;
}

double TimerCore::SettingMax(int index)
{
    return ValidSetting(index) ? SettingsTable[index].maximum : 0;
}

double TimerCore::IdleSeconds() const
{
    return settings[Idle] > 1 ? settings[Idle] * 60 : 60;
}

void TimerCore::ShowStatus(const char* text)
{
    const double now = clock.SteadySeconds();
    std::lock_guard lock(mutex);
    statusMessage = text;
    statusExpiry = now + 4.0;
}

void TimerCore::ShowStatusLocked(const char* text)
{
    statusMessage = text;
    statusExpiry = clock.SteadySeconds() + 4.0;
}

void TimerCore::ClearStatus()
{
    std::lock_guard lock(mutex);
    statusMessage = nullptr;
}

double TimerCore::GetZoom() const
{
    std::lock_guard<std::mutex> lock(mutex.ForReading());
    return zoom;
}

void TimerCore::SetZoom(double value)
{
    std::lock_guard lock(mutex);
    zoom = value;
}

std::string TimerCore::GetProjectName() const
{
    std::lock_guard<std::mutex> lock(mutex.ForReading());
    return projectName;
}

void TimerCore::SetProjectName(const std::string& text)
{
    std::string name = Trim(text);
    std::lock_guard lock(mutex);
    customName = !name.empty();
    projectName = std::move(name);
    changed = true;
    // An emptied name lets the host-window detection run at the next tick.
    lastNameProbe = -1;
}

bool TimerCore::IsNameLocked() const
{
    std::lock_guard<std::mutex> lock(mutex.ForReading());
    return nameLocked;
}

void TimerCore::ClearNameLock()
{
    std::lock_guard lock(mutex);
    nameLocked = false;
}

void TimerCore::SetUserName(const std::string& text)
{
    std::string name = Trim(text);
    std::lock_guard lock(mutex);
    userName = std::move(name);
    // The next counted second starts an entry under the new name.
    workLog.ClearCurrentEntry();
}

void TimerCore::CreateTeamFile(const std::string& path)
{
    LinkTeamFile(*this, path, TeamPass::Create);
}

void TimerCore::JoinTeamFile(const std::string& path)
{
    LinkTeamFile(*this, path, TeamPass::Join);
}

std::string TimerCore::TeamFilePath() const
{
    std::lock_guard<std::mutex> lock(mutex.ForReading());
    return teamPath;
}

void TimerCore::UnlinkTeam()
{
    {
        std::lock_guard lock(mutex);
        teamPath.clear();
        teamStatus = {};
        CancelTeamLinkRequests(*this);
    }
    ShowStatus("UNLINKED - THE LOG STAYS AS IT IS");
}

void TimerCore::SetLogoFile(const std::string& path)
{
    // Decoded without the lock: a large picture must not hold up the tick.
    LogoImage image;
    if (!LoadLogoImage(path, image)) {
        ShowStatus("COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)");
        return;
    }
    {
        std::lock_guard lock(mutex);
        logo = std::move(image);
        logoPath = path;
    }
    ShowStatus("LOGO ADDED TO THE PDF REPORT");
}

void TimerCore::ClearLogo()
{
    std::lock_guard lock(mutex);
    logo = LogoImage{};
    logoPath.clear();
}

void ResetWorkLog(TimerCore& core)
{
    const double now = core.clock.SystemSeconds();
    std::lock_guard lock(core.mutex);
    WorkLog& log = core.workLog;
    if (core.teamPath.empty()) {
        log.entries.clear();
    } else {
        // Team members merge by id, so the entries stay as tombstones. A log
        // read back may hold several entries with one id: every one of them
        // is marked, or the RESET would leave time behind.
        std::unordered_set<std::string> liveIds;
        for (const WorkLogEntry& entry : log.entries) {
            if (!entry.deleted)
                liveIds.insert(entry.id);
        }
        for (WorkLogEntry& entry : log.entries) {
            if (liveIds.count(entry.id) != 0) {
                entry.deleted = true;
                StampModified(entry, now);
            }
        }
        core.changed = true;
    }
    log.ClearCurrentEntry();
    core.baseSeconds = 0;
    core.pendingSeconds = 0;
}

}  // namespace korvane
