#pragma once

#include <X11/Xlib.h>

namespace korvane::testhost {

// A host's top-level window for an editor to be embedded in: black, mapped
// before the editor comes, and destroyed with this object.
class HostWindow {
public:
    explicit HostWindow(Display* display, int x = 0, int y = 0, unsigned width = 1200, unsigned height = 700)
        : display(display),
          window(XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0,
                                     BlackPixel(display, DefaultScreen(display))))
    {
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~HostWindow()
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    Window Id() const { return window; }

private:
    Display* display;
    Window window;
};

}  // namespace korvane::testhost
