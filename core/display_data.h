#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// What the main and compact views draw, copied from the core once per frame.
struct DisplayData {
    double projectSeconds = 0;
    double rate = 0;
    std::int32_t currency = 0;
    std::int32_t statusMode = 0;  // 0 TRACKING, 1 WAITING, 2 PAUSED, 3 OTHER INSTANCE
    bool manualMode = true;
    bool running = false;
    bool overlayOpen = false;          // editor
    std::int32_t idleMinutes = 0;
    bool showEarnings = false;
    std::string projectName;
    bool nameFromDaw = false;
    double todaySeconds = 0;
    double pendingSeconds = 0;
    double budgetSeconds = 0;
    double moneyBudget = 0;
    bool countdown = false;
    bool teamLinked = false;
    const char* versionText = "";
    bool compactView = false;          // editor
    bool compactToggleHovered = false; // editor
};

}  // namespace korvane
