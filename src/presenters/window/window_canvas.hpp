#pragma once
// The window and what it shows: the screen at 4:3, crisp, with the typing cursor and a notice
// over it; full screen or a window that fits the desktop; the pointer; the picture as seen.

#include "presenters/hit_test.hpp"
#include "presenters/picture_fit.hpp"
#include "presenters/window/gamepad_focus.hpp"
#include "presenters/window/keypad.hpp"
#include "presenters/window/window_place.hpp"
#ifdef __linux__
#include "presenters/window/page_toucher.hpp"
#endif
#include "presenters/presentation.hpp"
#include "presenters/screen_dump.hpp"
#include "presenters/window/sdl_owners.hpp"
#include "presenters/window/window_module.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {

// The desktop's size where SDL cannot tell it.
inline constexpr Rect assumedDesktop{0, 0, 1280, 960};

class WindowCanvas {
public:
    // Opens the display and the window, which shows with the first picture presented. Ends
    // the program (status 2) when it cannot, with everything it made freed.
    explicit WindowCanvas(const WindowSettings& settings);

    // Shows the screen with that cursor, unless the window already shows exactly that.
    void present(const Screen& screen, const std::optional<TypingCursor>& cursor);
    // What the start leaves until the first picture is shown: the pointer hidden in full
    // screen (reading the cursor theme takes a millisecond).
    void afterFirstPicture();
    // The window must be drawn again at the next present: it was moved, sized or uncovered.
    void changed() { windowChanged_ = true; }

    void toggleFullScreen();
    // The pointer by the window's mode: shown while the mouse moves, and in a window always.
    void setPointerByMode(bool mouseMoving);
    bool fullScreen() const;

    // What a click at a window point types, by the targets the game offers and the keypad; a
    // finger's tap reaches the nearest target.
    std::vector<Key> keysForClickAt(std::span<const ClickTarget> targets, Point inWindow,
                                    bool byFinger = false) const;

    // A line over the bottom of the picture, never in it, until hidden.
    void showNotice(const std::string& text);
    // The line beside the screen (the coach's): in the title bar after the game's name, and in
    // full screen, which has no title bar, beside the picture too.
    void setTitleLine(std::string_view line);
    void hideNotice();

    // The keypad, beside the picture or over its bottom band, never in it; its keys type as
    // the keyboard's would, by a click.
    void showKeypad(bool shown);
    bool keypadShown() const { return keypadShown_; }
    // Where the gamepad's highlight can go: the targets as shown, then the keypad's keys.
    std::vector<FocusItem> focusItems(std::span<const ClickTarget> targets) const;
    // A frame around that place of the output, over the picture and never in it; none: hidden.
    void setHighlight(const std::optional<Rect>& place);
    // The gamepad's buttons in a word each, by the keypad while it shows.
    void showGamepadHint(bool shown);
    // The player is there, though the window system saw no key: the screen saver waits.
    void keepScreenAwake();

    // The picture as the player sees it (4:3, crisp, at least 1280 x 960, without the typing
    // cursor): drawn by the window's own fit, at the size of the window's picture.
    RgbPicture pictureAsSeen(const Screen& screen) const;

    // How long the display shows a frame.
    std::chrono::microseconds frameTime() const { return frameTime_; }

private:
    using Clock = std::chrono::steady_clock;

    static int startDisplay();
    static std::string driverThatShows();
    Rect startPlace(int display, bool fullScreen) const;
    void createHidden(const Rect& placed, bool fullScreen, bool fullScreenByState);
    void createPictures();
    void dress();
    void touchSurfaceWhileMapping(bool fullScreenByState);
    Rect usableArea(int display) const;
    bool frameMayMatter(const Rect& usable) const;
    Decorations frameOnceKnown(const Rect& usable);
    void placeAt(const Rect& inside);
    void fitToDesktop(int display, const Rect& placed, const std::optional<Decorations>& frame);
    void showWindow();
    void tellOfSmallerWindow(const WindowFit& fit, const Rect& usable,
                             const Decorations& frame) const;
    void drawingMayBegin();
    const PictureFit& fitFor(const Rect& target);
    bool drawIntoSurface(const Screen& screen, const Rect& target, std::span<const Rect> areas);
    void drawThroughTexture(const Screen& screen, const Rect& target);
    void fillBars(const Rect& target, int outputWidth, int outputHeight);
    void drawCursor(const Screen& screen, const TypingCursor& cursor, const Rect& target);
    bool presentChanges(const Screen& screen, const std::optional<TypingCursor>& cursor,
                        const Rect& target);
    void remember(const Screen& screen, const std::optional<TypingCursor>& cursor);
    bool reachesAsideOverPicture(std::span<const Rect> areas, const Rect& target) const;
    void drawNotice(const Rect& target);
    Point outputPointFor(Point inWindow) const;
    void drawKeypad(int outputWidth, int outputHeight);
    void drawHighlight(const Rect& place);
    void drawGamepadHint(int outputWidth, int outputHeight);
    void drawText(std::string_view text, Point topLeft, int dotSize);
    void drawAside(int outputWidth, int outputHeight);

    // Freed in the reverse order: the textures belong to the renderer, the renderer to the
    // window, and all of them to SDL.
    SdlVideo video_;
    SdlWindowOwner window_;
    SdlRendererOwner renderer_;
    // The picture at the target's size, for a renderer that does not draw into the window's
    // surface (the software renderer's picture goes straight there).
    SdlTextureOwner fittedTexture_;
    // How the screen stretches over the window's picture, worked out once for its size.
    std::optional<PictureFit> fit_;

    std::optional<int> scale_;
    // The desktop's scale for what it draws (Xft.dpi / 96): 1 unless the desktop says more.
    double density_ = 1.0;
    std::chrono::microseconds frameTime_{16'667};
    bool softwareRenderer_ = false;

    // What the last presented frame showed, so that an idle wait presents nothing and a new
    // picture draws only where it differs.
    std::optional<std::uint64_t> presentedRevision_;
    std::optional<TypingCursor> presentedCursor_;
    std::vector<std::uint8_t> shownPixels_;
    std::array<Rgb, colourIndices> shownPalette_{};
#ifdef __linux__
    // The window's surface, touched while the first picture's enlargement is made; done before
    // anything is drawn into the window.
    PageToucher surfaceTouch_;
#endif
    // Where the window starts, until it is shown with the first picture.
    struct StartPlace {
        int display = 0;
        Rect placed;
        // The window manager's frame, when it told it before the map.
        std::optional<Decorations> frame;
        bool fullScreen = false;
        bool fullScreenByState = false;
    };
    std::optional<StartPlace> toShow_;
    // In full screen by the window's own state, which SDL does not know of (X11's start).
    bool fullScreenByState_ = false;
    bool windowChanged_ = true;
    std::optional<std::string> notice_;
    std::string aside_;
    bool keypadShown_ = false;
    std::optional<Rect> highlight_;
    bool gamepadHintShown_ = false;
};

} // namespace zevra
