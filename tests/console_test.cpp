/*
 * Runs a real Console against scripted or recording presenters and checks what a typed line
 * returns, what it leaves on the screen and how long a busy wait asks to last. The line tests go
 * through one fixture, which builds a fresh console, places the cursor and returns the number
 * read, so each can then inspect the rows. The remaining tests drive the key queue, single-key
 * polling and pauses directly, with no prompt involved.
 */
#include "platform/console.hpp"
#include "platform/program_exit.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"

#include <gtest/gtest.h>
#include <variant>

namespace zevra {
namespace {

std::vector<Key> script(std::string_view text) {
    // A script that does not parse makes std::get throw, so a typing slip in a test stops it
    // instead of feeding it other keys.
    return std::get<std::vector<Key>>(parseKeyScript(text));
}

std::string rowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= textColumns; ++column) {
        text += screen.cellText(row, column);
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    // Leading spaces are kept.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class LineInputTest : public ::testing::Test {
protected:
    float typeAt(int row, int column, std::string_view keys) {
        presenter = std::make_unique<HeadlessPresenter>(script(keys));
        console = std::make_unique<Console>(*presenter);
        console->screen().moveCursor(row, column);
        return console->inputNumber("Number");
    }
    const Screen& screen() const { return console->screen(); }
    // Declared before the console, which is built on a reference to it, so that the console is
    // destroyed first.
    std::unique_ptr<HeadlessPresenter> presenter;
    std::unique_ptr<Console> console;
};

TEST_F(LineInputTest, EchoesTheLineAndMovesToTheNextRow) {
    EXPECT_EQ(typeAt(5, 3, "12\n"), 12);
    EXPECT_EQ(rowText(screen(), 5), "  Number? 12");
    EXPECT_EQ((screen().cursor()), (TextPosition{6, 1}));
}

TEST_F(LineInputTest, BackspaceNeverTakesThePrompt) {
    EXPECT_EQ(typeAt(5, 1, "1{Backspace}{Backspace}{Backspace}7\n"), 7);
    EXPECT_EQ(rowText(screen(), 5), "Number? 7");
}

TEST_F(LineInputTest, EscClearsTheTypedLine) {
    EXPECT_EQ(typeAt(5, 1, "123{Esc}4\n"), 4);
    EXPECT_EQ(rowText(screen(), 5), "Number? 4");
}

TEST_F(LineInputTest, KeysWithoutACharacterAreIgnored) {
    EXPECT_EQ(typeAt(5, 1, "1{Up}{F1}{Tab}{Del}2\n"), 12);
}

TEST_F(LineInputTest, KeepsAtMostTwoHundredAndFiftyFiveCharacters) {
    // The 254 zeros and the 1 make 255 characters; the 2 is dropped, so the value is 1 and not 12.
    EXPECT_EQ(typeAt(1, 1, std::string(254, '0') + "12\n"), 1);
}

TEST_F(LineInputTest, AnEmptyLineIsZero) {
    EXPECT_EQ(typeAt(5, 1, "\n"), 0);
}

TEST_F(LineInputTest, RedoFromStartOnItsOwnRowThenAsksAgain) {
    EXPECT_EQ(typeAt(5, 1, "abc\n5\n"), 5);
    EXPECT_EQ(rowText(screen(), 5), "Number? abc");
    EXPECT_EQ(rowText(screen(), 6), "Redo from start");
    EXPECT_EQ(rowText(screen(), 7), "Number? 5");
    EXPECT_EQ(presenter->waitsSeen(), 2) << "each prompt is a wait for input";
}

TEST_F(LineInputTest, OverflowComesFirst) {
    // 1e40 is beyond a float's range of about 3.4e38, so the line is refused with both messages
    // and the prompt returns three rows below the first.
    EXPECT_EQ(typeAt(5, 1, "1e40\n-2\n"), -2);
    EXPECT_EQ(rowText(screen(), 6), "Overflow");
    EXPECT_EQ(rowText(screen(), 7), "Redo from start");
    EXPECT_EQ(rowText(screen(), 8), "Number? -2");
}

TEST_F(LineInputTest, EchoWrapsAndScrollsAndBackspaceFollowsIt) {
    // "Number? " fills columns 70 to 77 of row 24: "123" reaches column 80, "45" wrap.
    EXPECT_EQ(typeAt(24, 70, "12345{Backspace}{Backspace}{Backspace}\n"), 12);
    EXPECT_EQ(screen().scrollCount(), 1);
    // The scroll carried the prompt from row 24 to 23. The backspaces take 5 and 4 from the new
    // row, then 3 from column 80 of the row above.
    EXPECT_EQ(rowText(screen(), 23), std::string(69, ' ') + "Number? 12");
    EXPECT_EQ(rowText(screen(), 24), "");
    EXPECT_EQ((screen().cursor()), (TextPosition{24, 1}));
}

TEST(KeyQueue, KeepsSixtyFourKeysInOrderAndDropsTheRest) {
    KeyQueue queue;
    for (int i = 0; i < 70; ++i) {
        // Pushes 0 to 63 succeed; 64 to 69 return false and leave the queued keys as they were.
        EXPECT_EQ(queue.push(Key::typed(static_cast<char>('0' + i % 10))), i < 64);
    }
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(queue.pop(), Key::typed(static_cast<char>('0' + i % 10)));
    }
    EXPECT_FALSE(queue.pop());
}

TEST(PollKey, GivesNothingACharacterOrTwoForAKeyWithoutOne) {
    HeadlessPresenter presenter(script("y{F1}{Enter}"));
    Console console(presenter);
    EXPECT_EQ(console.pollKey(), "");
    console.awaitKey();
    EXPECT_EQ(console.pollKey(), "y");
    console.awaitKey();
    // The braces make a two-character string, a zero and then 59; a plain literal would end at the
    // zero.
    EXPECT_EQ(console.pollKey(), (std::string{'\0', 59}));
    console.awaitKey();
    EXPECT_EQ(console.pollKey(), "\r");
    try {
        console.awaitKey();
        ADD_FAILURE() << "the script had no key left";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status(), exitStatus::inputEnded);
        EXPECT_STREQ(exit.what(), "input ended while waiting for a key");
    }
}

// Its pause returns at once, so the waits below are measured without being sat through.
class RecordingPresenter : public Presenter {
public:
    void waitForKey(const Screen&, KeyQueue&, KeyWait) override {}
    void pause(std::chrono::microseconds length, const Screen&, KeyQueue&) override {
        pauses.push_back(length);
    }
    void inputAwaited(const Screen&) override {}
    std::vector<std::chrono::microseconds> pauses;
};

TEST(BusyWait, LastsTheCountAtTheCountRate) {
    using std::chrono::microseconds;
    RecordingPresenter presenter;
    Console console(presenter);
    console.busyWait(500);
    console.busyWait(19000);
    Console slow(presenter, 1000);
    slow.busyWait(19000);
    // The default rate works out at 20,000 counts a second: 500 / 20,000 is 25 ms and 19,000 /
    // 20,000 is 950 ms. At 1,000 a second, 19,000 counts last 19 s.
    EXPECT_EQ(presenter.pauses,
              (std::vector<microseconds>{microseconds(25'000), microseconds(950'000),
                                         microseconds(19'000'000)}));
}

} // namespace
} // namespace zevra
