// Clicks on the holes' discs and the replay question's letters, mapped by the presenters'
// shared hit test: where the game offers them, what they type, and where each target ends.
#include "core/game.hpp"
#include "graphics/board_picture.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/hit_test.hpp"
#include "presenters/key_script.hpp"
#include "presenters/presentation.hpp"
#include "support/scenario.hpp"
#include "support/target_watcher.hpp"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zevra {
namespace {

using testing::Outcome;
using testing::pegs;
using testing::play;
using testing::TargetWatcher;
using testing::winningGame;

// A player who clicks: each click names a hole (0: the screen's corner, on no target; 5^2:
// hole 5's disc two text rows up) or a letter of the replay question, at the centre of its place in
// a 1280 x 960 window; the clicks are mapped by the presenters' shared hit test.
class ClickingPresenter : public HeadlessPresenter {
public:
    ClickingPresenter(std::vector<Key> typedFirst, std::vector<std::string> clicks)
        : HeadlessPresenter(std::move(typedFirst)), clicks_(std::move(clicks)) {}

    void offerClicks(std::span<const ClickTarget> targets) override {
        targets_.assign(targets.begin(), targets.end());
    }
    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override {
        if (keysLeft() > 0 || next_ == clicks_.size()) {
            HeadlessPresenter::waitForKey(screen, keys, wait);
            return;
        }
        const std::string& click = clicks_[next_++];
        const Rect window{0, 0, 1280, 960};
        const Point at = click == "y" || click == "n" ? replyPoint(click) : holeCentre(click);
        // The centre of the screen pixel, in window pixels.
        const Point output{(2 * at.x + 1) * window.width / (2 * screenWidth),
                           (2 * at.y + 1) * window.height / (2 * screenHeight)};
        for (const Key key : keysForClick(targets_, output, window)) {
            keys.push(key);
        }
        if (keys.empty()) {
            ++missed_;
            HeadlessPresenter::waitForKey(screen, keys, wait);
        }
    }
    int missed() const { return missed_; }

private:
    // "N": hole N's disc at its place; "N^R": the disc as shown after R rows of scroll.
    static Point holeCentre(const std::string& hole) {
        if (hole == "0") {
            return {0, 0};
        }
        const std::size_t up = hole.find('^');
        const int rows = up == std::string::npos ? 0 : std::stoi(hole.substr(up + 1));
        const Point p = holePoint(std::stoi(hole.substr(0, up)));
        return {p.x + 20, p.y + 20 - rows * cellHeight};
    }
    static Point replyPoint(const std::string& letter) {
        // "Play again <Y> or <N>" from row 23, column 35: the letters at columns 47 and 54.
        const int column = letter == "y" ? 47 : 54;
        return {(column - 1) * cellWidth + 4, 22 * cellHeight + 7};
    }

    std::vector<std::string> clicks_;
    std::size_t next_ = 0;
    std::vector<ClickTarget> targets_;
    int missed_ = 0;
};

Outcome playByClicks(std::string_view typedFirst, std::vector<std::string> clicks,
                     int* missed = nullptr) {
    ClickingPresenter presenter(std::get<std::vector<Key>>(parseKeyScript(typedFirst)),
                                std::move(clicks));
    const Outcome outcome = testing::playWith(presenter);
    if (missed != nullptr) {
        *missed = presenter.missed();
    }
    return outcome;
}

TEST(Clicks, AWholeGameWonByClicksShowsWhatTypingShows) {
    std::vector<std::string> clicks;
    for (int hole :
         {4, 1, 9, 2, 11, 4, 12, 5, 2, 7, 3, 8, 10, 3, 1, 6, 7, 9, 14, 12, 6, 13, 12, 14, 15, 13}) {
        clicks.push_back(std::to_string(hole));
    }
    const Outcome clicked = playByClicks("1\n", clicks);
    const Outcome typed = play(winningGame);
    EXPECT_EQ(clicked.step, Step::endGame);
    EXPECT_EQ(clicked.screen.pixels(), typed.screen.pixels());
    for (int row = 1; row <= textRows; ++row) {
        EXPECT_EQ(clicked.row(row), typed.row(row)) << row;
    }
    // The replay question: <N> ends the run.
    clicks.push_back("n");
    EXPECT_EQ(playByClicks("1\n", clicks).status, exitStatus::success);
}

TEST(Clicks, TypeOnlyWhereAndWhenTheGameOffersThem) {
    // A half-typed source is replaced by the clicked hole.
    const Outcome replaced = playByClicks("5\n13", {"12", "5"});
    EXPECT_EQ(pegs(replaced.board), "xxxxxxx.xxx.xxx") << "12 over 8 into 5";
    int missed = 0;
    // At the blank-hole prompt a click types nothing; off the discs neither.
    playByClicks("", {"5"}, &missed);
    EXPECT_EQ(missed, 1);
    playByClicks("5\n", {"0"}, &missed);
    EXPECT_EQ(missed, 1);
    // At the replay question <Y> starts a new game.
    EXPECT_EQ(playByClicks("5\n0\n", {"y"}).step, Step::newGame);
}

// A player who clicks hole 12's disc while the game pauses on a message.
class ClickingInPauses : public TargetWatcher {
public:
    using TargetWatcher::TargetWatcher;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        click(keys);
        HeadlessPresenter::pause(length, screen, keys);
    }

private:
    void click(KeyQueue& keys) {
        const Point p = holeDiscTopLeft(12);
        for (const ClickTarget& target : offered) {
            if (target.contains({p.x + 20, p.y + 15})) {
                for (const Key key : target.keys) {
                    keys.push(key);
                }
            }
        }
    }
};

