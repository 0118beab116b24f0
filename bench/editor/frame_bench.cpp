// CPU time of one frame of the main view: the display snapshot of a core
// with a 10,000-entry work log plus every drawing call of the full view, in
// the framework's vector drawing. The renderer behind it only counts calls,
// so the figure is the editor's own work without the GL driver's.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "core/display_data.h"
#include "core/timer_core.h"
#include "editor/draw_helpers.h"
#include "editor/font_data.h"
#include "editor/main_view.h"
// Found beside NanoVG.hpp in the framework.
#include "src/nanovg/nanovg.h"

namespace {

using namespace DISTRHO;

// A renderer that keeps nothing: NanoVG still builds every path, gradient
// and glyph quad on the CPU.
struct NullRenderer {
    static int Create(void*, void*) { return 1; }
    static int CreateTexture(void*, int, int w, int h, int, const unsigned char*)
    {
        width = w;
        height = h;
        return 1;
    }
    static int DeleteTexture(void*, int) { return 1; }
    static int UpdateTexture(void*, int, int, int, int, int, const unsigned char*) { return 1; }
    static int TextureSize(void*, int, int* w, int* h)
    {
        *w = width;
        *h = height;
        return 1;
    }
    static void Viewport(void*, float, float, float) {}
    static void Cancel(void*) {}
    static void Flush(void*) {}
    static void Fill(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, const float*, const NVGpath*,
                     int npaths)
    {
        benchmark::DoNotOptimize(npaths);
    }
    static void Stroke(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, float, const NVGpath*,
                       int npaths)
    {
        benchmark::DoNotOptimize(npaths);
    }
    static void Triangles(void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, const NVGvertex*, int nverts,
                          float)
    {
        benchmark::DoNotOptimize(nverts);
    }
    static void Delete(void*) {}

    static inline int width = 0;
    static inline int height = 0;
};

NVGcontext* CreateNullContext()
{
    NVGparams params{};
    params.edgeAntiAlias = 1;
    params.renderCreate = NullRenderer::Create;
    params.renderCreateTexture = NullRenderer::CreateTexture;
    params.renderDeleteTexture = NullRenderer::DeleteTexture;
    params.renderUpdateTexture = NullRenderer::UpdateTexture;
    params.renderGetTextureSize = NullRenderer::TextureSize;
    params.renderViewport = NullRenderer::Viewport;
    params.renderCancel = NullRenderer::Cancel;
    params.renderFlush = NullRenderer::Flush;
    params.renderFill = NullRenderer::Fill;
    params.renderStroke = NullRenderer::Stroke;
    params.renderTriangles = NullRenderer::Triangles;
    params.renderDelete = NullRenderer::Delete;
    return nvgCreateInternal(&params, nullptr);
}

void FillLog(korvane::TimerCore& core, int entries, std::size_t nameLength = 0)
{
    const double now = static_cast<double>(std::time(nullptr));
    std::lock_guard lock(core.mutex);
    core.userName = "Me";
    core.projectName = "The Long Working Title Of This Remix";
    // A pasted name has no limit, and the cached layer redraws it on every
    // hover change: its cost must not grow with its length.
    while (core.projectName.size() < nameLength)
        core.projectName += " Of This Remix";
    if (nameLength > 0)
        core.projectName.resize(nameLength);
    for (int i = 0; i < entries; ++i) {
        korvane::WorkLogEntry entry;
        entry.id = "e" + std::to_string(i);
        entry.user = i % 3 == 0 ? "Alex" : "Me";
        // The newest entries fall on today, so the TODAY sum has work to do.
        entry.start = now - (entries - i) * 600.0;
        entry.end = entry.start + 420;
        entry.deleted = i % 17 == 0;
        core.workLog.entries.push_back(std::move(entry));
    }
}

// Frames of the main view over a core with `state.range(0)` log entries:
// the display snapshot, then `drawView`.
template <typename DrawView>
void MainViewFrames(benchmark::State& state, DrawView drawView, int entries, std::size_t nameLength = 0)
{
    korvane::TimerCore core(false);
    FillLog(core, entries, nameLength);

    NVGcontext* raw = CreateNullContext();
    {
        NanoVG context(raw);
        for (const auto& [name, font] : {std::pair{"Michroma", korvane::MichromaFont()},
                                         std::pair{"Saira", korvane::SairaFont()},
                                         std::pair{"SairaMedium", korvane::SairaFont()},
                                         std::pair{"Rajdhani", korvane::RajdhaniFont()}})
            context.createFontFromMemory(name, font.data, static_cast<uint>(font.size), false);

        korvane::DisplayData data;
        for (auto _ : state) {
            context.beginFrame(840, 468);
            core.FillDisplayData(data);
            drawView(context, data);
            context.cancelFrame();
        }
    }
    nvgDeleteInternal(raw);
}

// Every drawing call of the full view, as without the cached layers.
void DrawWholeMainView(NanoVG& context, const korvane::DisplayData& data)
{
    DrawMainFrame(context, data);
    DrawTimeBlock(context, data);
    DrawMainButton(context, {48, 287, 523, 94}, data.running, false, false);
    DrawSettingsButton(context, {595, 288, 201, 95}, false, false);
}

void BM_MainViewFrame(benchmark::State& state)
{
    MainViewFrames(state, DrawWholeMainView, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MainViewFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole view with a project name of `state.range(0)` bytes.
void BM_MainViewFrameLongName(benchmark::State& state)
{
    MainViewFrames(state, DrawWholeMainView, 0, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_MainViewFrameLongName)->Arg(36)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

// What a running clock costs once the layers are cached: the cached image,
// one textured rectangle, and the live figures over it.
void BM_MainViewLiveFrame(benchmark::State& state)
{
    MainViewFrames(state, [](NanoVG& context, const korvane::DisplayData& data) {
        context.beginPath();
        context.rect(-1, -1, 842, 470);
        context.fill();
        DrawTimeBlock(context, data, DrawParts::Live);
    }, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MainViewLiveFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
