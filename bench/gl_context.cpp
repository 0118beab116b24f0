/*
 * Gives the benchmarks a current GL context. It opens the default X display, picks a
 * double-buffered RGBA visual with an 8-bit stencil buffer, creates an unmapped 840 x 468 window
 * in that visual's colormap, makes a direct GLX context, and makes it current on the calling
 * thread. Any failed step returns early and leaves Ready false.
 */
#include "gl_context.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace korvane::bench {

struct GlContext::Parts {
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;
    bool ready = false;
};

GlContext::GlContext() : parts(std::make_unique<Parts>())
{
    Parts& p = *parts;
    p.display = XOpenDisplay(nullptr);
    if (p.display == nullptr)
        return;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_STENCIL_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(p.display, DefaultScreen(p.display), attributes);
    if (visual == nullptr)
        return;
    XSetWindowAttributes windowAttributes{};
    windowAttributes.colormap =
        XCreateColormap(p.display, RootWindow(p.display, visual->screen), visual->visual, AllocNone);
    p.window = XCreateWindow(p.display, RootWindow(p.display, visual->screen), 0, 0, 840, 468, 0, visual->depth,
                             InputOutput, visual->visual, CWColormap, &windowAttributes);
    p.context = glXCreateContext(p.display, visual, nullptr, True);
    XFree(visual);
    p.ready = p.context != nullptr && glXMakeCurrent(p.display, p.window, p.context);
}

GlContext::~GlContext()
{
    Parts& p = *parts;
    // Unbinds the context before destroying it, then destroys the window and finally the display
    // that owns both; only the parts that were made are released.
    if (p.context != nullptr) {
        glXMakeCurrent(p.display, None, nullptr);
        glXDestroyContext(p.display, p.context);
    }
    if (p.window != 0)
        XDestroyWindow(p.display, p.window);
    if (p.display != nullptr)
        XCloseDisplay(p.display);
}

bool GlContext::Ready() const
{
    return parts->ready;
}

}  // namespace korvane::bench
