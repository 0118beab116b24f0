#pragma once

// The plug-in description that every DPF wrapper publishes.

#define DISTRHO_PLUGIN_NAME "QL Korvane Free"
#define DISTRHO_PLUGIN_BRAND "Quenlit Audio"
#define DISTRHO_PLUGIN_URI "https://quenlit.audio/plugins/korvane-free"
#define DISTRHO_PLUGIN_CLAP_ID "audio.quenlit.korvane-free"

// The framework takes the version as a number from the plug-in; the CLAP
// descriptor wants it as text.
#define KORVANE_VERSION_MAJOR 1
#define KORVANE_VERSION_MINOR 3
#define KORVANE_VERSION_MICRO 0
#define KORVANE_TEXT_OF(number) #number
#define KORVANE_VERSION_TEXT_OF(major, minor, micro) \
    KORVANE_TEXT_OF(major) "." KORVANE_TEXT_OF(minor) "." KORVANE_TEXT_OF(micro)
#define KORVANE_VERSION_TEXT KORVANE_VERSION_TEXT_OF(KORVANE_VERSION_MAJOR, KORVANE_VERSION_MINOR, KORVANE_VERSION_MICRO)

#define DISTRHO_PLUGIN_HAS_UI 1
#define DISTRHO_PLUGIN_IS_RT_SAFE 1
#define DISTRHO_PLUGIN_NUM_INPUTS 2
#define DISTRHO_PLUGIN_NUM_OUTPUTS 2

#define DISTRHO_PLUGIN_WANT_STATE 1
#define DISTRHO_PLUGIN_WANT_FULL_STATE 1
#define DISTRHO_PLUGIN_WANT_TIMEPOS 1
// The editor works on the plug-in's TimerCore directly, never through state
// messages, so it must live in the same process as the plug-in.
#define DISTRHO_PLUGIN_WANT_DIRECT_ACCESS 1

#define DISTRHO_UI_USE_NANOVG 1
#define DISTRHO_UI_USER_RESIZABLE 1
#define DISTRHO_UI_DEFAULT_WIDTH 840
#define DISTRHO_UI_DEFAULT_HEIGHT 468

#define DISTRHO_PLUGIN_LV2_CATEGORY "lv2:UtilityPlugin"
#define DISTRHO_PLUGIN_VST3_CATEGORIES "Fx|Analyzer|Stereo"
#define DISTRHO_PLUGIN_CLAP_FEATURES "audio-effect", "utility", "analyzer", "stereo"
