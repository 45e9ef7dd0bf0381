#include "presenters/window_presenter.hpp"

#include "platform/font.hpp"
#include "platform/program_exit.hpp"
#include "presenters/screen_dump.hpp"

#include <SDL.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace zevra {

// The icon, made at build time from the board's picture: RGBA rows of windowIconSize pixels.
extern const int windowIconSize;
extern const std::uint8_t windowIconRgba[];

namespace {

constexpr const char* windowTitle = "The Zevra Game";
constexpr int defaultWindowWidth = 1280;
constexpr int defaultWindowHeight = 960;
constexpr auto screenshotNoticeTime = std::chrono::seconds(2);
constexpr auto pointerShownFor = std::chrono::seconds(2);

// SIGINT and SIGTERM: SDL's own handlers turn them into a quit event, which wakes the wait;
// ours, in front of them, remember which signal it was for the exit status. The program holds
// both signals back until ours are in place (holdStopSignals), so that none can reach SDL's
// alone and pass for the player's N.
volatile std::sig_atomic_t caughtSignal = 0;
#ifdef _WIN32
using Handler = void (*)(int);
Handler sdlOnInterrupt = SIG_DFL;
Handler sdlOnTerminate = SIG_DFL;

extern "C" void rememberSignal(int signal) {
    caughtSignal = signal;
    const Handler sdl = signal == SIGINT ? sdlOnInterrupt : sdlOnTerminate;
    if (sdl != SIG_DFL && sdl != SIG_IGN && sdl != nullptr) {
        sdl(signal);
    }
    std::signal(signal, rememberSignal);
}

void chainSignal(int signal, Handler& sdl) {
    sdl = std::signal(signal, rememberSignal);
    if (sdl == SIG_IGN) {
        std::signal(signal, SIG_IGN);
    }
}

void releaseStopSignals() {}
#else
struct sigaction sdlOnInterrupt {};
struct sigaction sdlOnTerminate {};

extern "C" void rememberSignal(int signal) {
    caughtSignal = signal;
    const struct sigaction& sdl = signal == SIGINT ? sdlOnInterrupt : sdlOnTerminate;
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN && sdl.sa_handler != nullptr) {
        sdl.sa_handler(signal);
    }
}

// A signal the parent chose to ignore (nohup, a background job) stays ignored.
void chainSignal(int signal, struct sigaction& sdl) {
    sigaction(signal, nullptr, &sdl);
    if (sdl.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction ours {};
    ours.sa_handler = rememberSignal;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
}

// Lets through the signals the program held back; one that came meanwhile is handled now.
void releaseStopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
}
#endif

[[noreturn]] void quit() {
    const int signal = caughtSignal;
    throw ProgramExit(signal != 0 ? 128 + signal : exitStatus::success, "");
}

// The keys SDL names that the game reads as line-input keys or by their scan codes; F11 and
// F12 belong to the window.
struct SdlKey {
    SDL_Keycode code;
    Key key;
};
const std::array<SdlKey, 25> sdlKeys = {{
    {SDLK_RETURN, keys::enter},
    {SDLK_KP_ENTER, keys::enter},
    {SDLK_BACKSPACE, keys::backspace},
    {SDLK_ESCAPE, keys::escape},
    {SDLK_TAB, keys::tab},
    {SDLK_UP, keys::up},
    {SDLK_DOWN, keys::down},
    {SDLK_LEFT, keys::left},
    {SDLK_RIGHT, keys::right},
    {SDLK_HOME, keys::home},
    {SDLK_END, keys::end},
    {SDLK_PAGEUP, keys::pageUp},
    {SDLK_PAGEDOWN, keys::pageDown},
    {SDLK_INSERT, keys::insert},
    {SDLK_DELETE, keys::del},
    {SDLK_F1, keys::function(1)},
    {SDLK_F2, keys::function(2)},
    {SDLK_F3, keys::function(3)},
    {SDLK_F4, keys::function(4)},
    {SDLK_F5, keys::function(5)},
    {SDLK_F6, keys::function(6)},
    {SDLK_F7, keys::function(7)},
    {SDLK_F8, keys::function(8)},
    {SDLK_F9, keys::function(9)},
    {SDLK_F10, keys::function(10)},
}};

