#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/overlay_snapshot.h"
#include "core/work_log.h"
#include "editor/logic/control.h"
#include "editor/logic/overlay_action.h"
#include "editor/overlay_host.h"

namespace DISTRHO {

// Everything of the overlay panel but its painting: the panel's own state
// (tab, scroll rows, open menus, the element under the pointer), the record
// drawn last, the hit test and what a press, a hover or a wheel step does.
// The editor's overlay control adds the drawing and opens the text field.
class OverlayControlLogic : public Control {
public:
    OverlayControlLogic(korvane::OverlayHost& overlayHost, Rect r);

    // A fresh record from the host with the panel's state in it and the
    // work-log scroll clamped to the entries: what the next draw shows.
    // Without the pointer over the panel the record shows nothing hovered.
    // The record lives until the next call.
    const korvane::OverlaySnapshot& RefreshFrame();
    // The refreshed record, now kept for the hit test: it is being drawn.
    const korvane::OverlaySnapshot& KeepFrame();
    // Both steps of a draw before the painting.
    const korvane::OverlaySnapshot& PrepareFrame();
    // The signature of what the next draw shows (SignOverlay). A fresh record
    // is taken only when `modelRevision` (the core's) or the panel's state
    // differ from those of the last one: with a long log the fill is the
    // costly part of the editor's idle check.
    std::uint64_t FrameDigest(std::uint64_t modelRevision);

    OverlayAction HitTest(float x, float y) const;

    void Down(float x, float y, bool shift) override;
    void Hover(float x, float y) override;
    void Scroll(float x, float y, float dy, bool shift) override;
    int CursorKind() const override;

    // The editor closes the language list itself when it leaves the full
    // view; the panel follows the editor's flag.
    void FollowEditorLanguageList(bool editorListOpen);

    const korvane::OverlaySnapshot& LastSnapshot() const { return lastSnapshot; }
    const korvane::OverlaySnapshot& UiState() const { return uiState; }
    korvane::OverlaySnapshot& UiState() { return uiState; }

protected:
    // Opens the editor's inline text field over `rect` (not centred).
    virtual void OpenTextField(Rect rect, const std::string& text, float fontSize,
                               std::function<void(const std::string&)> onCommit) = 0;

private:
    void PressLogCell(int index, int column);

    korvane::OverlayHost& host;
    korvane::OverlaySnapshot lastSnapshot;
    korvane::OverlaySnapshot uiState;
    // The row the open text field edits, as the page showed it.
    korvane::WorkLogEntry editingEntry;
    // The record of the current frame. Kept between frames only so that each
    // fill and copy reuses the storage of the last one: with a long log a
    // frame then allocates nothing.
    korvane::OverlaySnapshot frame;
    // What the last digest was taken for, and the digest.
    std::uint64_t digestKey = 0;
    std::uint64_t digest = 0;
    bool digestTaken = false;
};

}  // namespace DISTRHO
