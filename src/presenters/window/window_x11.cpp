#include "presenters/window/window_x11.hpp"

#include <algorithm>
#include <charconv>

#ifdef __linux__
#include <SDL_syswm.h>
#include <X11/Xproto.h>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <optional>
#include <poll.h>
#include <string_view>
#endif

namespace zevra::x11 {

#ifdef __linux__

namespace {

// A function of the libX11 that SDL loaded; none when it loaded none. The game links no Xlib
// of its own, so that it starts where there is no X11 at all.
template <typename Function>
Function* xlib(const char* name) {
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        return nullptr;
    }
    auto* function = reinterpret_cast<Function*>(::dlsym(library, name));
    ::dlclose(library); // SDL holds it loaded
    return function;
}

void (*displayLost)(int error) = nullptr;

XErrorHandler errorHandlerBefore = nullptr;

// SDL wakes its own wait by sending the window an event over a second connection of its own.
// One sent as the window closes can reach the server after the window is gone (two
// connections keep no order between them), and the error comes back as SDL closes that
// connection, by when SDL has put back the handler it found at its start: Xlib's own, which
// ends the program with status 1. Ours is that handler, and forgives just this.
static_assert(isLateWakeup(BadWindow, X_SendEvent));
int forgivingLateWakeups(Display* display, XErrorEvent* error) {
    if (isLateWakeup(error->error_code, error->request_code)) {
        return 0;
    }
    return errorHandlerBefore(display, error);
}

struct XWindow {
    Display* display = nullptr;
    Window window = 0;
};

std::optional<XWindow> xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return XWindow{info.info.x11.display, info.info.x11.window};
}