std::optional<Key> keyOf(const SDL_Keysym& keysym) {
    const auto found = std::find_if(sdlKeys.begin(), sdlKeys.end(),
                                    [&](const SdlKey& k) { return k.code == keysym.sym; });
    return found != sdlKeys.end() ? std::optional<Key>(found->key) : std::nullopt;
}

// zevra-YYYYMMDD-HHMMSS.png, or -2, -3 ... after it when that is taken.
std::string screenshotName(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "zevra-%Y%m%d-%H%M%S", &local);
    std::string name = std::string(stamp) + ".png";
    for (int suffix = 2; std::filesystem::exists(folder + name); ++suffix) {
        name = std::string(stamp) + "-" + std::to_string(suffix) + ".png";
    }
    return name;
}

} // namespace

WindowPresenter::WindowPresenter(const WindowSettings& settings) {
    // The picture changes only when a key is typed, so SDL's software renderer suits it: one
    // thread and a few megabytes, where a GL context loads a driver of a hundred megabytes
    // and, on a machine without a GPU, spends 15 to 30 ms of CPU on every present. The
    // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef __linux__
    // Wayland needs XDG_RUNTIME_DIR, or an absolute WAYLAND_DISPLAY; without either, trying it
    // only makes the Wayland library print a complaint of its own beside ours.
    const char* runtimeDir = SDL_getenv("XDG_RUNTIME_DIR");
    const char* waylandDisplay = SDL_getenv("WAYLAND_DISPLAY");
    if ((runtimeDir == nullptr || *runtimeDir == '\0') &&
        (waylandDisplay == nullptr || *waylandDisplay != '/')) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw ProgramExit(exitStatus::usage, std::string("zevra: no display available (") +
                                                 SDL_GetError() + "); try --headless");
    }
    // Without a display SDL falls back to drivers that show nothing; a player would face an
    // invisible game. They are used only when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || *asked == '\0')) {
        SDL_Quit();
        throw ProgramExit(exitStatus::usage,
                          "zevra: no display available (no X11 or Wayland); try --headless");
    }
    chainSignal(SIGINT, sdlOnInterrupt);
    chainSignal(SIGTERM, sdlOnTerminate);
    releaseStopSignals();
    settings_ = settings;
    // Full screen opens as a borderless window over the whole display, so that nothing
    // decorated shows while the window manager makes it full screen.
    SDL_Rect display{0, 0, defaultWindowWidth, defaultWindowHeight};
    SDL_GetDisplayBounds(0, &display);
    const WindowFit fit = settings.fullScreen
                              ? WindowFit{display.w, display.h, std::nullopt}
                              : fitWindow(settings.scale, display.w, display.h, Decorations{});
    // Hidden until the renderer is made: making it may replace the window with another.
    const Uint32 flags =
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
        (settings.fullScreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS} : 0U);
    window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               fit.width, fit.height, flags);
    if (window_ != nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer_ != nullptr) {
        screenTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    }
    if (screenTexture_ == nullptr) {
        const std::string why = SDL_GetError();
        release();
        throw ProgramExit(exitStatus::usage,
                          "zevra: no display available (" + why + "); try --headless");
    }
    SDL_SetTextureScaleMode(screenTexture_, SDL_ScaleModeNearest);
    SDL_RendererInfo info{};
    softwareRenderer_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && std::string(info.name) == "software";
    // SDL only reads the pixels; its interface is not const-correct.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(windowIconRgba), windowIconSize, windowIconSize, 32,
            windowIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
        frameTime_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
    }
    SDL_ShowWindow(window_);
    if (!settings.fullScreen) {
        fitToDesktop(true);
    }
    SDL_StartTextInput();
    hidePointerInFullScreen();
}

void WindowPresenter::tellOfSmallerScale(const WindowFit& fit, int usableWidth,
                                         int usableHeight) const {
    if (settings_.scale && fit.scale != settings_.scale) {
        std::fprintf(stderr,
                     "zevra: a window of --scale %d (%d x %d) does not fit the desktop (%d x %d);"
                     " using --scale %d\n",
                     *settings_.scale, *settings_.scale * screenWidth,
                     *settings_.scale * scaleUnitHeight, usableWidth, usableHeight, *fit.scale);
    }
}

