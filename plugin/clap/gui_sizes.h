#pragma once

#include "clap/ext/gui.h"
#include "clap/plugin.h"

namespace korvane {

// The framework's editor extension of an adapted plug-in (clap_adapter.cpp).
const clap_plugin_gui_t* FrameworkGui(const clap_plugin_t* plugin);

// `framework`, the framework's editor extension, with the resize hints and the size
// adjustment of the editor's canvas ratio. The framework takes the ratio of
// the rounded minimum size, which misses the canvas ratio by up to half a
// pixel at most scale factors, so a host's resize would come out a pixel off
// the editor's size rules and store a zoom that shrinks the next opening.
const clap_plugin_gui_t* CanvasRatioGui(const clap_plugin_gui_t* framework);

}  // namespace korvane
