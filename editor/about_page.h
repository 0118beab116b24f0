#pragma once

#include <string_view>

#include "editor/draw_helpers.h"
#include "editor/logic/about_page_model.h"

namespace DISTRHO {

// The dimmed editor behind a page and the page's panel.
void DrawPageFrame(NanoVG& context, const Rect& panel);
// Brand mark, product name, subtitle, version and divider at the top of a page.
void DrawPageHeader(NanoVG& context, const Rect& panel, std::string_view subtitle, std::string_view version);
void DrawAboutPage(NanoVG& context, const AboutPageModel& model);

}  // namespace DISTRHO
