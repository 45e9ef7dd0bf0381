// first_frame [--hold MS] PROGRAM [ARGS...]: starts PROGRAM under the X server of $DISPLAY and
// prints two figures, in milliseconds from its start: when a window of its titled "The Zevra
// Game" became viewable (mapped, with every ancestor mapped), and when that window first held
// a pixel that is not black (the first picture). With --hold it then waits MS milliseconds and
// prints the program's peak RSS in kB. Then it ends the program. A watcher that listens to the
// X server sees the map as it happens, where polling a window search adds a process start to
// every look.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool ours(Display* display, Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) {
        return false;
    }
    const bool match = std::strncmp(name, "The Zevra Game", 14) == 0;
    XFree(name);
    return match;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool drawn(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool any = false;
    for (int y = 0; y < attributes.height && !any; y += 2) {
        for (int x = 0; x < attributes.width && !any; x += 2) {
            any = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
        }
    }
    XDestroyImage(image);
    return any;
}

long peakRssKb(pid_t process) {
    const std::string path = "/proc/" + std::to_string(process) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "r");
    long kb = 0;
    if (status != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) {
                break;
            }
        }
        std::fclose(status);
    }
    return kb;
}

int ignoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0; // a window may be gone before it is looked at
}

} // namespace

int main(int argc, char** argv) {
    int hold = -1;
    if (argc >= 3 && std::strcmp(argv[1], "--hold") == 0) {
        hold = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame [--hold MS] PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    // Windows made by the program, looked at after every map anywhere: under a window manager
    // the window turns viewable when its frame is mapped, which is the frame's event, not its.
    std::vector<Window> made;
    int status = 0;
    for (;;) {
        while (XPending(display) == 0) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            if (poll(&connection, 1, 100) == 0 && waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "first_frame: the program ended before its window showed\n");
                return 1;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify) {
            XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
            made.push_back(event.xcreatewindow.window);
        }
        if (event.type == CreateNotify || event.type == MapNotify) {
            XSync(display, False);
            if (std::any_of(made.begin(), made.end(), [&](Window window) {
                    return viewable(display, window) && ours(display, window);
                })) {
                break;
            }
        }
    }
    const auto shown = std::chrono::steady_clock::now();
    // The first picture: the first time the window holds a pixel that is not black. It is
    // looked for every millisecond; a measuring tool may poll, the game does not.
    const Window window = *std::find_if(made.begin(), made.end(), [&](Window candidate) {
        return viewable(display, candidate) && ours(display, candidate);
    });
    while (!drawn(display, window)) {
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "first_frame: the program ended before its first picture\n");
            return 1;
        }
        usleep(1000);
    }
    const auto painted = std::chrono::steady_clock::now();
    auto ms = [&](auto at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    std::printf("%.1f %.1f", ms(shown), ms(painted));
    if (hold >= 0) {
        usleep(static_cast<useconds_t>(hold) * 1000);
        std::printf(" %ld", peakRssKb(child));
    }
    std::printf("\n");
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    return 0;
}