// Asks `holds` again each time the server has said something, until it holds or `within` has
// passed; what the server said stays queued for SDL. Xlib may read an event in the same read as
// the answer to the asking, which leaves the connection quiet: a queue grown meanwhile is asked
// about again at once.
template <typename Holds>
bool untilItHolds(Display* display, std::chrono::milliseconds within, Holds holds) {
    auto* queueLength = xlib<decltype(XQLength)>("XQLength");
    if (queueLength == nullptr) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const int queued = queueLength(display);
        if (holds()) {
            return true;
        }
        if (queueLength(display) > queued) {
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (left.count() <= 0 || ::poll(&connection, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
    }
}

} // namespace

bool mapInFullScreen(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* internAtom = xlib<decltype(XInternAtom)>("XInternAtom");
    auto* changeProperty = xlib<decltype(XChangeProperty)>("XChangeProperty");
    if (!target || internAtom == nullptr || changeProperty == nullptr) {
        return false;
    }
    // The window manager reads a window's state as it maps it (the EWMH's _NET_WM_STATE).
    const Atom state = internAtom(target->display, "_NET_WM_STATE", False);
    Atom fullScreen = internAtom(target->display, "_NET_WM_STATE_FULLSCREEN", False);
    changeProperty(target->display, target->window, state, XA_ATOM, 32, PropModeReplace,
                   reinterpret_cast<unsigned char*>(&fullScreen), 1);
    return true;
}

bool askForFrame(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* internAtom = xlib<decltype(XInternAtom)>("XInternAtom");
    auto* getProperty = xlib<decltype(XGetWindowProperty)>("XGetWindowProperty");
    auto* freeData = xlib<decltype(XFree)>("XFree");
    auto* sendEvent = xlib<decltype(XSendEvent)>("XSendEvent");
    auto* flush = xlib<decltype(XFlush)>("XFlush");
    if (!target || internAtom == nullptr || getProperty == nullptr || freeData == nullptr ||
        sendEvent == nullptr || flush == nullptr) {
        return false;
    }
    // Asked only of a window manager that names the request among those it supports: another
    // would leave the start waiting for an answer that never comes.
    const Window root = DefaultRootWindow(target->display);
    const Atom request = internAtom(target->display, "_NET_REQUEST_FRAME_EXTENTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool supported = false;
    if (getProperty(target->display, root, internAtom(target->display, "_NET_SUPPORTED", False), 0,
                    4096, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        supported = format == 32 && std::find(atoms, atoms + count, request) != atoms + count;
    }
    if (data != nullptr) {
        freeData(data);
    }
    if (!supported) {
        return false;
    }
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = target->window;
    ask.xclient.message_type = request;
    ask.xclient.format = 32;
    sendEvent(target->display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
              &ask);
    flush(target->display);
    return true;
}

std::optional<Decorations> askedFrame(SDL_Window* window, std::chrono::milliseconds within) {
    const auto target = xWindowOf(window);
    auto* internAtom = xlib<decltype(XInternAtom)>("XInternAtom");
    auto* getProperty = xlib<decltype(XGetWindowProperty)>("XGetWindowProperty");
    auto* freeData = xlib<decltype(XFree)>("XFree");
    if (!target || internAtom == nullptr || getProperty == nullptr || freeData == nullptr) {
        return std::nullopt;
    }
    const Atom extents = internAtom(target->display, "_NET_FRAME_EXTENTS", False);
    std::optional<Decorations> frame;
    // Read again as the server says something: the window manager sets the property, and SDL's
    // window hears of it.
    untilItHolds(target->display, within, [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (getProperty(target->display, target->window, extents, 0, 4, False, XA_CARDINAL, &type,
                        &format, &count, &after, &data) == Success &&
            data != nullptr && format == 32 && count == 4) {
            // left, right, top, bottom, as Xlib hands 32-bit items: in longs.
            const auto* sides = reinterpret_cast<const long*>(data);
            frame = Decorations{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                                static_cast<int>(sides[2]), static_cast<int>(sides[3])};
        }
        if (data != nullptr) {
            freeData(data);
        }
        return frame.has_value();
    });
    return frame;
}

bool placeBeforeMap(SDL_Window* window, const Rect& inside, const Decorations& frame,
                    std::chrono::milliseconds within) {
    const auto target = xWindowOf(window);
    auto* moveResize = xlib<decltype(XMoveResizeWindow)>("XMoveResizeWindow");
    auto* attributesOf = xlib<decltype(XGetWindowAttributes)>("XGetWindowAttributes");
    auto* flush = xlib<decltype(XFlush)>("XFlush");
    if (!target || moveResize == nullptr || attributesOf == nullptr || flush == nullptr) {
        return false;
    }
    // Until the window manager maps it, the window's place is its frame's.
    moveResize(target->display, target->window, inside.x - frame.left, inside.y - frame.top,
               static_cast<unsigned>(inside.width), static_cast<unsigned>(inside.height));
    flush(target->display);
    // Until the server tells of the window's new size.
    if (!untilItHolds(target->display, within, [&] {
            XWindowAttributes now{};
            return attributesOf(target->display, target->window, &now) != 0 &&
                   now.width == inside.width && now.height == inside.height;
        })) {
        return false;
    }
    // SDL takes the window's size and place from the server's events about it.
    SDL_PumpEvents();
    return true;
}

bool requestMap(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* mapRaised = xlib<decltype(XMapRaised)>("XMapRaised");
    auto* flush = xlib<decltype(XFlush)>("XFlush");
    if (!target || mapRaised == nullptr || flush == nullptr) {
        return false;
    }
    mapRaised(target->display, target->window);
    flush(target->display);
    return true;
}

bool leaveFullScreen(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* internAtom = xlib<decltype(XInternAtom)>("XInternAtom");
    auto* sendEvent = xlib<decltype(XSendEvent)>("XSendEvent");
    auto* flush = xlib<decltype(XFlush)>("XFlush");
    if (!target || internAtom == nullptr || sendEvent == nullptr || flush == nullptr) {
        return false;
    }
    // A mapped window's state is changed by asking the window manager, through the root.
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = target->window;
    ask.xclient.message_type = internAtom(target->display, "_NET_WM_STATE", False);
    ask.xclient.format = 32;
    constexpr long remove = 0;
    constexpr long fromAnApplication = 1;
    ask.xclient.data.l[0] = remove;
    ask.xclient.data.l[1] =
        static_cast<long>(internAtom(target->display, "_NET_WM_STATE_FULLSCREEN", False));
    ask.xclient.data.l[3] = fromAnApplication;
    sendEvent(target->display, DefaultRootWindow(target->display), False,
              SubstructureRedirectMask | SubstructureNotifyMask, &ask);
    flush(target->display);
    return true;
}

bool resetScreenSaver(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* reset = xlib<decltype(XResetScreenSaver)>("XResetScreenSaver");
    auto* flush = xlib<decltype(XFlush)>("XFlush");
    if (!target || reset == nullptr || flush == nullptr) {
        return false;
    }
    reset(target->display);
    flush(target->display);
    return true;
}

void forgiveLateWakeups() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return;
    }
    // Loaded before SDL loads it, and kept loaded for the run: the handler stays Xlib's to call.
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY);
    if (library == nullptr) {
        return;
    }
    if (auto* setHandler =
            reinterpret_cast<decltype(XSetErrorHandler)*>(::dlsym(library, "XSetErrorHandler"))) {
        errorHandlerBefore = setHandler(forgivingLateWakeups);
    }
}