TEST(Clicks, AClickDuringAPauseIsTypedAhead) {
    // "No where to jump!" pauses; the click on 12 during it is the next source.
    ClickingInPauses presenter("5\n1\n");
    const Outcome outcome = testing::playWith(presenter);
    EXPECT_EQ(outcome.step, Step::askDestinationHole);
    EXPECT_TRUE(outcome.showsAt(20, 1, "enter number of block to move from. 0 to quit? 12"))
        << outcome.row(20);
}

TEST(Clicks, FollowTheBoardWhenTheTextAreaScrollsItUp) {
    // Two lines that are no number at the destination prompt scroll the board up two rows.
    const std::string scrolled = "1\n4\nabc\nxyz\n";
    ASSERT_EQ(play(scrolled).screen.scrollCount(), 2);
    // Hole 1's disc as shown names hole 1: the jump 4 over 2 into 1.
    EXPECT_EQ(pegs(playByClicks(scrolled, {"1^2"}).board), "x.x.xxxxxxxxxxx");
    // Where hole 1 was drawn, nothing is shown now, and a click there types nothing.
    int missed = 0;
    EXPECT_EQ(pegs(playByClicks(scrolled, {"1"}, &missed).board), ".xxxxxxxxxxxxxx");
    EXPECT_EQ(missed, 1);
    // One more line: hole 1's disc, 56 pixels up, has lost its top row off the screen.
    const std::string further = scrolled + "abc\n";
    ASSERT_EQ(play(further).screen.scrollCount(), 4);
    EXPECT_EQ(pegs(playByClicks(further, {"1^4"}, &missed).board), ".xxxxxxxxxxxxxx");
    EXPECT_EQ(missed, 1);
    // A destination that is no hole redraws the holes at their places: the targets are there.
    EXPECT_EQ(pegs(playByClicks(scrolled + "0\n", {"4", "1"}).board), "x.x.xxxxxxxxxxx");
}

TEST(Clicks, TheReplyTargetsGoOnceTheQuestionIsAnswered) {
    int missed = 0;
    // Y answers; a second click on <Y>, at the new game's blank-hole prompt, types nothing.
    const Outcome again = playByClicks("5\n0\n", {"y", "y"}, &missed);
    EXPECT_EQ(again.step, Step::newGame);
    EXPECT_EQ(missed, 1);
}

// A player on a pad of holes beside the picture: each choice is a hole, typed with the keys the
// game offers for it at that prompt.
class ChoosingPresenter : public TargetWatcher {
public:
    ChoosingPresenter(std::string_view typedFirst, std::vector<int> choices)
        : TargetWatcher(typedFirst), choices_(std::move(choices)) {}
    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override {
        if (keysLeft() == 0 && next_ < choices_.size() && !holes.empty()) {
            for (const Key key : holes[static_cast<std::size_t>(choices_[next_++] - 1)]) {
                keys.push(key);
            }
            return;
        }
        HeadlessPresenter::waitForKey(screen, keys, wait);
    }

private:
    std::vector<int> choices_;
    std::size_t next_ = 0;
};

TEST(Clicks, APadChoosesAHoleAtEveryPromptThatAsksForOne) {
    TargetWatcher watcher("5\n0\n");
    testing::playWith(watcher);
    ASSERT_EQ(watcher.seen.size(), 3U) << "blank hole, source, replay";
    EXPECT_EQ(watcher.seen[0].holes.size(), static_cast<std::size_t>(holeCount)) << "blank hole";
    EXPECT_TRUE(watcher.seen[2].holes.empty()) << "none at the replay question";
    // Each hole is typed as a click on its disc types it.
    const TargetWatcher::Wait& source = watcher.seen[1];
    ASSERT_EQ(source.holes.size(), source.targets.size());
    for (std::size_t hole = 0; hole < source.holes.size(); ++hole) {
        EXPECT_EQ(source.holes[hole], source.targets[hole].keys) << hole + 1;
    }
    // Chosen at the blank hole, over a half-typed source and at the destination: the game
    // shows what typing the same numbers shows.
    ChoosingPresenter chooser("", {5, 12, 5});
    const Outcome chosen = testing::playWith(chooser);
    const Outcome typed = play("5\n12\n5\n");
    EXPECT_EQ(pegs(chosen.board), "xxxxxxx.xxx.xxx") << "12 over 8 into 5";
    EXPECT_EQ(chosen.screen.pixels(), typed.screen.pixels());
    ChoosingPresenter replacing("5\n13", {12, 5});
    EXPECT_EQ(pegs(testing::playWith(replacing).board), "xxxxxxx.xxx.xxx");
}

