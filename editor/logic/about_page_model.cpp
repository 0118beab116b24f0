/*
 * Lays out the About panel, finds which part of it lies under a point, and builds its credit lines
 * from the model's format name and platform.
 */
#include "editor/logic/about_page_model.h"

namespace DISTRHO {

AboutPageLayout LayoutAboutPage()
{
    // The content's left edge sits 32 units inside the panel, at 170 + 32 = 202, and the link
    // starts at that same x.
    const float left = kAboutPanelRect.x + 32;
    return {left, {left, 158, 230, 24}};
}

int AboutHitTest(float x, float y)
{
    // The panel is tested first, so a point counts as the link only when it also lies inside the
    // panel.
    if (!Contains(kAboutPanelRect, x, y))
        return kAboutOutside;
    if (Contains(LayoutAboutPage().webLink, x, y))
        return kAboutWebLink;
    return kAboutPanel;
}

std::vector<std::string> AboutCreditLines(const AboutPageModel& model)
{
    // An empty platform drops the whole " for ..." part, so no dangling word is left.
    const std::string suffix = model.platform.empty() ? std::string() : " for " + model.platform;
    const std::string product = "QL Korvane \xC2\xB7 ";
    if (model.formatName == "VST3")
        return {product + "VST3 plug-in" + suffix,
                "VST PlugIn Technology by Steinberg Media Technologies GmbH",
                "VST is a registered trademark of Steinberg Media Technologies GmbH."};
    if (model.formatName == "LV2")
        return {product + "LV2 plug-in" + suffix, "LV2 plug-in standard, ISC license."};
    if (model.formatName == "CLAP")
        return {product + "CLAP plug-in" + suffix,
                "CLAP (CLever Audio Plug-in API), free-audio project, MIT license."};
    // Any other format name gets only the product line, with the name as given.
    return {product + model.formatName + suffix};
}

}  // namespace DISTRHO
