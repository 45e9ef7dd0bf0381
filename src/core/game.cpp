#include "core/game.hpp"

#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"
#include "graphics/title.hpp"
#include "rules/rating.hpp"

#include <array>
#include <cmath>
#include <string>

namespace zevra {

namespace {

// The screen's layout for the turns.
constexpr int blankHoleRow = 12;
constexpr int blankHoleColumn = 5;
constexpr int sourceRow = 20;
constexpr int destinationRow = 22;
constexpr int messageColumn = 30;
constexpr int ratingRow = 22;
constexpr int ratingColumn = 30;
constexpr int replayRow = 23;
constexpr int replayColumn = 35;
constexpr CursorShape turnCursor{6, 2};

constexpr int promptColour = 7;
constexpr int endColour = 14;

// A hole chosen by a click or a pad types its number as a fresh line: Esc, the digits, Enter.
const std::vector<std::vector<Key>>& holeKeys() {
    static const std::vector<std::vector<Key>> keysOfHoles = [] {
        std::vector<std::vector<Key>> made;
        for (int hole = 1; hole <= holeCount; ++hole) {
            std::vector<Key> keys{keys::escape};
            for (const char digit : std::to_string(hole)) {
                keys.push_back(Key::typed(digit));
            }
            keys.push_back(keys::enter);
            made.push_back(std::move(keys));
        }
        return made;
    }();
    return keysOfHoles;
}

std::vector<ClickTarget> makeHoleClickTargets() {
    std::vector<ClickTarget> targets;
    for (int hole = 1; hole <= holeCount; ++hole) {
        targets.push_back(ClickTarget{holeDiscTopLeft(hole), holeDiscWidth, holeDiscHeight, true,
                                      holeKeys()[static_cast<std::size_t>(hole - 1)]});
    }
    return targets;
}

// Where the replay question is printed; its <Y> and <N> are clicked there.
constexpr ScreenBox replayQuestionBox{
    {(replayColumn - 1) * cellWidth, (replayRow - 1) * cellHeight},
    static_cast<int>(messages::playAgain.size()) * cellWidth,
    cellHeight};

// A click on the <Y> or the <N> of the replay question types that key.
std::vector<ClickTarget> makeReplyClickTargets() {
    std::vector<ClickTarget> targets;
    for (const char answer : {'Y', 'N'}) {
        const std::size_t at = messages::playAgain.find(std::string{'<', answer, '>'});
        targets.push_back(
            ClickTarget{{replayQuestionBox.topLeft.x + static_cast<int>(at) * cellWidth,
                         replayQuestionBox.topLeft.y},
                        3 * cellWidth,
                        replayQuestionBox.height,
                        false,
                        {Key::typed(static_cast<char>(answer - 'A' + 'a'))}});
    }
    return targets;
}

// The places are fixed: made once for the run.
const std::vector<ClickTarget>& holeClickTargets() {
    static const std::vector<ClickTarget> targets = makeHoleClickTargets();
    return targets;
}
const std::vector<ClickTarget>& replyClickTargets() {
    static const std::vector<ClickTarget> targets = makeReplyClickTargets();
    return targets;
}

std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

std::string upperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

struct StepEntry {
    std::string_view name;
    Phase phase;
};

constexpr auto stepEntries = std::to_array<StepEntry>({
// clang-format off
#define ZEVRA_STEP_ENTRY(name, phase) {#name, Phase::phase},
    ZEVRA_STEPS(ZEVRA_STEP_ENTRY)
#undef ZEVRA_STEP_ENTRY
    {"endProgram", Phase::ended},
    // clang-format on
});
static_assert(stepEntries.size() == stepCount);

constexpr auto phaseNames = std::to_array<std::string_view>({
#define ZEVRA_PHASE_NAME(name) #name,
    ZEVRA_PHASES(ZEVRA_PHASE_NAME)
#undef ZEVRA_PHASE_NAME
});
static_assert(phaseNames.size() == phaseCount);

} // namespace

std::string_view stepName(Step step) {
    return stepEntries[static_cast<std::size_t>(step)].name;
}

std::string_view phaseName(Phase phase) {
    return phaseNames[static_cast<std::size_t>(phase)];
}

Phase phaseOf(Step step) {
    return stepEntries[static_cast<std::size_t>(step)].phase;
}

std::optional<ScreenBox> Game::replayQuestion() const {
    if (!replayQuestionShown_) {
        return std::nullopt;
    }
    return replayQuestionBox;
}

Game::Game(Console& console)
    : console_(console), screen_(console.screen()), titleStore_(titleStoreElements),
      boardStore_(boardStoreElements) {}

void Game::play() {
    step_ = Step::startUp;
    while (step_ != Step::endProgram) {
        stepListeners_(step_, board_);
        step_ = runStep(step_);
    }
}

Step Game::runStep(Step step) {
    using StepFunction = Step (Game::*)();
    static constexpr auto steps = std::to_array<StepFunction>({
#define ZEVRA_STEP_FUNCTION(name, phase) &Game::name,
        ZEVRA_STEPS(ZEVRA_STEP_FUNCTION)
#undef ZEVRA_STEP_FUNCTION
    });
    static_assert(steps.size() == static_cast<std::size_t>(Step::endProgram));
    if (step == Step::endProgram) {
        return step;
    }
    return (this->*steps[static_cast<std::size_t>(step)])();
}

Step Game::startUp() {
    playTitle(console_, titleStore_);
    buildHoleAndPegImages(screen_, boardStore_);
    return Step::newGame;
}

Step Game::newGame() {
    message_ = {};
    jumpMade_.reset();
    resetBoard(board_);
    screen_.clearScreen();
    replayQuestionShown_ = false;
    screen_.setColours(promptColour, 0);
    // From the blank hole to the last jump every prompt takes a hole: a pad chooses one as its
    // number typed on a fresh line would. Only the end of the game takes them away.
    console_.offerHoles(holeKeys());
    for (;;) {
        screen_.moveCursor(blankHoleRow, blankHoleColumn);
        blankHole_ = console_.inputNumber(messages::blankHolePrompt);
        // Halves go to the even neighbour: 2.5 empties hole 2, 3.5 hole 4.
        const float cell = std::nearbyint(blankHole_);
        if (cell >= 0 && cell <= static_cast<float>(holeCount)) {
            // 0 names no hole: all fifteen keep their pegs.
            board_[static_cast<std::size_t>(cell)] = empty;
            break;
        }
        // No such cell: ask again, on a screen as clear as at the first asking, rather than
        // reach outside the board.
        screen_.clearScreen();
    }
    screen_.clearScreen();
    drawBoard(screen_, boardStore_, titleStore_, board_);
    holesDrawnAt_ = screen_.scrollCount();
    return Step::askSourceHole;
}

Step Game::askSourceHole() {
    screen_.moveCursor(sourceRow, 1);
    screen_.printLine(blanks(50));
    screen_.moveCursor(destinationRow, 1);
    screen_.printLine(blanks(29));
    screen_.moveCursor(sourceRow, 1, turnCursor);
    // The discs stay clickable through the turn, its redraws and pauses included: a click there
    // is typed ahead, as a key would be. Only the end of the game takes them away.
    console_.offerClicks(holeClickTargets(), holesDrawnAt_);
    sourceHole_ = console_.inputNumber(messages::sourcePrompt);
    // Columns 30 to 49 go too: a message stays in view until the next source is entered.
    screen_.moveCursor(destinationRow, 1);
    screen_.printLine(blanks(49));
    message_ = {};
    if (sourceHole_ == 0) {
        // Rate the board on the screen, also when no turn of this game has counted it yet.
        pegCount_ = countPegsOn(board_);
        return Step::endGame;
    }
    return Step::checkSource;
}

Step Game::checkSource() {
    if (const auto source = holeNamed(sourceHole_)) {
        // Only the landing holes are looked at: an empty source passes when one is empty.
        for (int landing : landingHoles(*source)) {
            if (board_[static_cast<std::size_t>(landing)] == empty) {
                return Step::askDestinationHole;
            }
        }
        return showMessage(messages::noWhereToJump);
    }
    if (sourceHole_ > static_cast<float>(holeCount)) {
        return Step::askSourceHole;
    }
    // Negative or not whole: no destination will ever match, so only one outside 1 to 15
    // brings the turn back.
    return Step::askDestinationHole;
}

Step Game::askDestinationHole() {
    screen_.moveCursor(destinationRow, 1);
    console_.offerClicks(holeClickTargets(), holesDrawnAt_);
    jumpMade_.reset();
    destinationHole_ = console_.inputNumber(messages::destinationPrompt);
    const auto destination = holeNamed(destinationHole_);
    if (!destination) {
        return Step::redrawBoard;
    }
    if (board_[static_cast<std::size_t>(*destination)] == peg) {
        return Step::askDestinationHole;
    }
    const auto rule = findJump(sourceHole_, destinationHole_);
    if (!rule) {
        return Step::askDestinationHole;
    }
    // No peg to jump over, or none to jump with: a jump from an empty hole would make a peg
    // from nothing.
    if (board_[static_cast<std::size_t>(rule->over)] == empty ||
        board_[static_cast<std::size_t>(rule->from)] == empty) {
        return showMessage(messages::noPegToJump);
    }
    applyJump(board_, *rule);
    jumpMade_ = *rule;
    return Step::redrawBoard;
}

Step Game::showMessage(std::string_view message) {
    moveMessage_ = message;
    return Step::showMoveMessage;
}

Step Game::showMoveMessage() {
    screen_.moveCursor(destinationRow, messageColumn);
    screen_.printLine(moveMessage_);
    message_ = moveMessage_;
    console_.busyWait(messagePause);
    return Step::askSourceHole;
}

Step Game::redrawBoard() {
    zevra::redrawBoard(screen_, boardStore_, board_);
    holesDrawnAt_ = screen_.scrollCount();
    return Step::countPegs;
}

Step Game::countPegs() {
    pegCount_ = countPegsOn(board_);
    return pegCount_ == 1 ? Step::endGame : Step::askSourceHole;
}

Step Game::endGame() {
    screen_.setColours(endColour, 0);
    if (const auto rating = ratingMessage(pegCount_)) {
        screen_.moveCursor(ratingRow, ratingColumn);
        screen_.printLine(*rating);
        message_ = *rating;
    }
    screen_.moveCursor(replayRow, replayColumn);
    screen_.printLine(messages::playAgain);
    replayQuestionShown_ = true;
    // Every key but Y and N, in either case, is read and ignored.
    console_.offerClicks(replyClickTargets());
    console_.offerHoles({});
    console_.keyWaitBegins();
    std::string replyKey;
    do {
        console_.awaitKey();
        replyKey = upperCase(console_.pollKey());
    } while (replyKey != "Y" && replyKey != "N");
    console_.offerClicks({});
    return replyKey == "Y" ? Step::newGame : Step::endProgram;
}

} // namespace zevra