void onDisplayLost(void (*lost)(int error)) {
    if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11") {
        return;
    }
    displayLost = lost;
    if (auto* setHandler = xlib<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler")) {
        setHandler([](Display*) {
            displayLost(errno);
            return 0;
        });
    }
}

double desktopDensity(SDL_Window* window) {
    const auto target = xWindowOf(window);
    auto* resources = xlib<decltype(XResourceManagerString)>("XResourceManagerString");
    const char* text = target && resources != nullptr ? resources(target->display) : nullptr;
    return text == nullptr ? 1.0 : densityFromResources(text).value_or(1.0);
}

#else

// Elsewhere (Windows, whose program says it is aware of each monitor's scale) SDL reports the
// scale the player set as the monitor's dots per inch.
double desktopDensity(SDL_Window* window) {
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) != 0 ||
        !(dpi > 0)) {
        return 1.0;
    }
    return std::clamp(dpi / 96.0, 1.0, 4.0);
}

bool mapInFullScreen(SDL_Window*) {
    return false;
}

bool askForFrame(SDL_Window*) {
    return false;
}

std::optional<Decorations> askedFrame(SDL_Window*, std::chrono::milliseconds) {
    return std::nullopt;
}

bool placeBeforeMap(SDL_Window*, const Rect&, const Decorations&, std::chrono::milliseconds) {
    return false;
}

bool requestMap(SDL_Window*) {
    return false;
}

bool leaveFullScreen(SDL_Window*) {
    return false;
}

bool resetScreenSaver(SDL_Window*) {
    return false;
}

void forgiveLateWakeups() {}

void onDisplayLost(void (*)(int)) {}

#endif

std::optional<double> densityFromResources(std::string_view resources) {
    constexpr std::string_view name = "Xft.dpi:";
    for (std::size_t line = 0; line < resources.size();) {
        const std::size_t end = std::min(resources.find('\n', line), resources.size());
        std::string_view entry = resources.substr(line, end - line);
        line = end + 1;
        if (!entry.starts_with(name)) {
            continue;
        }
        entry.remove_prefix(name.size());
        entry.remove_prefix(std::min(entry.find_first_not_of(" \t"), entry.size()));
        double dpi = 0;
        const auto [rest, error] = std::from_chars(entry.data(), entry.data() + entry.size(), dpi);
        if (error != std::errc{} || !(dpi > 0) ||
            std::string_view(rest, entry.data() + entry.size()).find_first_not_of(" \t") !=
                std::string_view::npos) {
            return std::nullopt;
        }
        return std::clamp(dpi / 96.0, 1.0, 4.0);
    }
    return std::nullopt;
}

} // namespace zevra::x11
