#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/display_data.h"
#include "core/timer_core.h"
#include "editor/logic/control.h"

namespace korvane {
class OverlayHost;
}

namespace DISTRHO {

class KorvaneEditor;

// The editor's controls. Each class lives in an unnamed namespace in its own
// file; the editor makes them through these functions and holds them as
// Controls.

// Draws the full or the compact view from the record the editor refills
// before every frame; never hit.
std::unique_ptr<Control> MakeDisplayControl(const korvane::DisplayData& data);
// START TIMER / STOP TIMER: flips Running on a release inside the button.
std::unique_ptr<Control> MakeMainButtonControl(korvane::TimerCore& core, Rect rect);
// Opens the overlay panel on the tab selected last.
std::unique_ptr<Control> MakeSettingsButtonControl(KorvaneEditor& editor, Rect rect);
// A switch for an on/off setting; acts on the press. `rect` is the hit area,
// `track` the switch drawn inside it.
std::unique_ptr<Control> MakeToggleControl(korvane::TimerCore& core, Rect rect, Rect track, int settingIndex);
// A choice of one of `labels` (translation keys) for an integer setting.
std::unique_ptr<Control> MakeSegmentedControl(korvane::TimerCore& core, Rect rect, int settingIndex,
                                              std::vector<const char*> labels);
// A setting's value in a box; a press opens the inline text field on it.
std::unique_ptr<Control> MakeValueBoxControl(KorvaneEditor& editor, Rect rect, int settingIndex);
// RESET with a confirming second press within 3 s of the steady clock.
std::unique_ptr<Control> MakeResetControl(Rect rect, std::function<void()> onConfirm, const korvane::Clock& clock);
// An invisible area that runs `onPress` on a press.
std::unique_ptr<Control> MakeClickAreaControl(Rect rect, std::function<void()> onPress);
// Opens the inline text field on the project name unless the name is locked.
std::unique_ptr<Control> MakeProjectNameControl(KorvaneEditor& editor, Rect rect);
// The full-window About page.
std::unique_ptr<Control> MakeAboutControl(KorvaneEditor& editor);
// The overlay panel with its pages.
std::unique_ptr<Control> MakeOverlayControl(KorvaneEditor& editor, korvane::OverlayHost& host, Rect rect);

}  // namespace DISTRHO
