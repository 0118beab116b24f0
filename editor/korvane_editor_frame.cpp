/*
 * Builds the signature that decides whether the window needs a repaint, and draws a frame in
 * layers. PrepareFrame refills the display record, then signs each shown control's Prepare output
 * and the text field. LayerSignature signs only the cached layers, so LayerCache redraws its image
 * only when that part changes. onNanoDisplay paints the cached layers, then each control's Draw
 * over them, then the active text field, all scaled from design units to window pixels.
 */
#include "editor/korvane_editor.h"

#include "editor/text_field_view.h"
#include "i18n/language.h"

START_NAMESPACE_DISTRHO

namespace {

// The flags and the place of a control, which the editor sets.
void SignControl(FrameSignature& signature, const Control& control)
{
    // A hidden control adds only its hidden flag, so changes to its other fields never trigger a
    // repaint.
    signature.Add(control.hidden);
    if (control.hidden)
        return;
    signature.Add(control.disabled);
    signature.Add(control.hovered);
    signature.Add(control.rect.x);
    signature.Add(control.rect.y);
    signature.Add(control.rect.w);
    signature.Add(control.rect.h);
}

}  // namespace

std::uint64_t KorvaneEditor::PrepareFrame(double now)
{
    core.FillDisplayData(displayData);
    displayData.overlayOpen = overlayOpen;
    displayData.compactView = compactView;
    // Reads the hover of the toggle area that belongs to the current view: the off area in the
    // compact view, the on area otherwise.
    displayData.compactToggleHovered = (compactView ? compactOffArea : compactOnArea)->hovered;

    FrameSignature signature;
    SignControls(signature, &Control::Prepare);
    SignTextField(signature, input.TextField(), now);
    return signature.Value();
}

std::uint64_t KorvaneEditor::LayerSignature() const
{
    FrameSignature signature;
    SignControls(signature, &Control::SignLayer);
    return signature.Value();
}

void KorvaneEditor::SignControls(FrameSignature& signature, void (Control::*sign)(FrameSignature&)) const
{
    signature.Add(getWidth());
    signature.Add(getHeight());
    // Another editor of this deliverable may have chosen a language.
    signature.Add(korvane::CurrentLanguage());
    signature.Add(korvane::LanguageChoice.load());
    for (const auto& control : controls) {
        SignControl(signature, *control);
        if (!control->hidden)
            (control.get()->*sign)(signature);
    }
}

void KorvaneEditor::DrawControls(void (Control::*draw)(NanoVG&))
{
    const auto scale = static_cast<float>(CanvasScaleNow());
    save();
    this->scale(scale, scale);
    for (const auto& control : controls) {
        if (control->hidden)
            continue;
        // Each control draws between its own save and restore, so a colour or transform it sets
        // does not carry into the next control.
        save();
        (control.get()->*draw)(*this);
        restore();
    }
    restore();
}

void KorvaneEditor::onNanoDisplay()
{
    // Signed before drawing: whatever changes while the frame is drawn
    // differs from the signature, so the next idle check repaints.
    const double now = core.clock.SteadySeconds();
    shownSignature = PrepareFrame(now);

    if (layer.BeginRedraw(*this, getWidth(), getHeight(), LayerSignature())) {
        DrawControls(&Control::DrawLayer);
        layer.EndRedraw(*this);
    }
    // With no image, such as after a framebuffer that could not be created, the layers are drawn
    // straight into the window instead.
    if (!layer.Paint(*this))
        DrawControls(&Control::DrawLayer);
    DrawControls(&Control::Draw);

    if (input.TextField().active) {
        const auto scale = static_cast<float>(CanvasScaleNow());
        save();
        this->scale(scale, scale);
        DrawTextField(*this, input.TextField(), now);
        restore();
    }
}

END_NAMESPACE_DISTRHO
