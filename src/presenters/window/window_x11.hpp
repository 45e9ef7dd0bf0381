#pragma once
// What the window asks of X11 itself, through the Xlib that SDL loaded. SDL's way into full
// screen asks the window manager once the window is shown and then looks every 10 ms for the
// change, or for 100 ms when the window manager had made it full screen already; a window
// whose own state says full screen as it maps is put there by the window manager at once.
// Elsewhere than on X11 these do nothing and say so.

#include "presenters/window/window_place.hpp"

#include <SDL.h>
#include <chrono>
#include <optional>
#include <string_view>

namespace zevra::x11 {

// The window, not yet shown, asks to map in full screen. False when it cannot ask (not X11).
bool mapInFullScreen(SDL_Window* window);

// The window manager's frame for the window, not yet shown, asked for (the EWMH's
// _NET_REQUEST_FRAME_EXTENTS) so that the window can be placed with it before it maps, and
// drawn once, at its final size. False when it cannot ask (not X11, or a window manager that
// does not offer it).
bool askForFrame(SDL_Window* window);
// The frame asked for, once the window manager has said it (waiting for up to `within`);
// none when it has not by then.
std::optional<Decorations> askedFrame(SDL_Window* window, std::chrono::milliseconds within);

// The window, not yet shown, placed with its inside there and its frame around it, waited for
// (up to `within`) and told to SDL. SDL's own way waits in steps of 10 ms for the window
// manager, which carries out the move of a window it does not manage yet as soon as it reads
// it. False when it cannot (not X11) or the window manager did not within that time.
bool placeBeforeMap(SDL_Window* window, const Rect& inside, const Decorations& frame,
                    std::chrono::milliseconds within);

// The window, not yet shown, asks to be mapped and goes on at once: the window manager frames
// and maps it while the first picture is drawn, and SDL_ShowWindow then finds it mapped, or
// waits for the rest. False when it cannot ask (not X11).
bool requestMap(SDL_Window* window);

// The desktop's scale for what programs draw: its Xft.dpi (the X resource that desktops set
// for their text and scale) over 96, from 1 to 4; 1 where it says none. Not on X11: the
// monitor's dots per inch as SDL reports them, over 96.
double desktopDensity(SDL_Window* window);
// That scale read from the X resources' text ("Xft.dpi:\t192" on a line of its own); none
// where they name no such number.
std::optional<double> densityFromResources(std::string_view resources);

// A window in full screen by its own state asks the window manager to leave it.
bool leaveFullScreen(SDL_Window* window);

// Input the X server does not see (a gamepad's, read from its device) is activity all the
// same: the screen saver's timeout starts again, as at a key. False when it cannot (not X11).
bool resetScreenSaver(SDL_Window* window);

// Before SDL starts: a wake-up SDL sends its window as the window closes may reach the X server
// after the window is gone; the error it brings back is forgiven, not an end with status 1.
void forgiveLateWakeups();
// That error, by the X protocol's codes: the window gone (BadWindow, 3) when an event was sent
// to it (SendEvent, request 25). Every other error ends the program as Xlib ends it.
constexpr bool isLateWakeup(int errorCode, int requestCode) {
    return errorCode == 3 && requestCode == 25;
}

// Xlib ends the program itself when the display's connection is lost, with a line of its own:
// `lost` is called instead, with the error number the loss left, and ends it.
void onDisplayLost(void (*lost)(int error));

} // namespace zevra::x11
