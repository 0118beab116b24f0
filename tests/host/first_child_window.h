#pragma once

#include <X11/Xlib.h>

namespace korvane::testhost {

// The window the editor made inside the host's window `parent`; 0 before it
// has made one.
inline Window FirstChildWindow(Display* display, Window parent)
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window child = 0;
    if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) != 0 && count > 0)
        child = children[0];
    if (children != nullptr)
        XFree(children);
    return child;
}

}  // namespace korvane::testhost
