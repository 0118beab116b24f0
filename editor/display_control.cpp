/*
 * A control with an empty rectangle that paints the full or the compact view from a display
 * record. It holds that record by reference, so the record must outlive it. Prepare and SignLayer
 * feed the record into the frame signature, while DrawLayer and Draw paint the layer share and the
 * live share through the same Paint.
 */
#include "editor/compact_view.h"
#include "editor/controls.h"
#include "editor/logic/view_text.h"
#include "editor/main_view.h"

namespace DISTRHO {

namespace {

class DisplayControl : public Control {
public:
    explicit DisplayControl(const korvane::DisplayData& record) : Control({0, 0, 0, 0}), data(record) {}

    void Prepare(FrameSignature& signature) override { SignDisplay(signature, data); }
    void SignLayer(FrameSignature& signature) override { SignDisplayLayer(signature, data); }

    void DrawLayer(NanoVG& context) override { Paint(context, DrawParts::Layer); }
    void Draw(NanoVG& context) override { Paint(context, DrawParts::Live); }

private:
    void Paint(NanoVG& context, DrawParts parts)
    {
        if (data.compactView) {
            DrawCompactView(context, data, parts);
            return;
        }
        // In the full view the main frame belongs to the layer.
        if (Paints(parts, DrawParts::Layer))
            DrawMainFrame(context, data);
        // With the overlay open, the time block is not painted in either pass.
        if (data.overlayOpen)
            return;
        // When the clock stays inside its panel, the time block is split between the passes like
        // the rest. Otherwise all of it, layer share included, is painted in the live pass, so
        // none of it goes into the cached layer.
        if (ClockStaysInPanel(data))
            DrawTimeBlock(context, data, parts);
        else if (Paints(parts, DrawParts::Live))
            DrawTimeBlock(context, data, DrawParts::All);
    }

    const korvane::DisplayData& data;
};

}  // namespace

std::unique_ptr<Control> MakeDisplayControl(const korvane::DisplayData& data)
{
    return std::make_unique<DisplayControl>(data);
}

}  // namespace DISTRHO
