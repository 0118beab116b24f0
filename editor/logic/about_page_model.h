#pragma once

#include <string>
#include <vector>

#include "editor/logic/geometry.h"

namespace DISTRHO {

// What the About page shows; built afresh before every draw.
struct AboutPageModel {
    std::string version = "1.3.0";
    std::string formatName;
    std::string platform = "Linux";
    int hoveredElement = 0;
};

// Page elements under a point.
enum AboutElement : int {
    kAboutOutside = 0,
    kAboutPanel = 1,
    kAboutWebLink = 12,
};

// The maker's web address: shown as a bare host name, opened in full.
constexpr const char* kMakerWebHost = "quenlit.audio";
constexpr const char* kMakerWebAddress = "https://quenlit.audio";

constexpr Rect kAboutPanelRect{170, 62, 500, 322};

struct AboutPageLayout {
    float contentLeft = 0;
    Rect webLink;
};

AboutPageLayout LayoutAboutPage();

int AboutHitTest(float x, float y);

// The credit lines that the loaded deliverable's format requires, first the
// product line: two lines for LV2 and CLAP, three for VST3.
std::vector<std::string> AboutCreditLines(const AboutPageModel& model);

}  // namespace DISTRHO
