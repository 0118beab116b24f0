#include "korvane_plugin.h"

START_NAMESPACE_DISTRHO

Plugin* createPlugin() { return new KorvanePlugin(); }

END_NAMESPACE_DISTRHO
