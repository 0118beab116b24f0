#include "core/timer_core.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "core/album_sync.h"
#include "core/file_helpers.h"
#include "core/instance_registry.h"
#include "core/project_name.h"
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
}

TimerCore::~TimerCore()
{
    // The album writer reads the fields below; it ends before any of them.
    StopAlbumWriter(albumLink);
    RemoveFromRegistry(*this);
}

double TimerCore::GetSetting(int index) const
{
    if (!ValidSetting(index))
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    return settings[index];
}

void TimerCore::SetSetting(int index, double value)
{
    if (!ValidSetting(index) || !std::isfinite(value))
        return;
    value = ClampSetting(index, value);
    std::lock_guard<std::mutex> lock(mutex);
    settings[index] = value;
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
    std::lock_guard<std::mutex> lock(mutex);
    statusMessage = text;
    statusExpiry = now + 4.0;
}

void TimerCore::ClearStatus()
{
    std::lock_guard<std::mutex> lock(mutex);
    statusMessage = nullptr;
}

double TimerCore::GetZoom() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return zoom;
}

void TimerCore::SetZoom(double value)
{
    std::lock_guard<std::mutex> lock(mutex);
    zoom = value;
}

std::string TimerCore::GetProjectName() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return projectName;
}

void TimerCore::SetProjectName(const std::string& text)
{
    std::string name = Trim(text);
    std::lock_guard<std::mutex> lock(mutex);
    customName = !name.empty();
    projectName = std::move(name);
    changed = true;
    // An emptied name lets the host-window detection run at the next tick.
    lastNameProbe = -1;
}

bool TimerCore::IsNameLocked() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return nameLocked;
}

void TimerCore::ClearNameLock()
{
    std::lock_guard<std::mutex> lock(mutex);
    nameLocked = false;
}

void TimerCore::SetUserName(const std::string& text)
{
    std::string name = Trim(text);
    std::lock_guard<std::mutex> lock(mutex);
    userName = std::move(name);
    // The next counted second starts an entry under the new name.
    workLog.currentEntryId.clear();
}

void TimerCore::SetEntryText(const std::string& entryId, int column, const std::string& text)
{
    if (column != 5)
        return;
    const double now = clock.SystemSeconds();
    std::lock_guard<std::mutex> lock(mutex);
    if (entryId.empty())
        return;
    for (WorkLogEntry& entry : workLog.entries) {
        if (entry.id == entryId) {
            entry.note = text;
            entry.modified = now;
            changed = true;
            return;
        }
    }
}

void TimerCore::EntryRowAction(const WorkLogEntry&) {}

void TimerCore::AddEntry() {}

void TimerCore::CreateTeamFile(const std::string&) {}

void TimerCore::JoinTeamFile(const std::string&) {}

void TimerCore::UnlinkTeam()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        teamPath.clear();
        teamStatus.clear();
    }
    ShowStatus("UNLINKED - THE LOG STAYS AS IT IS");
}

void TimerCore::SetLogoFile(const std::string&) {}

void TimerCore::ClearLogo()
{
    std::lock_guard<std::mutex> lock(mutex);
    logo = LogoImage{};
    logoPath.clear();
}

void ResetWorkLog(TimerCore& core)
{
    const double now = core.clock.SystemSeconds();
    std::lock_guard<std::mutex> lock(core.mutex);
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
                entry.modified = now;
            }
        }
        core.changed = true;
    }
    log.currentEntryId.clear();
    core.baseSeconds = 0;
    core.pendingSeconds = 0;
}

}  // namespace korvane
