#pragma once
// A run of the game: the steps from the title to the last answer, each naming the step that
// follows, and the one loop that runs them.

#include "platform/console.hpp"
#include "platform/listeners.hpp"
#include "platform/sprite_store.hpp"
#include "rules/board.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace zevra {

// The parts of a run, by what the player is asked: the title plays (nothing yet), the hole to
// leave blank, a turn's source, its destination, the replay question, and the end. A step that
// asks nothing belongs to the part it hands over to.
#define ZEVRA_PHASES(PHASE)                                                                        \
    PHASE(starting) PHASE(blankHole) PHASE(source) PHASE(destination) PHASE(replay) PHASE(ended)

// Every step of a run that runs something, in order, each with its part of the run: the one
// list from which the Step enum, the steps' names, Game's step table and the page's steps are
// made. A step added here is a member function of Game of the same name; endProgram, the last
// step, runs nothing and ends the run.
#define ZEVRA_STEPS(STEP)                                                                          \
    STEP(startUp, starting)                                                                        \
    STEP(newGame, blankHole)                                                                       \
    STEP(askSourceHole, source)                                                                    \
    STEP(checkSource, source)                                                                      \
    STEP(askDestinationHole, destination)                                                          \
    STEP(showMoveMessage, source)                                                                  \
    STEP(redrawBoard, source)                                                                      \
    STEP(countPegs, source)                                                                        \
    STEP(endGame, replay)

// clang-format off
enum class Phase {
#define ZEVRA_PHASE_ENUMERATOR(name) name,
    ZEVRA_PHASES(ZEVRA_PHASE_ENUMERATOR)
#undef ZEVRA_PHASE_ENUMERATOR
};

enum class Step {
#define ZEVRA_STEP_ENUMERATOR(name, phase) name,
    ZEVRA_STEPS(ZEVRA_STEP_ENUMERATOR)
#undef ZEVRA_STEP_ENUMERATOR
    endProgram,
};
// clang-format on

inline constexpr std::size_t phaseCount = static_cast<std::size_t>(Phase::ended) + 1;
inline constexpr std::size_t stepCount = static_cast<std::size_t>(Step::endProgram) + 1;

std::string_view stepName(Step step);
std::string_view phaseName(Phase phase);
Phase phaseOf(Step step);

namespace messages {
inline constexpr std::string_view blankHolePrompt = "Enter number of circle to leave blank";
inline constexpr std::string_view sourcePrompt = "enter number of block to move from. 0 to quit";
inline constexpr std::string_view destinationPrompt = "Enter # to move to";
inline constexpr std::string_view noWhereToJump = "No where to jump!";
inline constexpr std::string_view noPegToJump = "No peg to jump!!!";
inline constexpr std::string_view playAgain = "Play again <Y> or <N>";
} // namespace messages

// The pause after a move message ("No where to jump!"), in counts of the console's pause.
inline constexpr long messagePause = 19000;

// A box on the screen, in pixels.
struct ScreenBox {
    Point topLeft;
    int width = 0;
    int height = 0;
};

class Game {
public:
    explicit Game(Console& console);

    // Runs every step from startUp until the player declines another game.
    void play();
    // Runs one step and gives the one that follows.
    Step runStep(Step step);
    // Adds a listener told of every step of play() before it runs, with the board as it
    // stands.
    void onStep(std::function<void(Step, const Board&)> listener) {
        stepListeners_.add(std::move(listener));
    }

    // The step running now: while a step waits for input, the one that waits.
    Step currentStep() const { return step_; }
    const Board& board() const { return board_; }
    int pegCount() const { return pegCount_; }
    // The number typed at the last source prompt.
    float sourceHole() const { return sourceHole_; }
    // The message or the rating standing beside the turn's prompts now (empty: none).
    std::string_view message() const { return message_; }
    // Where the replay question stands on the screen while it is there (from its asking to the
    // next game's clear screen, the end of the run included); none otherwise.
    std::optional<ScreenBox> replayQuestion() const;
    // The jump the last destination made, from then until the next destination is asked or
    // the next game starts; none when it made none.
    std::optional<JumpRule> jumpMade() const { return jumpMade_; }

private:
#define ZEVRA_STEP_FUNCTION(name, phase) Step name();
    ZEVRA_STEPS(ZEVRA_STEP_FUNCTION)
#undef ZEVRA_STEP_FUNCTION

    Step showMessage(std::string_view message);

    Step step_ = Step::startUp;
    Console& console_;
    Screen& screen_;
    Board board_{};
    SpriteStore titleStore_;
    SpriteStore boardStore_;
    float blankHole_ = 0;
    float sourceHole_ = 0;
    float destinationHole_ = 0;
    int pegCount_ = 0;
    // How far the text area had scrolled when the holes were last stamped at their places:
    // the scroll moves them up with the picture, and the click targets with them.
    long holesDrawnAt_ = 0;
    std::string_view moveMessage_;
    std::string_view message_;
    bool replayQuestionShown_ = false;
    std::optional<JumpRule> jumpMade_;
    Listeners<Step, const Board&> stepListeners_;
};

} // namespace zevra
