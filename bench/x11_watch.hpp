#pragma once
// What the window's measures share: a program started under the X server of $DISPLAY, and its
// window (titled "The Zevra Game..." unless told) found as it becomes viewable, by listening to
// the X server.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace watch {

inline constexpr const char* zevraTitle = "The Zevra Game";

inline bool titled(Display* display, Window window, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return false;
    }
    const bool match = std::strncmp(name, title, std::strlen(title)) == 0;
    XFree(name);
    return match;
}

inline bool viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

inline int ignoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0; // a window may be gone before it is looked at
}

// The display, listening for windows made on it; nullptr (said) when there is none.
inline Display* openDisplay(const char* tool) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display\n", tool);
        return nullptr;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    return display;
}

struct Started {
    pid_t child = -1;
    std::chrono::steady_clock::time_point start;
    Window window = 0; // none: the program ended first
    std::chrono::steady_clock::time_point shown;
};

// The window titled so, found as it becomes viewable among the windows made since the watch
// began. Windows made are looked at after every map anywhere: under a window manager the window
// turns viewable when its frame is mapped, which is the frame's event, not its; a title set
// after the map is seen by its property's change.
class WindowFinder {
public:
    WindowFinder(Display* display, const char* title) : display_(display), title_(title) {}

    // The window, once this event (of the display's, in its order) shows it.
    Window consider(const XEvent& event) {
        if (event.type == CreateNotify) {
            XSelectInput(display_, event.xcreatewindow.window,
                         StructureNotifyMask | PropertyChangeMask);
            made_.push_back(event.xcreatewindow.window);
        }
        if (event.type == CreateNotify || event.type == MapNotify ||
            (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME)) {
            XSync(display_, False);
            const auto window = std::find_if(made_.begin(), made_.end(), [&](Window candidate) {
                return viewable(display_, candidate) && titled(display_, candidate, title_);
            });
            if (window != made_.end()) {
                return *window;
            }
        }
        return 0;
    }

private:
    Display* display_;
    const char* title_;
    std::vector<Window> made_;
};

// Starts the program and waits for its window to become viewable.
inline Started startAndFindWindow(Display* display, char** program,
                                  const char* title = zevraTitle) {
    Started started;
    started.start = std::chrono::steady_clock::now();
    started.child = fork();
    if (started.child == 0) {
        // What the program says goes to standard error: standard output is the figures'.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(program[0], program);
        _exit(127);
    }
    WindowFinder finder(display, title);
    int status = 0;
    for (;;) {
        while (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            if (poll(&connection, 1, 100) == 0 &&
                waitpid(started.child, &status, WNOHANG) == started.child) {
                return started;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        if (const Window window = finder.consider(event)) {
            started.window = window;
            started.shown = std::chrono::steady_clock::now();
            return started;
        }
    }
}

// Ends the program: asked to, and killed when it has not ended a second later.
inline void stop(Display* display, pid_t child) {
    std::fflush(stdout);
    int status = 0;
    kill(child, SIGTERM);
    for (int tries = 0; tries < 100 && waitpid(child, &status, WNOHANG) == 0; ++tries) {
        usleep(10'000);
    }
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    XCloseDisplay(display);
}

} // namespace watch
