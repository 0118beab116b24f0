#pragma once

#include <X11/Xlib.h>

namespace korvane::testhost {

// A press or release (`type`) of button 1 at window pixels (x, y), sent to
// `window` as the X server would deliver the pointer's.
inline void SendButton1(Display* display, Window window, int type, int x, int y)
{
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

}  // namespace korvane::testhost