// Sizes and centres the window so that, decorations included, it lies within the desktop's
// usable area. The decorations are known once the window manager has framed the window.
void WindowPresenter::fitToDesktop(bool tell) {
    SDL_Rect usable{0, 0, defaultWindowWidth, defaultWindowHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        SDL_GetDisplayBounds(0, &usable);
    }
    // A window with room to spare for any frame needs no waiting for the window manager's.
    const Decorations generous{16, 16, 96, 16};
    const bool roomy = fitWindow(settings_.scale, usable.w, usable.h, generous) ==
                       fitWindow(settings_.scale, usable.w, usable.h, Decorations{});
    Decorations frame;
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    while (!roomy && (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom,
                                               &frame.right) != 0 ||
                      frame.top + frame.left + frame.bottom + frame.right == 0)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        // Sleeps until the window system says something; the events stay queued.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<long>(left.count(), 20)));
    }
    const WindowFit fit = fitWindow(settings_.scale, usable.w, usable.h, frame);
    if (tell) {
        tellOfSmallerScale(fit, usable.w, usable.h);
    }
    SDL_SetWindowSize(window_, fit.width, fit.height);
    const int outerWidth = fit.width + frame.left + frame.right;
    const int outerHeight = fit.height + frame.top + frame.bottom;
    SDL_SetWindowPosition(window_, usable.x + std::max((usable.w - outerWidth) / 2, 0) + frame.left,
                          usable.y + std::max((usable.h - outerHeight) / 2, 0) + frame.top);
    windowChanged_ = true;
}

WindowPresenter::~WindowPresenter() {
    release();
}

namespace {

// Destroys what the pointer holds, if anything, and forgets it.
template <typename Thing>
void destroy(Thing*& thing, void (*destroyer)(Thing*)) {
    if (thing != nullptr) {
        destroyer(thing);
        thing = nullptr;
    }
}

} // namespace

void WindowPresenter::release() {
    // The textures belong to the renderer, the renderer to the window.
    destroy(fitted_, SDL_DestroyTexture);
    destroy(prescaled_, SDL_DestroyTexture);
    destroy(screenTexture_, SDL_DestroyTexture);
    destroy(renderer_, SDL_DestroyRenderer);
    destroy(window_, SDL_DestroyWindow);
    SDL_Quit();
}

void WindowPresenter::waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) {
    // Keys typed ahead go to the game before anything is shown or waited for.
    if (typeAhead_.feed(keys)) {
        return;
    }
    blink_.start(wait == KeyWait::lineInput, Clock::now());
    // A key script played back types its next key a while after the game begins to wait.
    std::optional<Clock::time_point> playbackDue;
    if (playingBack()) {
        playbackDue = Clock::now() + std::chrono::milliseconds(settings_.keyDelayMs);
    }
    while (keys.empty()) {
        waitForEvents(screen, &keys, playbackDue);
        if (playbackDue && Clock::now() >= *playbackDue) {
            playbackDue.reset();
            typeAhead_.push(settings_.playback[playedBack_++]);
            typeAhead_.feed(keys);
        }
    }
    blink_.stop();
}

bool WindowPresenter::playingBack() const {
    return playedBack_ < settings_.playback.size();
}

// A key from the keyboard or a click; while a key script plays back, the keyboard waits for
// its end.
void WindowPresenter::typed(Key key) {
    if (!playingBack()) {
        typeAhead_.push(key);
    }
}

void WindowPresenter::pause(std::chrono::microseconds length, const Screen& screen,
                            KeyQueue& keys) {
    const Clock::time_point end = Clock::now() + length;
    while (Clock::now() < end) {
        waitForEvents(screen, &keys, end);
    }
}

void WindowPresenter::inputAwaited(const Screen& screen) {
    present(screen);
}

// Each picture the player saw as one (start-up's captures and blanks, a redraw's moment
// without pegs) stays in view for a display frame, as it did on the monitor; keys typed
// meanwhile wait.
void WindowPresenter::holdFrame(const Screen& screen) {
    const Clock::time_point shownUntil = Clock::now() + frameTime_;
    while (Clock::now() < shownUntil) {
        waitForEvents(screen, nullptr, shownUntil);
    }
}

std::optional<WindowPresenter::Clock::time_point> WindowPresenter::nextTimer() const {
    std::optional<Clock::time_point> next = blink_.nextChange();
    for (const auto& timer : {noticeUntil_, pointerHide_}) {
        if (timer && (!next || *timer < *next)) {
            next = timer;
        }
    }
    return next;
}

