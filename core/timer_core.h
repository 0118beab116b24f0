#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/album/album_link.h"
#include "core/clock.h"
#include "core/logo_image.h"
#include "core/host_window_probe.h"
#include "core/revision_mutex.h"
#include "core/settings.h"
#include "core/status_line.h"
#include "core/work_log.h"

namespace korvane {

struct DisplayData;
struct OverlaySnapshot;
struct ReportData;
class TeamSync;

// The tracking model of one plug-in instance. Every field marked "core" is
// guarded by `mutex`; the album link has its own mutex, taken after this one.
struct TimerCore {
    // `live` is false for the description-only instances the wrappers make.
    explicit TimerCore(bool live, const Clock& clock = RealClock());
    ~TimerCore();
    TimerCore(const TimerCore&) = delete;
    TimerCore& operator=(const TimerCore&) = delete;

    // Its revision rises with every change of the record (editor reads and
    // ticks that count nothing leave it alone).
    mutable RevisionMutex mutex;
    double settings[SettingCount];                 // core
    bool runState = true;                          // core: Running as the last tick applied it
    bool counting = false;                         // core: a counted segment is open
    double countedSeconds = 0;                     // core: closed segments, steady clock
    double segmentStart = 0;                       // core
    double lastCountedTick = 0;                    // core
    double lastIdleTick = -1e300;                  // core
    double loggedTotal = 0;                        // core: counted total handed to the log
    WorkLog workLog;                               // core
    double baseSeconds = 0;                        // core: time recorded outside the log
    double pendingSeconds = 0;                     // core: SESSION time, never below 0
    std::string projectName;                       // core
    std::string userName;                          // core
    std::string teamPath;                          // core
    StatusLine teamStatus;                         // core
    std::uint64_t teamLinkAction = 0;              // core: rises with each CREATE, JOIN, UNLINK and restore
    AlbumLink albumLink;                           // its own mutex
    std::string offeredAlbumPath;                  // core
    double albumWriteStamp = -1;                   // core
    std::string logoPath;                          // core
    LogoImage logo;                                // core
    bool nameLocked = false;                       // core: state key "earnings"
    bool customName = false;                       // core: the user typed the name
    bool autoNameWasOn = true;                     // core
    std::int32_t counterState = 1;                 // core: 0 off, 1 on not counting, 2 counting
    bool primary = true;                           // core: primary at the last tick
    double lastNameProbe = -1;                     // core
    HostWindowProbe hostWindowProbe{*this};        // its own mutex; after the fields its thread writes
    bool changed = false;                          // core
    const char* statusMessage = nullptr;           // core: constant English key, not owned
    double statusExpiry = 0;                       // core
    double zoom = 0;                               // core: 0 = none stored
    const bool live;
    std::atomic<bool> active{false};               // written under the registry mutex
    const Clock& clock;                            // steady and system time
    std::unique_ptr<TeamSync> teamSync;            // live cores only: keeps the team file in step

    // Settings. Bad indexes and non-finite values are ignored.
    double GetSetting(int index) const;
    void SetSetting(int index, double value);
    // A value typed into a SETTINGS box, "," or "." as the decimal mark; a
    // text that is no number changes nothing.
    void SetSettingText(int index, const std::string& text);
    static double SettingMin(int index);
    static double SettingMax(int index);
    // Idle time of the automatic modes; the caller holds the mutex.
    double IdleSeconds() const;
    // Transport or Audio is on: the timer counts only around activity. The
    // caller holds the mutex.
    bool AutomaticMode() const;
    // Steady seconds until which the last activity of the enabled kinds keeps
    // the timer counting; -1e300 without any. The caller holds the mutex.
    double ActiveUntil() const;

    // Status message, kept for 4 s; `text` must be a constant translation key.
    void ShowStatus(const char* text);
    // The same with the mutex held: the caller decides whether the message
    // is still due under the lock that makes it appear.
    void ShowStatusLocked(const char* text);
    void ClearStatus();

    double GetZoom() const;
    void SetZoom(double value);

    std::string GetProjectName() const;
    void SetProjectName(const std::string& text);
    bool IsNameLocked() const;
    void ClearNameLock();
    void SetUserName(const std::string& text);

    // WORK LOG page: column 0 DATE, 1 PERSON, 2 START, 3 END, 4 DURATION, 5 COMMENT.
    // `row` is the page's copy of the entry the user edits or presses.
    void SetEntryText(const WorkLogEntry& row, int column, const std::string& text);
    void EntryRowAction(const WorkLogEntry& row);
    void AddEntry();

    // TEAM page.
    void CreateTeamFile(const std::string& path);
    void JoinTeamFile(const std::string& path);
    void UnlinkTeam();
    std::string TeamFilePath() const;

    // ALBUM page.
    void LinkAlbumFile(const std::string& path, bool create);
    void AddToAlbum();
    std::string AlbumCsvText();

    // Report logo.
    void SetLogoFile(const std::string& path);
    void ClearLogo();

    // Fills the report record; false when no report can be made.
    bool FillReportData(ReportData& out);

    // One step of the worker thread; never throws.
    void Tick();
    // The project clock; the caller holds the mutex.
    double LoggedTotal() const;
    // Whether `entry` is the one the running timer extends, whose end every
    // tick moves; the caller holds the mutex.
    bool Extends(const WorkLogEntry& entry) const { return counting && entry.id == workLog.currentEntryId; }

    // View snapshots, taken under the mutex.
    void FillDisplayData(DisplayData& out);
    void TakeOverlaySnapshot(OverlaySnapshot& snapshot);

private:
    void TickStep();
};

// The RESET action.
void ResetWorkLog(TimerCore& core);

}  // namespace korvane