TEST(Clicks, EachTargetEndsWhereItsPictureEnds) {
    TargetWatcher watcher("5\n0\n");
    testing::playWith(watcher);
    ASSERT_EQ(watcher.seen.size(), 3U) << "blank hole, source, replay";
    EXPECT_TRUE(watcher.seen[0].targets.empty()) << "none at the blank-hole prompt";
    const TargetWatcher::Wait& source = watcher.seen[1];
    ASSERT_EQ(source.targets.size(), static_cast<std::size_t>(holeCount));
    for (int hole = 1; hole <= holeCount; ++hole) {
        const ClickTarget& target = source.targets[static_cast<std::size_t>(hole - 1)];
        EXPECT_EQ(target.keys.size(), hole < 10 ? 3U : 4U);
        // The disc as drawn: its outermost blue pixels across its middle row and down its
        // middle column are inside; the pixels just beyond them are not.
        const Point centre{target.topLeft.x + target.width / 2,
                           target.topLeft.y + target.height / 2};
        auto disc = [&](Point p) { return source.screen.pixel(p.x, p.y) == 1; };
        int left = centre.x - 22; // within the gap to the next disc
        while (!disc({left, centre.y})) {
            ++left;
        }
        int right = centre.x + 22;
        while (!disc({right, centre.y})) {
            --right;
        }
        int top = centre.y - 25;
        while (!disc({centre.x, top})) {
            ++top;
        }
        int bottom = centre.y + 25;
        while (!disc({centre.x, bottom})) {
            --bottom;
        }
        const std::pair<Point, bool> edges[] = {
            {{left, centre.y}, true},   {{left - 1, centre.y}, false},
            {{right, centre.y}, true},  {{right + 1, centre.y}, false},
            {{centre.x, top}, true},    {{centre.x, top - 1}, false},
            {{centre.x, bottom}, true}, {{centre.x, bottom + 1}, false},
        };
        for (const auto& [point, inside] : edges) {
            EXPECT_EQ(target.contains(point), inside)
                << "hole " << hole << " at " << point.x << ", " << point.y;
        }
    }
    // The replay question: each target is the three cells of its "<Y>" or "<N>".
    const TargetWatcher::Wait& replay = watcher.seen[2];
    ASSERT_EQ(replay.targets.size(), 2U);
    for (std::size_t i = 0; i < 2; ++i) {
        const ClickTarget& target = replay.targets[i];
        const int row = target.topLeft.y / cellHeight + 1;
        const int column = target.topLeft.x / cellWidth + 1;
        std::string cells;
        for (int c = column; c < column + 3; ++c) {
            cells += replay.screen.cellText(row, c);
        }
        EXPECT_EQ(cells, i == 0 ? "<Y>" : "<N>");
        const int x = target.topLeft.x;
        const int y = target.topLeft.y;
        EXPECT_TRUE(target.contains({x, y}));
        EXPECT_FALSE(target.contains({x - 1, y}));
        EXPECT_TRUE(target.contains({x + 3 * cellWidth - 1, y + cellHeight - 1}));
        EXPECT_FALSE(target.contains({x + 3 * cellWidth, y}));
        EXPECT_FALSE(target.contains({x, y + cellHeight}));
        EXPECT_EQ(target.keys, (std::vector<Key>{Key::typed(i == 0 ? 'y' : 'n')}));
    }
}

TEST(Clicks, TheHitTestIsTheDiscAndTheLetterbox) {
    const ClickTarget disc{{100, 100}, 41, 31, true, {keys::enter}};
    EXPECT_TRUE(disc.contains({120, 115}));
    EXPECT_TRUE(disc.contains({100, 115})) << "the left end of the middle row";
    EXPECT_TRUE(disc.contains({140, 115}));
    EXPECT_FALSE(disc.contains({100, 100})) << "a corner of the box is outside the disc";
    EXPECT_FALSE(disc.contains({141, 115}));
    // A window with bars at the sides: 1600 x 900 shows the picture 1200 x 900 at x 200.
    const Rect target{200, 0, 1200, 900};
    EXPECT_FALSE(screenPointAt({199, 450}, target));
    EXPECT_EQ(screenPointAt({200, 0}, target), (Point{0, 0}));
    EXPECT_EQ(screenPointAt({1399, 899}, target), (Point{639, 349}));
    EXPECT_FALSE(screenPointAt({1400, 450}, target));
}

} // namespace
} // namespace zevra
