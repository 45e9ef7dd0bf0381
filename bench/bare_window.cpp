// bare_window WIDTHxHEIGHT | --full-screen: the floor of a window's first picture. Xlib alone
// opens the display, maps a window of that size titled "Bare window" (in full screen, the
// screen's size with the window manager's full-screen state set before it maps, as the game's
// start does), and fills it with one colour that is not black as soon as the server says it
// shows (each part it says was uncovered); then it waits to be ended. first_frame times it beside
// the game (bench/process).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* title = "Bare window";
// The game's green, as its opening shows it.
constexpr unsigned long green = 0x00AA00;

} // namespace

int main(int argc, char** argv) {
    const bool fullScreen = argc == 2 && std::strcmp(argv[1], "--full-screen") == 0;
    unsigned width = 0;
    unsigned height = 0;
    if (argc != 2 || (!fullScreen && (std::sscanf(argv[1], "%ux%u", &width, &height) != 2 ||
                                      width == 0 || height == 0))) {
        std::fprintf(stderr, "usage: bare_window WIDTHxHEIGHT | --full-screen\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bare_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    if (fullScreen) {
        width = static_cast<unsigned>(DisplayWidth(display, screen));
        height = static_cast<unsigned>(DisplayHeight(display, screen));
    }
    // No background: the server paints nothing of its own, and the first picture is ours.
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    XStoreName(display, window, title);
    if (fullScreen) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&full), 1);
    }
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, green);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose) {
            XFillRectangle(display, window, gc, event.xexpose.x, event.xexpose.y,
                           static_cast<unsigned>(event.xexpose.width),
                           static_cast<unsigned>(event.xexpose.height));
            XFlush(display);
        }
    }
}