void WindowPresenter::waitForEvents(const Screen& screen, KeyQueue* keys,
                                    std::optional<Clock::time_point> until) {
    present(screen);
    std::optional<Clock::time_point> wake = nextTimer();
    if (until && (!wake || *until < *wake)) {
        wake = until;
    }
    SDL_Event event;
    int got = 0;
    if (wake) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
        got = SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long>(left.count(), 0)));
    } else {
        got = SDL_WaitEvent(&event);
    }
    if (got != 0) {
        handle(event, screen);
        while (SDL_PollEvent(&event) != 0) {
            handle(event, screen);
        }
    }
    if (keys != nullptr && typeAhead_.feed(*keys)) {
        blink_.keyTyped();
    }
    const Clock::time_point now = Clock::now();
    blink_.tick(now);
    if (noticeUntil_ && now >= *noticeUntil_) {
        noticeUntil_.reset();
        windowChanged_ = true;
    }
    if (pointerHide_ && now >= *pointerHide_) {
        hidePointerInFullScreen();
    }
}

void WindowPresenter::handle(const SDL_Event& event, const Screen& screen) {
    switch (event.type) {
    case SDL_QUIT:
        quit();
    case SDL_WINDOWEVENT:
        windowChanged_ = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        windowChanged_ = true;
        break;
    case SDL_TEXTINPUT:
        // A character typed with Ctrl, Alt or Super held is a shortcut of the desktop's, not a
        // key of the game; AltGr (a layout's third level) still types.
        if ((textModifiers_ & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0 &&
            (textModifiers_ & KMOD_MODE) == 0) {
            break;
        }
        // Only printable ASCII is a key of this keyboard; other characters are not typed.
        for (const char* c = event.text.text; *c != '\0'; ++c) {
            if (isPrintable(*c)) {
                typed(Key::typed(*c));
            }
        }
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& keysym = event.key.keysym;
        // The text of this key, if it has one, comes next.
        textModifiers_ = keysym.mod;
        hidePointerInFullScreen();
        const bool alt = (keysym.mod & KMOD_ALT) != 0;
        const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
        if (keysym.sym == SDLK_F11 || (alt && enter)) {
            if (event.key.repeat == 0) {
                toggleFullScreen();
            }
        } else if (keysym.sym == SDLK_F12) {
            if (event.key.repeat == 0) {
                saveScreenshot(screen);
            }
        } else if (const auto key = keyOf(keysym)) {
            typed(*key);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        showPointer();
        break;
    case SDL_MOUSEBUTTONDOWN:
        showPointer();
        if (event.button.button == SDL_BUTTON_LEFT) {
            click(Point{event.button.x, event.button.y});
        }
        break;
    default:
        break;
    }
}

void WindowPresenter::offerClicks(std::span<const ClickTarget> targets) {
    clickTargets_.assign(targets.begin(), targets.end());
}

void WindowPresenter::click(Point inWindow) {
    // Window points to the renderer's output pixels (they differ on a high-density display).
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0) {
        return;
    }
    const Point output{inWindow.x * outputWidth / windowWidth,
                       inWindow.y * outputHeight / windowHeight};
    for (const Key key :
         keysForClick(clickTargets_, output, fitDisplayAspect(outputWidth, outputHeight))) {
        typed(key);
    }
}

bool WindowPresenter::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// In full screen the pointer shows only while the mouse moves, and not over typing.
void WindowPresenter::showPointer() {
    SDL_ShowCursor(SDL_ENABLE);
    pointerHide_ = fullScreen() ? std::optional(Clock::now() + pointerShownFor) : std::nullopt;
}

void WindowPresenter::hidePointerInFullScreen() {
    pointerHide_.reset();
    SDL_ShowCursor(fullScreen() ? SDL_DISABLE : SDL_ENABLE);
}

void WindowPresenter::toggleFullScreen() {
    const bool full = fullScreen();
    SDL_SetWindowFullscreen(window_, full ? 0U : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    if (full && (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) != 0) {
        // A start in full screen had no frame: the window it leaves for gets one, and a size.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        fitToDesktop(false);
    }
    windowChanged_ = true;
    hidePointerInFullScreen();
}

// F12: the picture as the player sees it (4:3, crisp, at least 1280 x 960, without the
// typing cursor) into the pictures folder, never over a file; a notice says how it went.
void WindowPresenter::saveScreenshot(const Screen& screen) {
    std::string folder = screenshotFolder(settings_.screenshotDirectory);
    if (!folder.empty() && !folder.ends_with('/') && !folder.ends_with('\\')) {
        folder += '/';
    }
    try {
        const RgbPicture picture = pictureAsSeen(screen);
        const std::string path = folder + screenshotName(folder);
        writeRgbPng(path, picture, ExistingFile::keep);
        showNotice("Screenshot saved: " + path);
    } catch (const ProgramExit& failed) {
        std::string why = failed.what();
        if (why.starts_with("zevra: ")) {
            why = why.substr(7);
        }
        showNotice("No screenshot: " + why);
    }
}

RgbPicture WindowPresenter::pictureAsSeen(const Screen& screen) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    Rect size = fitDisplayAspect(outputWidth, outputHeight);
    if (size.width < defaultWindowWidth) {
        size = Rect{0, 0, defaultWindowWidth, defaultWindowHeight};
    }
    composeFrame(screen, frame_);
    SDL_UpdateTexture(screenTexture_, nullptr, frame_.data(),
                      screenWidth * static_cast<int>(sizeof(std::uint32_t)));
    const Prescale prescale = prescaleFor(size);
    SDL_Texture* enlarged =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          screenWidth * prescale.x, screenHeight * prescale.y);
    SDL_Texture* shot = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    RgbPicture picture{size.width, size.height, {}};
    picture.rgb.resize(static_cast<std::size_t>(size.width) * size.height * 3);
    bool done = enlarged != nullptr && shot != nullptr;
    if (done) {
        SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
        // The window's own scaling: whole numbers first, then a smooth fit.
        done = SDL_SetRenderTarget(renderer_, enlarged) == 0 &&
               SDL_RenderCopy(renderer_, screenTexture_, nullptr, nullptr) == 0 &&
               SDL_SetRenderTarget(renderer_, shot) == 0 &&
               SDL_RenderCopy(renderer_, enlarged, nullptr, nullptr) == 0 &&
               SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, picture.rgb.data(),
                                    size.width * 3) == 0;
    }
    const std::string why = SDL_GetError();
    SDL_SetRenderTarget(renderer_, nullptr);
    destroy(enlarged, SDL_DestroyTexture);
    destroy(shot, SDL_DestroyTexture);
    windowChanged_ = true;
    if (!done) {
        throw ProgramExit(exitStatus::error, "the picture could not be read (" + why + ")");
    }
    return picture;
}

