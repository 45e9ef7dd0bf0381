#include "presenters/window/window_canvas.hpp"

#include "platform/program_exit.hpp"
#include "presenters/start_failure.hpp"
#include "presenters/stop_signals.hpp"
#include "presenters/unfinished_files.hpp"
#include "presenters/window/notice_text.hpp"
#include "presenters/window/window_input.hpp"
#include "presenters/window/window_x11.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string_view>

namespace zevra {

// The icon, made at build time from the board's picture: RGBA rows of windowIconSize pixels.
extern const int windowIconSize;
extern const std::uint8_t windowIconRgba[];

namespace {

constexpr const char* windowTitle = "The Zevra Game";

// SDL's X11 libraries fail badly when an allocation fails inside them while they connect (an
// abort, a crash, or "x11 not available"): the room a window takes is made sure of first, so
// that a machine short of memory is told so. A window takes about 16 MiB beside the program.
constexpr std::size_t windowRoom = std::size_t{32} << 20;

// How long a start waits for the window manager to tell the frame it asked for, or to place the
// window with it: it answers at once, when it answers at all. Without an answer the frame is
// read once the window is shown.
constexpr auto frameWait = std::chrono::milliseconds(100);

void makeSureOfRoom() {
    void* room = std::malloc(windowRoom);
    if (room == nullptr) {
        throw std::bad_alloc();
    }
    std::free(room);
}

// The display's connection lost under the game (the X server gone, no memory for its
// buffers): the run ends our way, its unfinished files removed (a recording that got no key),
// our line, status 1.
[[noreturn]] void displayLost(int error) {
    removeUnfinishedFiles();
    const std::string line =
        messageLine(error == ENOMEM ? "out of memory" : "the display's connection was lost");
    std::fputs(line.c_str(), stderr);
    // Nothing more of Xlib's, nor of anything that would call it: no exit handlers.
    std::_Exit(exitStatus::error);
}

// A start that failed: for want of memory or descriptors (the error number the failing call
// left, or SDL's words), else for want of a display.
[[noreturn]] void noDisplay(const std::string& why) {
    const int error = errno;
    endStart(why, error, "zevra: no display available (" + why + "); try --headless");
}

} // namespace

SdlVideo::SdlVideo() {
    // The picture changes only when a key is typed, so SDL's software renderer suits it: one
    // thread and a few megabytes, where a GL context loads a driver of a hundred megabytes
    // and, on a machine without a GPU, spends 15 to 30 ms of CPU on every present. The
    // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The game waits for a key and nothing moves meanwhile: the screen may blank and the
    // monitor sleep, as over any other waiting program. (Asked for before SDL starts: SDL's
    // own suspension, once made, was not lifted by SDL_EnableScreenSaver under X.)
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef _WIN32
    // The program's manifest makes it aware of each monitor's scale: SDL is told so too, and
    // sizes its window in the display's own pixels, which the game fills crisp itself.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
#ifdef __linux__
    // Wayland needs XDG_RUNTIME_DIR, or an absolute WAYLAND_DISPLAY; without either, trying it
    // only makes the Wayland library print a complaint of its own beside ours.
    const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    if ((runtimeDir == nullptr || *runtimeDir == '\0') &&
        (waylandDisplay == nullptr || *waylandDisplay != '/')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    // SDL asks D-Bus for the session bus as it starts. Where there is none, libdbus would run
    // dbus-launch to start one, which outlives the game when it is installed and costs a
    // process start when it is not; an address of no transport makes it fail at once. A
    // session's own bus (its address, or the socket in XDG_RUNTIME_DIR) is used as it is.
    const char* busAddress = SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code noBus;
    if ((busAddress == nullptr || *busAddress == '\0') &&
        (runtimeDir == nullptr || *runtimeDir == '\0' ||
         !std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", noBus))) {
        SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    // Only printable ASCII is a key of the game, one key a character: X's compose sequences
    // make none of them, and reading the locale's table of several thousand takes Xlib 10 to
    // 15 ms of the start. A player's own XCOMPOSEFILE is left as it is.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    makeSureOfRoom();
    x11::forgiveLateWakeups();
    // SDL sets its handlers of the stop signals as its events start, only over the default;
    // ours go in front of them before it connects to the display, which may never answer.
    holdStopSignals();
    errno = 0;
    const bool eventsStarted = SDL_Init(SDL_INIT_EVENTS) == 0;
    catchStopSignalsAhead();
    if (!eventsStarted || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        noDisplay(SDL_GetError());
    }
    x11::onDisplayLost(displayLost);
}

// The window's start, step by step: a display that shows something, the window made hidden
// where it is to open, the pictures it draws with, its icon and least size, its size at the
// desktop's density and with the window manager's frame, the map asked for, and the fresh
// surface's pages touched.
WindowCanvas::WindowCanvas(const WindowSettings& settings) : scale_(settings.scale) {
    errno = 0;
    const std::string driver = driverThatShows();
    // The window opens whole on one monitor, the one under the pointer, else the primary.
    const int display = startDisplay();
    // On X11 a start in full screen is the window's own state as it maps: SDL's way there
    // waits for the window manager after the window shows (see window_x11.hpp), and nothing
    // of the window shows meanwhile but its place.
    const bool fullScreenByState = settings.fullScreen && driver == "x11";
    Rect placed = startPlace(display, settings.fullScreen);
    createHidden(placed, settings.fullScreen, fullScreenByState);
    // The desktop's density is read through the window's own connection, once it has one; a
    // window not yet mapped takes its size at that density, and its frame, for free.
    density_ = x11::desktopDensity(window_.get());
    // Where the frame decides the window's size, the window manager is asked for it now and
    // answers while the pictures are made: the window is placed with it before it maps, and
    // drawn once, at its final size.
    const bool frameAsked = !settings.fullScreen && frameMayMatter(usableArea(display)) &&
                            x11::askForFrame(window_.get());
    createPictures();
    dress();
    const std::optional<Decorations> knownFrame =
        frameAsked ? x11::askedFrame(window_.get(), frameWait) : std::nullopt;
    const Decorations frame = knownFrame.value_or(Decorations{});
    if (!settings.fullScreen) {
        const Rect inside = placeWindow(scale_, usableArea(display), frame, density_);
        if (!(inside == placed)) {
            placed = inside;
            if (!x11::placeBeforeMap(window_.get(), placed, frame, frameWait)) {
                // SDL knows no frame until the window maps: the window's place is its frame's.
                SDL_SetWindowSize(window_.get(), placed.width, placed.height);
                SDL_SetWindowPosition(window_.get(), placed.x - frame.left, placed.y - frame.top);
            }
        }
    }
    fullScreenByState_ = fullScreenByState && x11::mapInFullScreen(window_.get());
    // All the window manager reads as it maps the window is set: on X11 the map is asked for
    // now, and carried out while the first picture is drawn; the window is shown as that
    // picture is presented (showWindow).
    x11::requestMap(window_.get());
    toShow_ = StartPlace{display, placed, knownFrame, settings.fullScreen, fullScreenByState};
    touchSurfaceWhileMapping(fullScreenByState);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        frameTime_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }
}

// Without a display SDL falls back to drivers that show nothing; a player would face an
// invisible game. They are used only when asked for by name.
std::string WindowCanvas::driverThatShows() {
    std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
        throw ProgramExit(exitStatus::usage,
                          "zevra: no display available (no X11 or Wayland); try --headless");
    }
    return driver;
}

// Full screen opens as a borderless window over the whole monitor, so that nothing decorated
// shows while the window manager makes it full screen; a window goes where it fits the usable
// area by its inside alone, and the frame, once known, may move it.
Rect WindowCanvas::startPlace(int display, bool fullScreen) const {
    SDL_Rect bounds{0, 0, assumedDesktop.width, assumedDesktop.height};
    SDL_GetDisplayBounds(display, &bounds);
    return fullScreen ? Rect{bounds.x, bounds.y, bounds.w, bounds.h}
                      : placeWindow(scale_, usableArea(display), Decorations{});
}

// Hidden until the renderer is made: making it may replace the window with another.
void WindowCanvas::createHidden(const Rect& placed, bool fullScreen, bool fullScreenByState) {
    const Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
        (fullScreen ? Uint32{SDL_WINDOW_BORDERLESS} : 0U) |
        (fullScreen && !fullScreenByState ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0U);
    window_.reset(
        SDL_CreateWindow(windowTitle, placed.x, placed.y, placed.width, placed.height, flags));
    if (window_ == nullptr) {
        noDisplay(SDL_GetError());
    }
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (renderer_ == nullptr) {
        noDisplay(SDL_GetError());
    }
}

// With SDL's software renderer the canvas draws its pictures straight into the window's
// surface; any other draws them through a texture.
void WindowCanvas::createPictures() {
    SDL_RendererInfo info{};
    softwareRenderer_ =
        SDL_GetRendererInfo(renderer_.get(), &info) == 0 && std::string(info.name) == "software";
}

// The game's icon and the smallest size a picture can be read at.
void WindowCanvas::dress() {
    // SDL only reads the pixels; its interface is not const-correct.
    if (const SdlSurfaceOwner icon{SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(windowIconRgba), windowIconSize, windowIconSize, 32,
            windowIconSize * 4, SDL_PIXELFORMAT_RGBA32)}) {
        SDL_SetWindowIcon(window_.get(), icon.get());
    }
    SDL_SetWindowMinimumSize(window_.get(), smallestWindowWidth, smallestWindowHeight);
}

// The software renderer draws into the window's surface, fresh shared memory of the monitor's
// size in full screen: its pages are touched while the window maps and the first picture is
// made, since the first picture would otherwise wait 5 to 7 ms on them. A start
// in a window may change its size as it is placed, which makes a new surface: there the first
// picture pays.
void WindowCanvas::touchSurfaceWhileMapping([[maybe_unused]] bool fullScreenByState) {
#ifdef __linux__
    if (softwareRenderer_ && fullScreenByState) {
        if (SDL_Surface* surface = SDL_GetWindowSurface(window_.get())) {
            surfaceTouch_ =
                PageToucher(surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h);
        }
    }
#endif
}

// The window shown as its first picture is presented, once mapped, and placed whole on the
// desktop once the window manager's frame is known.
void WindowCanvas::showWindow() {
    const StartPlace start = *toShow_;
    toShow_.reset();
    SDL_ShowWindow(window_.get());
    if (start.fullScreenByState && !fullScreenByState_) {
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (!start.fullScreen) {
        fitToDesktop(start.display, start.placed, start.frame);
    }
    SDL_StartTextInput();
}

void WindowCanvas::afterFirstPicture() {
    setPointerByMode(false);
}

// Window points to the renderer's output pixels (they differ on a high-density display).
Point WindowCanvas::outputPointFor(Point inWindow) const {
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) {
        return Point{-1, -1};
    }
    return Point{inWindow.x * outputWidth / windowWidth, inWindow.y * outputHeight / windowHeight};
}

std::vector<Key> WindowCanvas::keysForClickAt(std::span<const ClickTarget> targets, Point inWindow,
                                              bool byFinger) const {
    const Point output = outputPointFor(inWindow);
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    // The keypad lies over the picture's bottom band: its keys come first.
    if (keypadShown_) {
        if (const auto key = keypadKeyAt(keypadLayout(outputWidth, outputHeight), output)) {
            return {keypadKeys[*key].key};
        }
    }
    const Rect target = fitDisplayAspect(outputWidth, outputHeight);
    return byFinger ? keysForTap(targets, output, target) : keysForClick(targets, output, target);
}

std::vector<FocusItem> WindowCanvas::focusItems(std::span<const ClickTarget> targets) const {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outputWidth, &outputHeight);
    const Rect target = fitDisplayAspect(outputWidth, outputHeight);
    std::vector<FocusItem> items;
    for (const ClickTarget& clickTarget : targets) {
        items.push_back(FocusItem{targetOnPicture(clickTarget, target), clickTarget.keys});
    }
    if (keypadShown_) {
        const KeypadLayout layout = keypadLayout(outputWidth, outputHeight);
        for (std::size_t i = 0; i < keypadKeyCount; ++i) {
            items.push_back(FocusItem{layout.keys[i], {keypadKeys[i].key}});
        }
    }
    return items;
}

void WindowCanvas::showKeypad(bool shown) {
    if (shown != keypadShown_) {
        keypadShown_ = shown;
        windowChanged_ = true;
    }
}

void WindowCanvas::setHighlight(const std::optional<Rect>& place) {
    if (place != highlight_) {
        highlight_ = place;
        windowChanged_ = true;
    }
}

bool WindowCanvas::fullScreen() const {
    return fullScreenByState_ ||
           (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowCanvas::setPointerByMode(bool mouseMoving) {
    SDL_ShowCursor(pointerShown(fullScreen(), mouseMoving) ? SDL_ENABLE : SDL_DISABLE);
}

void WindowCanvas::setTitleLine(std::string_view line) {
    const std::string title = line.empty() ? std::string(windowTitle)
                                           : std::string(windowTitle) + " - " + std::string(line);
    SDL_SetWindowTitle(window_.get(), title.c_str());
    aside_ = readableInFont(line);
    windowChanged_ = windowChanged_ || fullScreen();
}

void WindowCanvas::showNotice(const std::string& text) {
    notice_ = text;
    windowChanged_ = true;
}

void WindowCanvas::hideNotice() {
    notice_.reset();
    windowChanged_ = true;
}

} // namespace zevra
