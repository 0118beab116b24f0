#include "editor/korvane_editor.h"

#include "editor/font_data.h"
#include "plugin/korvane_plugin.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr uint kCanvasWidth = 840;
constexpr uint kCanvasHeight = 468;

korvane::TimerCore& PluginCore(void* instance) {
    return static_cast<KorvanePlugin*>(instance)->core;
}

}  // namespace

KorvaneEditor::KorvaneEditor()
    : UI(kCanvasWidth, kCanvasHeight, false),
      core(PluginCore(getPluginInstancePointer())) {
    const korvane::FontData michroma = korvane::MichromaFont();
    const korvane::FontData saira = korvane::SairaFont();
    const korvane::FontData rajdhani = korvane::RajdhaniFont();
    createFontFromMemory("Michroma", michroma.data, static_cast<uint>(michroma.size), false);
    createFontFromMemory("Saira", saira.data, static_cast<uint>(saira.size), false);
    createFontFromMemory("SairaMedium", saira.data, static_cast<uint>(saira.size), false);
    createFontFromMemory("Rajdhani", rajdhani.data, static_cast<uint>(rajdhani.size), false);
}

void KorvaneEditor::onNanoDisplay() {
    beginPath();
    rect(0, 0, getWidth(), getHeight());
    fillColor(17, 19, 23);
    fill();
}

void KorvaneEditor::parameterChanged(uint32_t, float) {}

void KorvaneEditor::stateChanged(const char*, const char*) {}

END_NAMESPACE_DISTRHO