void WindowPresenter::showNotice(const std::string& text) {
    notice_ = text;
    noticeUntil_ = Clock::now() + screenshotNoticeTime;
    windowChanged_ = true;
}

// The notice: its text in the screen's own font, twice its size or more, light grey on a dark
// band across the bottom of the window, over the picture and never in it.
void WindowPresenter::drawNotice(int outputWidth, int outputHeight) {
    const int scale = std::max(2, outputHeight / 480);
    const int bandHeight = (cellHeight + 6) * scale;
    const SDL_Rect band{0, outputHeight - bandHeight, outputWidth, bandHeight};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &band);
    SDL_SetRenderDrawColor(renderer_, 0xAA, 0xAA, 0xAA, 255);
    const int columns = std::max(1, (outputWidth / scale - 8) / cellWidth);
    const std::string shown =
        notice_.size() <= static_cast<std::size_t>(columns)
            ? notice_
            : "..." + notice_.substr(notice_.size() - static_cast<std::size_t>(columns) + 3);
    std::vector<SDL_Rect> dots;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Glyph& glyph = glyphFor(shown[i]);
        for (int y = 0; y < cellHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                if ((glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1U) {
                    dots.push_back(SDL_Rect{(4 + static_cast<int>(i) * cellWidth + x) * scale,
                                            band.y + (3 + y) * scale, scale, scale});
                }
            }
        }
    }
    SDL_RenderFillRects(renderer_, dots.data(), static_cast<int>(dots.size()));
}

