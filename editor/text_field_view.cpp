/*
 * Draws the open inline text field: a box, then the visible part of its text, the select-all
 * highlight and the blinking caret. All of these are placed by LayOutTextField, which works from a
 * measurer bound to the same font settings that this function sets first.
 */
#include "editor/text_field_view.h"

namespace DISTRHO {

void DrawTextField(NanoVG& context, const InlineTextField& field, double steadySeconds)
{
    const Rect& r = field.rect;
    PathRoundedRect(context, r, 3);
    SetFill(context, {30, 32, 36});
    context.fill();
    SetStroke(context, WithAlpha(kAccentCyan, 180));
    context.strokeWidth(1);
    context.stroke();

    context.save();
    // The scissor keeps the text, the highlight and the caret within 2 pixels of the box's sides;
    // the restore at the end removes it.
    context.scissor(r.x + 2, r.y, r.w - 4, r.h);
    context.fontFace("Saira");
    context.fontSize(field.fontSize);
    context.textAlign(NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE);
    NanoTextMeasurer measurer(context);
    // The layout has to be computed after the face, size and alignment are set, because it
    // measures text through the context.
    const TextFieldLayout layout = LayOutTextField(measurer, field);
    const float y = r.y + r.h / 2;

    // Select-all highlights the laid-out selection span only when there is text to select.
    if (field.selectAll && !field.text.empty()) {
        context.beginPath();
        context.rect(layout.selectionLeft, y - 0.55f * field.fontSize, layout.selectionWidth, 1.1f * field.fontSize);
        SetFill(context, WithAlpha(kAccentCyan, 90));
        context.fill();
    }
    SetFill(context, {255, 255, 255});
    // Only the visible byte range begin..end is drawn, starting at layout.x, which lets long text
    // scroll within the box.
    if (layout.end > layout.begin)
        context.text(layout.x, y, field.text.data() + layout.begin, field.text.data() + layout.end);
    // CaretVisible decides from the steady time alone, so the caret blinks even when the field is
    // not changing.
    if (CaretVisible(steadySeconds)) {
        context.beginPath();
        context.rect(layout.caretX, y - 0.5f * field.fontSize, 1.5f, field.fontSize);
        SetFill(context, kAccentCyan);
        context.fill();
    }
    context.restore();
}

}  // namespace DISTRHO
