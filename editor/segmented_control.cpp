/*
 * A row of equal-width segments that picks one value of a core setting. The selected segment is
 * the setting's integer value, and a press writes the index of the segment under the pointer back
 * as the new value. Hover only records a segment index, and Prepare puts both the selection and
 * the effective hover into the frame signature, so a change to either causes a repaint.
 */
#include "editor/controls.h"
#include "editor/draw_helpers.h"
#include "editor/logic/segments.h"
#include "i18n/translate.h"

namespace DISTRHO {

namespace {

class SegmentedControl : public Control {
public:
    SegmentedControl(korvane::TimerCore& timerCore, Rect r, int setting, std::vector<const char*> segmentLabels)
        : Control(r), core(timerCore), settingIndex(setting), labels(std::move(segmentLabels))
    {
    }

    void Draw(NanoVG& context) override
    {
        context.save();
        // When disabled, everything down to the restore is drawn at 30% opacity; save and restore
        // keep that alpha from leaking into later controls.
        if (disabled)
            context.globalAlpha(0.3f);
        PathRoundedRect(context, rect, 6);
        SetFill(context, {26, 28, 31});
        context.fill();
        SetStroke(context, {64, 67, 72});
        context.strokeWidth(1);
        context.stroke();

        const int count = static_cast<int>(labels.size());
        // With N labels each segment is rect.w / N wide; for example, a width of 300 and 3 labels
        // give 100 per segment, and the 2-pixel inset on each side leaves an inner box 96 wide.
        const float segmentWidth = rect.w / static_cast<float>(count);
        // A setting value outside 0 to N-1 matches no segment, so none is drawn as selected.
        const int selected = static_cast<int>(core.GetSetting(settingIndex));
        // hoverSegment keeps a stale value after the pointer leaves, so it counts only while the
        // control is hovered.
        const int hover = hovered ? hoverSegment : -1;
        for (int i = 0; i < count; ++i) {
            const Rect inner{rect.x + static_cast<float>(i) * segmentWidth + 2, rect.y + 2, segmentWidth - 4,
                             rect.h - 4};
            if (i == selected) {
                PathRoundedRect(context, inner, 4);
                SetFill(context, {14, 60, 66});
                context.fill();
                SetStroke(context, WithAlpha(kAccentCyan, 200));
                context.strokeWidth(1);
                context.stroke();
            } else if (i == hover) {
                PathRoundedRect(context, inner, 4);
                SetFill(context, {40, 42, 46});
                context.fill();
            }
            // The selected segment draws its label in cyan and every other segment in grey,
            // whatever the hover state.
            DrawLabel(context, korvane::Translate(labels[static_cast<std::size_t>(i)]), inner, i == selected);
        }
        context.restore();
    }

    void Prepare(FrameSignature& signature) override
    {
        signature.Add(static_cast<int>(core.GetSetting(settingIndex)));
        signature.Add(hovered ? hoverSegment : -1);
    }

    // Only the x position matters; SegmentIndex maps it onto one of the label count's equal
    // slices.
    void Hover(float x, float) override { hoverSegment = SegmentIndex(rect, static_cast<int>(labels.size()), x); }

    void Down(float x, float, bool) override
    {
        // The segment index is stored directly as the setting's value, so the label order must
        // match the setting's value order.
        core.SetSetting(settingIndex, SegmentIndex(rect, static_cast<int>(labels.size()), x));
    }

    int CursorKind() const override { return kCursorHand; }

private:
    // Labels are measured at size 19 and shrunk to fit 8 pixels inside the segment; for example,
    // an advance of 120 with 88 pixels of room gives 19 × 88 / 120 ≈ 13.9.
    static void DrawLabel(NanoVG& context, const char* label, const Rect& inner, bool selected)
    {
        context.fontFace("Saira");
        NanoTextMeasurer measurer(context);
        measurer.SetFontSize(19);
        const float width = measurer.Advance(label);
        const float room = inner.w - 8;
        // The room > 0 check keeps a very narrow segment from producing a zero or negative font
        // size.
        if (room > 0 && width > room)
            context.fontSize(19 * room / width);
        context.fontBlur(0);
        context.textAlign(NanoVG::ALIGN_CENTER | NanoVG::ALIGN_MIDDLE);
        SetFill(context, selected ? kAccentCyan : kLabelGrey);
        context.text(inner.x + inner.w / 2, inner.y + inner.h / 2 + 0.5f, label, nullptr);
    }

    korvane::TimerCore& core;
    int settingIndex;
    std::vector<const char*> labels;
    // Keeps its last value when the pointer leaves; shown only while hovered.
    int hoverSegment = -1;
};

}  // namespace

std::unique_ptr<Control> MakeSegmentedControl(korvane::TimerCore& core, Rect rect, int settingIndex,
                                              std::vector<const char*> labels)
{
    return std::make_unique<SegmentedControl>(core, rect, settingIndex, std::move(labels));
}

}  // namespace DISTRHO