void WindowPresenter::present(const Screen& screen) {
    const std::optional<TypingCursor> cursor = blink_.shown(screen);
    if (!windowChanged_ && cursor == presentedCursor_ && presentedRevision_ == screen.revision()) {
        return;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Rect target = fitDisplayAspect(outputWidth, outputHeight);
    if (!windowChanged_ && presentedRevision_ == screen.revision() && !noticeUntil_ &&
        presentBlink(screen, cursor, target)) {
        return;
    }
    const bool fitted = (presentedRevision_ == screen.revision() && target == fittedTarget_ &&
                         fitted_ != nullptr) ||
                        refit(screen, target);
    const SDL_Rect destination{target.x, target.y, target.width, target.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, fitted ? fitted_ : screenTexture_, nullptr, &destination);
    if (noticeUntil_) {
        drawNotice(outputWidth, outputHeight);
    }
    if (cursor) {
        drawCursor(screen, *cursor, target);
    }
    SDL_RenderPresent(renderer_);
    presentedRevision_ = screen.revision();
    presentedCursor_ = cursor;
    windowChanged_ = false;
}

// Over the presented picture only: the screen's own pixels never hold the cursor.
void WindowPresenter::drawCursor(const Screen& screen, const TypingCursor& cursor,
                                 const Rect& target) {
    const Rgb colour = screen.displayPalette()[static_cast<std::size_t>(cursor.colour)];
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    for (const Rect& band : cursorBands(cursor, target)) {
        const SDL_Rect rect{band.x, band.y, band.width, band.height};
        SDL_RenderFillRect(renderer_, &rect);
    }
}

// A blink changes one cell: with the software renderer, which draws straight into the window's
// surface, only that cell is redrawn and sent to the display.
bool WindowPresenter::presentBlink(const Screen& screen, const std::optional<TypingCursor>& cursor,
                                   const Rect& target) {
    if (!softwareRenderer_ || fitted_ == nullptr || !(target == fittedTarget_)) {
        return false;
    }
    std::vector<SDL_Rect> cells;
    for (const auto& shown : {cursor, presentedCursor_}) {
        if (!shown) {
            continue;
        }
        // The whole cell the cursor stands in, with a pixel to spare for rounding.
        const Rect cell = cellRect(shown->cell, target);
        const SDL_Rect rect{std::max(cell.x - 1, target.x), std::max(cell.y - 1, target.y),
                            cell.width + 2, cell.height + 2};
        if (cells.empty() || !SDL_RectEquals(&cells.back(), &rect)) {
            cells.push_back(rect);
        }
    }
    for (const SDL_Rect& rect : cells) {
        const SDL_Rect source{rect.x - target.x, rect.y - target.y, rect.w, rect.h};
        SDL_RenderCopy(renderer_, fitted_, &source, &rect);
    }
    if (cursor) {
        drawCursor(screen, *cursor, target);
    }
    if (SDL_RenderFlush(renderer_) != 0 ||
        SDL_UpdateWindowSurfaceRects(window_, cells.data(), static_cast<int>(cells.size())) != 0) {
        return false;
    }
    presentedCursor_ = cursor;
    return true;
}

bool WindowPresenter::refit(const Screen& screen, const Rect& target) {
    composeFrame(screen, frame_);
    SDL_UpdateTexture(screenTexture_, nullptr, frame_.data(),
                      screenWidth * static_cast<int>(sizeof(std::uint32_t)));
    const Prescale prescale = prescaleFor(target);
    if (prescale != prescale_ || prescaled_ == nullptr) {
        destroy(prescaled_, SDL_DestroyTexture);
        prescaled_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              screenWidth * prescale.x, screenHeight * prescale.y);
        if (prescaled_ != nullptr) {
            SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
        }
        prescale_ = prescale;
    }
    if (!(target == fittedTarget_) || fitted_ == nullptr) {
        destroy(fitted_, SDL_DestroyTexture);
        fitted_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    std::max(target.width, 1), std::max(target.height, 1));
        if (fitted_ != nullptr) {
            SDL_SetTextureScaleMode(fitted_, SDL_ScaleModeNearest);
        }
        fittedTarget_ = target;
    }
    if (prescaled_ == nullptr || fitted_ == nullptr) {
        return false;
    }
    // Whole-number nearest-neighbour enlargement first, then a smooth fit to 4:3.
    bool done = SDL_SetRenderTarget(renderer_, prescaled_) == 0 &&
                SDL_RenderCopy(renderer_, screenTexture_, nullptr, nullptr) == 0 &&
                SDL_SetRenderTarget(renderer_, fitted_) == 0 &&
                SDL_RenderCopy(renderer_, prescaled_, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return done;
}

} // namespace zevra

#ifndef _WIN32
// The module's one entry, found by name when the program loads it.
extern "C" __attribute__((visibility("default"))) zevra::Presenter*
zevraMakeWindowPresenter(const zevra::WindowSettings* settings) {
    return new zevra::WindowPresenter(*settings);
}
#endif
