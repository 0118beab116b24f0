// A clipboard owner that misbehaves as the paste tests ask:
//
//     clipboard_owner gone          takes the CLIPBOARD selection and quits, so
//                                   that nobody owns it
//     clipboard_owner refuse        owns it and refuses every conversion
//     clipboard_owner vanish        offers UTF8_STRING, then quits when asked
//                                   for the text, without an answer
//     clipboard_owner incr TEXT     offers TEXT as UTF8_STRING only
//                                   incrementally, in pieces of three bytes
//
// Prints "READY" once it owns the selection, and serves until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kPieceBytes = 3;

struct Owner {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0;
    Atom targets = 0;
    Atom utf8 = 0;
    Atom incr = 0;
    std::string text;
    // The incremental transfer in progress: its requestor, property and how
    // much of the text it has.
    Window requestor = 0;
    Atom property = 0;
    std::size_t sent = 0;
    bool finished = false;
};

void Notify(Owner& owner, const XSelectionRequestEvent& request, Atom property)
{
    XEvent note{};
    note.xselection.type = SelectionNotify;
    note.xselection.requestor = request.requestor;
    note.xselection.selection = request.selection;
    note.xselection.target = request.target;
    note.xselection.property = property;
    note.xselection.time = request.time;
    XSendEvent(owner.display, request.requestor, False, NoEventMask, &note);
    XFlush(owner.display);
}

// Answers TARGETS with the one text type; false for a request of the text.
bool OfferTargets(Owner& owner, const XSelectionRequestEvent& request)
{
    if (request.target != owner.targets)
        return false;
    const Atom offered[] = {owner.targets, owner.utf8};
    XChangeProperty(owner.display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
    Notify(owner, request, request.property);
    return true;
}

void StartIncrement(Owner& owner, const XSelectionRequestEvent& request)
{
    if (OfferTargets(owner, request))
        return;
    if (request.target != owner.utf8) {
        Notify(owner, request, None);
        return;
    }
    owner.requestor = request.requestor;
    owner.property = request.property;
    owner.sent = 0;
    owner.finished = false;
    XSelectInput(owner.display, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(owner.text.size());
    XChangeProperty(owner.display, request.requestor, request.property, owner.incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    Notify(owner, request, request.property);
}

// Each deletion by the requestor asks for the next piece; an empty one ends.
void SendPiece(Owner& owner, const XPropertyEvent& event)
{
    if (owner.requestor == 0 || event.window != owner.requestor || event.atom != owner.property ||
        event.state != PropertyDelete)
        return;
    if (owner.finished) {
        owner.requestor = 0;
        return;
    }
    const std::size_t size = std::min(kPieceBytes, owner.text.size() - owner.sent);
    XChangeProperty(owner.display, owner.requestor, owner.property, owner.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(owner.text.data() + owner.sent), static_cast<int>(size));
    XFlush(owner.display);
    owner.sent += size;
    owner.finished = size == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "gone" && mode != "refuse" && mode != "vanish" && !(mode == "incr" && argc > 2)) {
        std::fprintf(stderr, "usage: clipboard_owner gone|refuse|vanish|incr TEXT\n");
        return 2;
    }
    Owner owner;
    owner.display = XOpenDisplay(nullptr);
    if (owner.display == nullptr)
        return 1;
    if (mode == "incr")
        owner.text = argv[2];
    owner.clipboard = XInternAtom(owner.display, "CLIPBOARD", False);
    owner.targets = XInternAtom(owner.display, "TARGETS", False);
    owner.utf8 = XInternAtom(owner.display, "UTF8_STRING", False);
    owner.incr = XInternAtom(owner.display, "INCR", False);
    owner.window = XCreateSimpleWindow(owner.display, DefaultRootWindow(owner.display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(owner.display, owner.clipboard, owner.window, CurrentTime);
    if (XGetSelectionOwner(owner.display, owner.clipboard) != owner.window)
        return 1;
    if (mode == "gone") {
        XCloseDisplay(owner.display);
        std::puts("READY");
        return 0;
    }
    std::puts("READY");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(owner.display, &event);
        if (event.type == PropertyNotify) {
            SendPiece(owner, event.xproperty);
            continue;
        }
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (mode == "refuse") {
            Notify(owner, request, None);
        } else if (mode == "vanish") {
            if (!OfferTargets(owner, request)) {
                XCloseDisplay(owner.display);
                return 0;
            }
        } else {
            StartIncrement(owner, request);
        }
    }
}
