#include "core/overlay_snapshot.h"

#include <map>

#include "core/album/album_sync.h"
#include "core/album/album_view.h"
#include "core/file_helpers.h"
#include "core/timer_core.h"

namespace korvane {

namespace {

// "Team.korvane  (folder)": the file and the folder it lies in.
std::string TeamDisplay(const std::string& teamPath)
{
    if (teamPath.empty())
        return {};
    const std::size_t separator = teamPath.find_last_of("/\\");
    const std::string folder =
        separator == std::string::npos ? std::string() : teamPath.substr(0, separator);
    return BaseName(teamPath) + "  (" + BaseName(folder) + ")";
}

}  // namespace

void TimerCore::TakeOverlaySnapshot(OverlaySnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(mutex.ForReading());

    // Assigned over the previous draw's copies, so that their texts' storage
    // is reused: the panel is drawn many times a second.
    std::size_t shown = 0;
    for (const WorkLogEntry& entry : workLog.entries)
        shown += !entry.deleted || snapshot.showDeleted ? 1 : 0;
    snapshot.entries.resize(shown);
    auto copy = snapshot.entries.begin();
    for (auto entry = workLog.entries.rbegin(); entry != workLog.entries.rend(); ++entry) {
        if (!entry->deleted || snapshot.showDeleted)
            *copy++ = *entry;
    }

    snapshot.projectSeconds = LoggedTotal();
    snapshot.countdown = SettingOn(settings[Countdown]);
    snapshot.budgetNeedsRate = snapshot.countdown && SettingOn(settings[BudgetUnit]) &&
                               settings[BudgetMoney] > 0 && settings[Rate] <= 0;
    snapshot.userName = userName;
    snapshot.teamDisplay = TeamDisplay(teamPath);
    snapshot.teamStatus = teamStatus;

    std::map<std::string, double> perUser;
    for (const WorkLogEntry& entry : workLog.entries) {
        if (!entry.deleted)
            perUser[entry.user] += EntrySeconds(entry);
    }
    snapshot.persons.clear();
    for (const auto& [user, seconds] : perUser)
        snapshot.persons.push_back(PersonTime{user, seconds});

    snapshot.logoName = logoPath.empty() ? std::string() : BaseName(logoPath);
    snapshot.manualMode = !AutomaticMode();
    snapshot.dateFormat = static_cast<std::int32_t>(settings[DateFormat]);
    snapshot.statusMessage = statusMessage;

    // The album another instance of this module linked last is offered here.
    if (std::string offered = OfferedAlbumFor(workLog.instanceId); !offered.empty())
        offeredAlbumPath = std::move(offered);
    FillAlbumSnapshot(albumLink, projectName, offeredAlbumPath, snapshot);
}

}  // namespace korvane
