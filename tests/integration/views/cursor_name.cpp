// Names the mouse cursor that the X server shows now, for the editor tests:
//
//   cursor_name
//
// prints the first of the cursor theme's "default", "text", "pointer" and
// "size_fdiag" (arrow, caret, hand and diagonal resize) whose picture is the
// current cursor's, or "other". The theme is XcursorGetTheme's, so the test
// sets XCURSOR_THEME for the editor and for this program alike.

#include <X11/Xcursor/Xcursor.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <initializer_list>

namespace {

bool SamePicture(const XFixesCursorImage& shown, const XcursorImage& themed)
{
    if (shown.width != themed.width || shown.height != themed.height || shown.xhot != themed.xhot ||
        shown.yhot != themed.yhot)
        return false;
    const unsigned long count = static_cast<unsigned long>(shown.width) * shown.height;
    for (unsigned long i = 0; i < count; ++i) {
        // XFixes hands out 32-bit pixels in longs.
        if ((shown.pixels[i] & 0xffffffffUL) != themed.pixels[i])
            return false;
    }
    return true;
}

}  // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    const char* theme = XcursorGetTheme(display);
    if (!XFixesQueryExtension(display, &eventBase, &errorBase) || theme == nullptr) {
        std::fprintf(stderr, "no XFixes extension or no cursor theme\n");
        return 1;
    }
    XFixesCursorImage* shown = XFixesGetCursorImage(display);
    if (shown == nullptr) {
        std::fprintf(stderr, "no cursor image\n");
        return 1;
    }
    const char* found = "other";
    for (const char* name : {"default", "text", "pointer", "size_fdiag"}) {
        XcursorImage* themed = XcursorLibraryLoadImage(name, theme, XcursorGetDefaultSize(display));
        const bool same = themed != nullptr && SamePicture(*shown, *themed);
        if (themed != nullptr)
            XcursorImageDestroy(themed);
        if (same) {
            found = name;
            break;
        }
    }
    std::printf("%s\n", found);
    XFree(shown);
    XCloseDisplay(display);
    return 0;
}
