#include "editor/korvane_editor.h"

START_NAMESPACE_DISTRHO

UI* createUI() { return new KorvaneEditor(); }

END_NAMESPACE_DISTRHO
