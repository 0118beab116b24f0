/*
 * Checks which part of the About page the hit test reports for a point, and which credit lines
 * each plug-in format gets.
 */
#include <gtest/gtest.h>

#include "editor/logic/about_page_model.h"

using namespace DISTRHO;

namespace {

TEST(AboutPage, HitTestIsHalfOpen)
{
    struct Case {
        float x;
        float y;
        int element;
    };
    // Points on each edge show that the areas are half-open. The panel takes x from 170 up to but
    // not including 670, and y below 384. The web link takes x from 202 below 432, and y from 158
    // below 182.
    const Case cases[] = {
        {169.9f, 200, kAboutOutside}, {170, 62, kAboutPanel},     {669.9f, 383.9f, kAboutPanel},
        {670, 200, kAboutOutside},    {300, 384, kAboutOutside},  {202, 158, kAboutWebLink},
        {431.9f, 181.9f, kAboutWebLink}, {432, 170, kAboutPanel}, {300, 182, kAboutPanel},
        {0, 0, kAboutOutside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutHitTest(c.x, c.y), c.element) << c.x << "," << c.y;
}

TEST(AboutPage, CreditLinesByFormat)
{
    AboutPageModel model;
    model.formatName = "LV2";
    // The first line names the format, and the lines after it differ by format: one for two of the
    // formats, two for the third.
    EXPECT_EQ(AboutCreditLines(model),
              (std::vector<std::string>{"QL Korvane \xC2\xB7 LV2 plug-in for Linux", "LV2 plug-in standard, ISC license."}));
    model.formatName = "CLAP";
    EXPECT_EQ(AboutCreditLines(model),
              (std::vector<std::string>{"QL Korvane \xC2\xB7 CLAP plug-in for Linux",
                                        "CLAP (CLever Audio Plug-in API), free-audio project, MIT license."}));
    model.formatName = "VST3";
    EXPECT_EQ(AboutCreditLines(model),
              (std::vector<std::string>{"QL Korvane \xC2\xB7 VST3 plug-in for Linux",
                                        "VST PlugIn Technology by Steinberg Media Technologies GmbH",
                                        "VST is a registered trademark of Steinberg Media Technologies GmbH."}));
    // Clearing the platform drops the " for Linux" ending from the first line.
    model.platform.clear();
    EXPECT_EQ(AboutCreditLines(model).front(), "QL Korvane \xC2\xB7 VST3 plug-in");
}

}  // namespace
