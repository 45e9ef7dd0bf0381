#include "platform/console.hpp"

#include "platform/font.hpp"
#include "platform/number_parser.hpp"

#include <vector>

namespace zevra {

namespace {

// The pauses' arithmetic, held in every build the console is compiled for: the page's and the
// Windows build, where long is 32 bits, as well as this machine's. (count, rate, microseconds)
struct PauseCase {
    long count;
    long rate;
    std::int64_t microseconds;
};
constexpr PauseCase pauseCases[] = {
    {19000, defaultCountRate, 950'000},        // after a refusal
    {500, defaultCountRate, 25'000},           // each step of the title
    {19000, 1, 19'000'000'000},                // the slowest count the command line allows
    {19000, 1'000'000'000, 19},                // the fastest
    {500, 3, 166'666'666},                     // cut to the microsecond below
    {2'147'483'647, 1, 2'147'483'647'000'000}, // the largest count a 32-bit long holds
};
constexpr bool pausesAsCounted() {
    for (const PauseCase& c : pauseCases) {
        if (pauseLength(c.count, c.rate).count() != c.microseconds) {
            return false;
        }
    }
    return true;
}
static_assert(pausesAsCounted(), "a pause's length is not its counts at the count rate");

} // namespace

Console::Console(Presenter& presenter, long countRate)
    : presenter_(presenter), countRate_(countRate > 0 ? countRate : defaultCountRate) {
    screen_.onFrame([this](const Screen& screen) { presenter_.holdFrame(screen); });
}

float Console::inputNumber(std::string_view prompt) {
    for (;;) {
        screen_.print(prompt);
        screen_.print("? ");
        presenter_.inputAwaited(screen_);
        const ParsedNumber parsed = parseNumber(readLine());
        if (parsed.outcome == ParsedNumber::Outcome::number) {
            return parsed.value;
        }
        // An overflow prints both lines: "Overflow" here, then "Redo from start" below, as for any
        // other refused line.
        if (parsed.outcome == ParsedNumber::Outcome::overflow) {
            screen_.printLine(lineInputMessages::overflow);
        }
        screen_.printLine(lineInputMessages::redoFromStart);
    }
}

std::string Console::readLine() {
    std::string line;
    // Where each typed character stands, so that Backspace and Esc can take it off again; kept
    // in step with the scroll of the text area.
    std::vector<TextPosition> echoed;
    long scrolls = screen_.scrollCount();
    // One step per scroll since the last call, so a line that wraps at the bottom keeps its
    // earlier positions right. Rows may drop below 1; eraseLast tests for that.
    auto followScroll = [&] {
        for (; scrolls < screen_.scrollCount(); ++scrolls) {
            for (TextPosition& at : echoed) {
                --at.row;
            }
        }
    };
    auto eraseLast = [&] {
        const TextPosition at = echoed.back();
        echoed.pop_back();
        line.pop_back();
        // A character that has scrolled off the top still leaves the line, but there is no cell
        // left to blank.
        if (at.row >= 1) {
            screen_.moveCursor(at.row, at.column);
            screen_.putChar(' ');
            screen_.moveCursor(at.row, at.column);
        }
    };
    for (;;) {
        const Key key = nextKey();
        if (key == keys::enter) {
            screen_.newLine();
            return line;
        }
        if (key == keys::backspace) {
            if (!line.empty()) {
                eraseLast();
            }
        } else if (key == keys::escape) {
            while (!line.empty()) {
                eraseLast();
            }
        } else if (isPrintable(key.character) && line.size() < longestLine) {
            line += key.character;
            // putChar gives the cell after any scroll its wrap caused; only the earlier
            // characters move with that scroll.
            const TextPosition at = screen_.putChar(key.character);
            followScroll();
            echoed.push_back(at);
        }
    }
}

void Console::offerClicks(std::span<const ClickTarget> targets, long drawnAtScroll) {
    // Only the span is kept, so the caller's targets must outlive the offer: they are read again
    // after each scroll.
    clicks_ = targets;
    clicksDrawnAt_ = drawnAtScroll;
    clicksShownAt_ = drawnAtScroll;
    if (screen_.scrollCount() == drawnAtScroll) {
        presenter_.offerClicks(targets);
    } else {
        followScrollWithClicks();
    }
}

void Console::followScrollWithClicks() {
    if (clicks_.empty() || screen_.scrollCount() == clicksShownAt_) {
        return;
    }
    clicksShownAt_ = screen_.scrollCount();
    // Measured from the scroll count at drawing, not at the last offer, because clicks_ keeps its
    // original positions. Drawn at scroll 3 and now at 5, a target at y = 2 * cellHeight + 5 moves
    // to 5, and one at y = cellHeight is left out.
    const int moved = static_cast<int>(clicksShownAt_ - clicksDrawnAt_) * cellHeight;
    movedClicks_.clear();
    for (const ClickTarget& target : clicks_) {
        if (target.topLeft.y - moved >= 0) {
            movedClicks_.push_back(target);
            movedClicks_.back().topLeft.y -= moved;
        }
    }
    presenter_.offerClicks(movedClicks_);
}

std::string Console::pollKey() {
    const auto key = keys_.pop();
    if (key) {
        keyListeners_(*key);
    }
    return key ? key->pollText() : std::string{};
}

void Console::awaitKey() {
    followScrollWithClicks();
    if (keys_.empty()) {
        presenter_.waitForKey(screen_, keys_, KeyWait::keyPoll);
    }
}

void Console::keyWaitBegins() {
    presenter_.inputAwaited(screen_);
}

void Console::busyWait(long count) {
    if (count > 0) {
        presenter_.pause(pauseLength(count, countRate_), screen_, keys_);
    }
}

Key Console::nextKey() {
    for (;;) {
        if (const auto key = keys_.pop()) {
            keyListeners_(*key);
            return *key;
        }
        followScrollWithClicks();
        presenter_.waitForKey(screen_, keys_, KeyWait::lineInput);
    }
}

} // namespace zevra
