// Where the canvas's window goes on the desktop: the monitor a start opens on, that monitor's
// usable area, the window manager's frame once it is known, the window placed whole inside,
// and full screen and back.
#include "platform/program_exit.hpp"
#include "presenters/window/window_canvas.hpp"
#include "presenters/window/window_x11.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zevra {

void WindowCanvas::tellOfSmallerWindow(const WindowFit& fit, const Rect& usable,
                                       const Decorations& frame) const {
    if (const auto notice = smallerWindowNotice(scale_, fit, usable.width, usable.height, frame)) {
        std::fputs(messageLine(*notice).c_str(), stderr);
    }
}

int WindowCanvas::startDisplay() {
    std::vector<Rect> monitors;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        SDL_GetDisplayBounds(i, &bounds);
        monitors.push_back(Rect{bounds.x, bounds.y, bounds.w, bounds.h});
    }
    // Asked only when there is a choice: on X11 SDL keeps the pointer's place from its first
    // asking until the pointer moves by a device, which the warp back after full screen reads.
    if (monitors.size() < 2) {
        return 0;
    }
    Point pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    return static_cast<int>(monitorForStart(monitors, pointer));
}

Rect WindowCanvas::usableArea(int display) const {
    SDL_Rect usable{0, 0, assumedDesktop.width, assumedDesktop.height};
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        SDL_GetDisplayBounds(display, &usable);
    }
    return Rect{usable.x, usable.y, usable.w, usable.h};
}

// A window with room to spare for any frame needs no waiting for the window manager's.
bool WindowCanvas::frameMayMatter(const Rect& usable) const {
    const Decorations generous{16, 16, 96, 16};
    return fitWindow(scale_, usable.width, usable.height, generous, density_) !=
           fitWindow(scale_, usable.width, usable.height, Decorations{}, density_);
}

// The window manager's frame, once it has framed the window (none known after a while). The
// events that come meanwhile go back into the queue in their order, for the presenter.
Decorations WindowCanvas::frameOnceKnown(const Rect& usable) {
    if (!frameMayMatter(usable)) {
        return Decorations{};
    }
    Decorations frame;
    auto known = [&] {
        return SDL_GetWindowBordersSize(window_.get(), &frame.top, &frame.left, &frame.bottom,
                                        &frame.right) == 0 &&
               frame.top + frame.left + frame.bottom + frame.right != 0;
    };
    std::vector<SDL_Event> meanwhile;
    SDL_Event event;
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    SDL_PumpEvents();
    while (!known()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            frame = Decorations{};
            break;
        }
        // Sleeps until the window system says something: the frame comes as a property, not
        // an event, so the frame is looked at again every 20 ms.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long>(left.count(), 20))) != 0) {
            meanwhile.push_back(event);
        }
    }
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        meanwhile.push_back(event);
    }
    for (SDL_Event& kept : meanwhile) {
        SDL_PushEvent(&kept);
    }
    return frame;
}

void WindowCanvas::placeAt(const Rect& inside) {
    SDL_SetWindowSize(window_.get(), inside.width, inside.height);
    SDL_SetWindowPosition(window_.get(), inside.x, inside.y);
    windowChanged_ = true;
}

// Sizes and centres the window so that, decorations included, it lies within the desktop's
// usable area. The decorations are known once the window manager has framed the window, unless
// it told them before.
void WindowCanvas::fitToDesktop(int display, const Rect& placed,
                                const std::optional<Decorations>& toldFrame) {
    const Rect usable = usableArea(display);
    const Decorations frame = toldFrame ? *toldFrame : frameOnceKnown(usable);
    tellOfSmallerWindow(fitWindow(scale_, usable.width, usable.height, frame, density_), usable,
                        frame);
    // SDL waits up to 100 ms for the window manager to carry out a move; asked to stay where
    // it is, the window never moves, and the first frame would wait the whole time.
    if (const Rect wanted = placeWindow(scale_, usable, frame, density_); !(wanted == placed)) {
        placeAt(wanted);
    }
}

void WindowCanvas::toggleFullScreen() {
    // The pointer keeps its place on the screen; SDL would keep its place in the window.
    int pointerX = 0;
    int pointerY = 0;
    SDL_GetGlobalMouseState(&pointerX, &pointerY);
    const bool pointerInWindow = SDL_GetMouseFocus() == window_.get();
    if (fullScreen()) {
        // The monitor full screen fills, asked while it fills it: once left, SDL tells the
        // monitor from the window's place as it last knew it, which may be before a move.
        const int display = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
        if (fullScreenByState_) {
            // SDL was never told of it: the window manager is asked as the window was.
            x11::leaveFullScreen(window_.get());
            fullScreenByState_ = false;
        } else {
            SDL_SetWindowFullscreen(window_.get(), 0);
        }
        if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_BORDERLESS) != 0) {
            // A start in full screen had no frame: the window it leaves for gets one.
            SDL_SetWindowBordered(window_.get(), SDL_TRUE);
            // Made resizable again: a window that was borderless keeps a fixed size otherwise
            // on some systems (Windows among them, where the style is set anew). Only then:
            // a window manager frames a fixed-size window for a moment without its resize
            // handle, and the frame read below would be that one.
            SDL_SetWindowResizable(window_.get(), SDL_FALSE);
            SDL_SetWindowResizable(window_.get(), SDL_TRUE);
        }
        // Where a start in a window goes, on the monitor full screen filled: a place read
        // back from the window system may still be the frame's, and would creep.
        const Rect usable = usableArea(display);
        placeAt(placeWindow(scale_, usable, frameOnceKnown(usable), density_));
    } else {
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    if (pointerInWindow) {
        SDL_WarpMouseGlobal(pointerX, pointerY);
    }
    windowChanged_ = true;
    setPointerByMode(false);
}

} // namespace zevra
