#pragma once
// The screen and the keyboard together: line input, the key poll and the counted pause.

#include "platform/keys.hpp"
#include "platform/listeners.hpp"
#include "platform/presenter.hpp"
#include "platform/screen.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zevra {

// busyWait counts this many steps a second unless told otherwise.
inline constexpr long defaultCountRate = 20000;

// How long counting from 1 to count lasts at countRate counts a second, to the microsecond
// below. In 64 bits: long is 32 bits on Windows and in the page, where 19000 counts of a
// million microseconds each would overflow it.
constexpr std::chrono::microseconds pauseLength(long count, long countRate) {
    return std::chrono::microseconds(std::int64_t{count} * 1'000'000 / countRate);
}

class Console {
public:
    static constexpr std::size_t longestLine = 255;

    explicit Console(Presenter& presenter, long countRate = defaultCountRate);
    // The screen tells this console of its captures: one of each, never copied.
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Prints the prompt and "? ", reads a line and gives its number; asks again ("Redo from
    // start") until the line is one.
    float inputNumber(std::string_view prompt);
    // At once: "" when no key waits, else the key's text (two characters, the first 0, for a
    // key without a character).
    std::string pollKey();
    // Blocks until a key waits, so that a key poll never has to spin.
    void awaitKey();
    // Tells the presenter that the game now waits for a key outside line input.
    void keyWaitBegins();
    // Adds a listener told of every key the game receives, in order.
    void onKeyReceived(std::function<void(Key)> listener) {
        keyListeners_.add(std::move(listener));
    }
    // Where a click or a tap types keys until the next offer (an empty list: nowhere). The
    // targets lie on a picture drawn when the text area had scrolled drawnAtScroll times; each
    // scroll since has moved the picture up a text row, and the targets move with it. A target
    // moved off the top types nothing.
    void offerClicks(std::span<const ClickTarget> targets, long drawnAtScroll);
    void offerClicks(std::span<const ClickTarget> targets) {
        offerClicks(targets, screen_.scrollCount());
    }
    // The holes a pad beside the picture chooses until the next offer, each with its keys (hole
    // n's at n - 1; an empty list: none).
    void offerHoles(std::span<const std::vector<Key>> keysOfHoles) {
        presenter_.offerHoles(keysOfHoles);
    }
    // A line beside the screen, never on it (an empty line: none).
    void showAside(std::string_view line) { presenter_.showAside(line); }
    // A pause as long as counting from 1 to count.
    void busyWait(long count);

private:
    std::string readLine();
    Key nextKey();
    // Offers the click targets where the picture they lie on is now.
    void followScrollWithClicks();

    Screen screen_;
    KeyQueue keys_;
    Presenter& presenter_;
    long countRate_;
    Listeners<Key> keyListeners_;
    std::span<const ClickTarget> clicks_;
    long clicksDrawnAt_ = 0;
    long clicksShownAt_ = 0;
    std::vector<ClickTarget> movedClicks_;
};

} // namespace zevra
