// One frame of the open WORK LOG page: the overlay's snapshot of a 10,000-entry
// log and the painting of the page through NanoVG into a real GL context.
// Needs an X display (GLX); without one the benchmarks report an error.
//
// BM_WorkLogFrame is the editor's own work: snapshot, copies, text layout and
// path tessellation, with the finished frame discarded before the GL calls.
// BM_WorkLogFrameRendered also hands it to GL; with a software renderer such
// as Xvfb's, that adds the rasterising a graphics card would do.
//
// BM_OverlayIdleCheck is the idle check's share of the panel, which needs no
// display.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "NanoVG.hpp"

#include "core_bench_support.h"
#include "editor/font_data.h"
#include "editor/logic/editor_overlay_host.h"
#include "editor/logic/overlay_control_logic.h"
#include "editor/overlay_pages.h"
#include "gl_context.h"

namespace {

using namespace DISTRHO;

class BenchHost final : public EditorOverlayHost {
public:
    using EditorOverlayHost::EditorOverlayHost;
    void UpdateLayout() override {}
    void Repaint() override {}

protected:
    bool OpenFileBrowser(const FileRequest&) override { return false; }
    bool OpenFallbackBrowser(const FileRequest&) override { return false; }
    bool CopyToClipboard(const std::string&) override { return false; }
};

// One GL context and drawing context for the whole program, with the font
// the pages use.
struct Drawing {
    Drawing()
    {
        if (!gl.Ready())
            return;
        context = std::make_unique<NanoVG>(NanoVG::CREATE_ANTIALIAS | NanoVG::CREATE_STENCIL_STROKES);
        const korvane::FontData saira = korvane::SairaFont();
        context->createFontFromMemory("Saira", saira.data, static_cast<uint>(saira.size), false);
    }

    korvane::bench::GlContext gl;
    std::unique_ptr<NanoVG> context;
};

NanoVG* SharedDrawing()
{
    static Drawing drawing;
    return drawing.context.get();
}

class BenchOverlay final : public OverlayControlLogic {
public:
    using OverlayControlLogic::OverlayControlLogic;
    void Draw(NanoVG& context) override { DrawOverlayPanel(context, PrepareFrame()); }

protected:
    void OpenTextField(Rect, const std::string&, float, std::function<void(const std::string&)>) override {}
};

// A comment or name of `length` bytes: words and commas, as typed.
std::string LongText(std::size_t length)
{
    std::string text;
    while (text.size() < length)
        text += "Mixing the verse again, ";
    text.resize(length);
    return text;
}

// `length` bytes of one character repeated after a visible letter: a
// character of no width never carries a text past its cell.
std::string RepeatedAfterALetter(std::string_view character, std::size_t length)
{
    std::string text = "a";
    while (text.size() + character.size() <= length)
        text += character;
    return text;
}

template <bool kRender>
void WorkLogFrame(benchmark::State& state, int entries, const std::string& comment)
{
    NanoVG* drawing = SharedDrawing();
    if (drawing == nullptr) {
        state.SkipWithError("no X display with GLX");
        return;
    }
    NanoVG& context = *drawing;

    korvane::bench::ManualClock clock;
    auto core = korvane::bench::CoreWithLog(clock, entries);
    if (!comment.empty())
        for (korvane::WorkLogEntry& entry : core->workLog.entries)
            entry.note = comment;
    BenchHost host(*core);
    BenchOverlay overlay(host, {44, 78, 754, 305});
    overlay.UiState().tab = 1;
    overlay.UiState().scrollRow = entries > 4000 ? 4000 : 0;
    // The pointer rests on a comment cell, as while the user reads the log.
    overlay.hovered = true;
    overlay.PrepareFrame();
    overlay.Hover(600, 200);

    for (auto _ : state) {
        context.beginFrame(840, 468);
        overlay.Draw(context);
        if (kRender)
            context.endFrame();
        else
            context.cancelFrame();
    }
}

void BM_WorkLogFrame(benchmark::State& state)
{
    WorkLogFrame<false>(state, static_cast<int>(state.range(0)), {});
}
BENCHMARK(BM_WorkLogFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WorkLogFrameRendered(benchmark::State& state)
{
    WorkLogFrame<true>(state, static_cast<int>(state.range(0)), {});
}
BENCHMARK(BM_WorkLogFrameRendered)->Arg(10000)->Unit(benchmark::kMillisecond);

// Eight rows whose comments are `state.range(0)` bytes long: a long comment
// must cost what its visible part costs.
void BM_WorkLogFrameLongComments(benchmark::State& state)
{
    WorkLogFrame<false>(state, 8, LongText(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_WorkLogFrameLongComments)->Arg(24)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

// Eight rows whose comments hold `state.range(1)` bytes of characters of no
// width, of the kind `state.range(0)` picks.
struct TextOfNoWidth {
    const char* label;
    std::string (*make)(std::size_t length);
};
const TextOfNoWidth kTextsOfNoWidth[] = {
    {"combining acute accents", [](std::size_t length) { return RepeatedAfterALetter("\xCC\x81", length); }},
    {"zero-width joiners", [](std::size_t length) { return RepeatedAfterALetter("\xE2\x80\x8D", length); }},
    // A byte the font cannot decode, followed by letters it never draws.
    {"after an undecodable byte",
     [](std::size_t length) { return "a\xFF" + LongText(length > 2 ? length - 2 : 0); }},
};

void BM_WorkLogFrameTextOfNoWidth(benchmark::State& state)
{
    const TextOfNoWidth& text = kTextsOfNoWidth[state.range(0)];
    state.SetLabel(text.label);
    WorkLogFrame<false>(state, 8, text.make(static_cast<std::size_t>(state.range(1))));
}
BENCHMARK(BM_WorkLogFrameTextOfNoWidth)
    ->ArgsProduct({{0, 1, 2}, {4096, 65536, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

// The editor's idle check with the WORK LOG page open, ten times a second:
// with the core's revision unchanged it takes no snapshot; with a change
// since the last check (as while the timer counts) it takes one. The second
// argument is the size of the album linked, in entries (0: none), the third
// the entries of each of its songs.
template <bool kModelChanged>
void OverlayIdleCheck(benchmark::State& state)
{
    korvane::bench::ManualClock clock;
    auto core = korvane::bench::CoreWithLog(clock, static_cast<int>(state.range(0)));
    korvane::bench::LinkAlbum(*core, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    BenchHost host(*core);
    BenchOverlay overlay(host, {44, 78, 754, 305});
    overlay.UiState().tab = 1;
    std::uint64_t revision = 0;
    for (auto _ : state) {
        if (kModelChanged) {
            ++revision;
            core->workLog.entries.back().end += 0.1;
        }
        benchmark::DoNotOptimize(overlay.FrameDigest(revision));
    }
}

void BM_OverlayIdleCheck(benchmark::State& state)
{
    OverlayIdleCheck<false>(state);
}
BENCHMARK(BM_OverlayIdleCheck)->Args({10000, 0, 0})->Args({10000, 100000, 10000})->Unit(benchmark::kMicrosecond);

void BM_OverlayIdleCheckAfterAChange(benchmark::State& state)
{
    OverlayIdleCheck<true>(state);
}
BENCHMARK(BM_OverlayIdleCheckAfterAChange)
    ->Args({10000, 0, 0})
    ->Args({10000, 100000, 10000})
    ->Args({10000, 100000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
