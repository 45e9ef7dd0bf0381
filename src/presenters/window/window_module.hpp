#pragma once
// The window presenter lives in a module of its own, loaded only when a window is wanted: SDL
// and the fifty libraries it is linked against stay out of a headless run.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zevra {

// A key script played back in the window: one key every so many milliseconds, unless told.
inline constexpr int defaultKeyDelayMs = 150;

struct WindowSettings {
    bool fullScreen = true;
    // The window's size in multiples of 640 x 480; none: the largest 4:3 size up to 1280 x 960.
    std::optional<int> scale;
    // Where F12 puts screenshots; empty: the desktop's pictures folder.
    std::string screenshotDirectory;
    // A key script to play back, one key every keyDelayMs while the game waits; the keyboard
    // takes over when it ends, or at the first key typed or click made.
    std::vector<Key> playback;
    // The script's file, as the notice at the playback's start names it.
    std::string playbackName;
    int keyDelayMs = defaultKeyDelayMs;
};

// What the module exports: makes the presenter, or ends the program (status 2) when no display
// can be opened.
using MakeWindowPresenter = Presenter* (*)(const WindowSettings* settings);
inline constexpr const char* windowModuleEntry = "zevraMakeWindowPresenter";

// The program and its module are one build: the settings cross as C++ objects and the module
// takes the screen layer from the program. The module's file carries a stamp that says which
// build it is (presenters/window/window_module_stamp.hpp); the program reads it before it loads the
// module, and refuses a module whose stamp is not its own, or whose file is not whole.

// Loads the module from beside the program (a build tree) or from its install folder. Ends the
// program with status 2 when it cannot.
std::unique_ptr<Presenter> loadWindowPresenter(const WindowSettings& settings);

} // namespace zevra
