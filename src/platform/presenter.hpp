#pragma once
// Where the screen is shown and where keys come from: a window, or a headless run.

#include "platform/keys.hpp"
#include "platform/screen.hpp"

#include <chrono>
#include <span>
#include <string_view>
#include <vector>

namespace zevra {

// A place on the screen that types keys when the player clicks or taps it: a box of screen
// pixels, or the ellipse that fills the box.
struct ClickTarget {
    Point topLeft;
    int width = 0;
    int height = 0;
    bool round = false;
    std::vector<Key> keys;

    bool contains(Point p) const;
};

// What the game waits for: a line typed at a prompt shows the typing cursor, a key poll not.
enum class KeyWait { lineInput, keyPoll };

class Presenter {
public:
    virtual ~Presenter() = default;

    // Blocks until at least one key waits in the queue, showing the screen meanwhile. Ends the
    // program (ProgramExit) when no key can come any more.
    virtual void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) = 0;
    // A counted pause; keys typed during it are kept in the queue.
    virtual void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) = 0;
    // The game begins to wait for typed input: a prompt has been printed, or the replay
    // question begins to poll.
    virtual void inputAwaited(const Screen& screen) = 0;
    // The screen as it is now is a picture the player saw as one (an image just captured, the
    // blank between two passes of the image build, a redraw's moment without pegs): a presenter
    // of a real display shows it for a frame.
    virtual void holdFrame(const Screen& screen) { static_cast<void>(screen); }
    // Where a click types keys from now on (none: clicks type nothing). A presenter without a
    // pointer ignores it.
    virtual void offerClicks(std::span<const ClickTarget> targets) { static_cast<void>(targets); }
    // The holes the game asks for from now on, each with the keys that choose it (hole n's at
    // n - 1; none: it asks for no hole), for a presenter with a pad of holes beside the picture.
    // Unlike the click targets they lie on no picture: the blank-hole prompt takes them too.
    virtual void offerHoles(std::span<const std::vector<Key>> keysOfHoles) {
        static_cast<void>(keysOfHoles);
    }
    // A line of text shown beside the screen, never on it (a window's title bar, a page's strip);
    // an empty line takes it away. A presenter with no such place ignores it.
    virtual void showAside(std::string_view line) { static_cast<void>(line); }
};

} // namespace zevra
