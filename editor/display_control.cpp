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

    void Draw(NanoVG& context) override
    {
        if (data.compactView) {
            DrawCompactView(context, data);
            return;
        }
        DrawMainFrame(context, data);
        if (!data.overlayOpen)
            DrawTimeBlock(context, data);
    }

private:
    const korvane::DisplayData& data;
};

}  // namespace

std::unique_ptr<Control> MakeDisplayControl(const korvane::DisplayData& data)
{
    return std::make_unique<DisplayControl>(data);
}

}  // namespace DISTRHO
