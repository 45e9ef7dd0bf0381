// Plays a whole game in the real window with SDL's virtual gamepad alone, for the gamepad's
// window test: its first press, A, must type nothing; then at each prompt it walks the highlight
// with the direction pad to the place that types what it wants (a keypad key, a hole's disc) and
// presses A; B, Start and X type their own keys. At the replay question it writes READY and waits
// for GO before answering no, so that the test can look at the window and take F12's screenshot
// meanwhile.
// For the screen saver's test it only presses the direction pad at the first prompt, every
// 0.7 s, writing STARTED after the first press and DONE after the last, and then waits.
//   gamepad_player SCREENSHOT_DIR READY GO
// For the idle gamepad's test it presses nothing, and writes READY once the window has opened
// the gamepad.
// For the held direction's, it holds the direction pad right for 1.5 s over the keypad and
// writes the key A typed then.
//   gamepad_player --keep-awake STARTED DONE
//   gamepad_player --hold RESULT -
//   gamepad_player --idle READY -
#include "core/game.hpp"
#include "platform/console.hpp"
#include "platform/program_exit.hpp"
#include "presenters/window/window_presenter.hpp"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zevra {
namespace {

// What to do at one wait for a key: a place chosen by its keys, or a button pressed.
struct Press {
    std::vector<Key> choose;
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_A;
};

std::vector<Key> holeKeys(int hole) {
    std::vector<Key> keys{keys::escape};
    for (const char digit : std::to_string(hole)) {
        keys.push_back(Key::typed(digit));
    }
    keys.push_back(keys::enter);
    return keys;
}

class GamepadPlayer : public Presenter {
public:
    GamepadPlayer(WindowPresenter& window, std::vector<std::vector<Press>> plan,
                  std::filesystem::path ready, std::filesystem::path go)
        : window_(window), plan_(std::move(plan)), ready_(std::move(ready)), go_(std::move(go)) {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "Zevra's test gamepad";
        device_ = SDL_JoystickAttachVirtualEx(&pad);
        joystick_ = device_ >= 0 ? SDL_JoystickOpen(device_) : nullptr;
        if (joystick_ == nullptr) {
            throw ProgramExit(exitStatus::error,
                              std::string("no virtual gamepad: ") + SDL_GetError());
        }
    }
    ~GamepadPlayer() override {
        // Ended before GO (a failing test stopping it): the answer is not waited for.
        ending_ = true;
        if (answer_.joinable()) {
            answer_.join();
        }
        SDL_JoystickClose(joystick_);
        SDL_JoystickDetachVirtual(device_);
    }
    GamepadPlayer(const GamepadPlayer&) = delete;
    GamepadPlayer& operator=(const GamepadPlayer&) = delete;

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override {
        // The window opens the gamepad when it hears of it, in its own wait.
        const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
        for (int tries = 0; SDL_GameControllerFromInstanceID(instance) == nullptr && tries < 200;
             ++tries) {
            window_.pause(std::chrono::milliseconds(10), screen, keys);
        }
        // The screen saver's and the idle gamepad's parts play no game.
        if (idle_) {
            if (!idleTold_) {
                idleTold_ = true;
                std::ofstream(ready_) << "opened\n";
            }
            window_.waitForKey(screen, keys, wait);
            return;
        }
        if (!keepAwake_.empty()) {
            keepAwake(screen, keys);
            window_.waitForKey(screen, keys, wait);
            return;
        }
        if (!held_.empty()) {
            holdRight(screen, keys);
            return;
        }
        if (keys.empty() && step_ == 0) {
            // The first press only shows the keypad and the highlight: A types nothing.
            push(SDL_CONTROLLER_BUTTON_A);
            highlight_.pressed(PadPress{PadPress::Does::choose, Direction::up, {}}, items());
            window_.pause(std::chrono::milliseconds(1), screen, keys);
            if (!keys.empty()) {
                throw ProgramExit(exitStatus::error, "gamepad_player: the first press typed");
            }
        }
        if (keys.empty() && step_ < plan_.size()) {
            for (const Press& press : plan_[step_]) {
                play(press);
            }
            ++step_;
        } else if (keys.empty() && wait == KeyWait::keyPoll && !answer_.joinable()) {
            // The replay question: no, once the test has looked.
            std::ofstream(ready_) << "waiting\n";
            answer_ = std::thread([this] {
                while (!std::filesystem::exists(go_)) {
                    if (ending_) {
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                // Pressed from this thread: a virtual gamepad has no device file for the
                // window's watch, so each change wakes the window's wait, which reads the
                // gamepads at every wake and sees the button go down, then up.
                SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_X, SDL_PRESSED);
                wakeTheWindow();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_X, SDL_RELEASED);
                wakeTheWindow();
            });
        }
        window_.waitForKey(screen, keys, wait);
    }
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override {
        window_.pause(length, screen, keys);
    }
    void inputAwaited(const Screen& screen) override { window_.inputAwaited(screen); }
    void holdFrame(const Screen& screen) override { window_.holdFrame(screen); }
    void showAside(std::string_view line) override { window_.showAside(line); }
    void offerClicks(std::span<const ClickTarget> targets) override {
        targets_.assign(targets.begin(), targets.end());
        window_.offerClicks(targets);
    }

    // The screen saver's part: the direction pad pressed every 0.7 s for 5.6 s, the files
    // written after the first press and after the last.
    void keepAwakeWith(std::filesystem::path started, std::filesystem::path done) {
        keepAwake_ = {std::move(started), std::move(done)};
    }
    // The idle gamepad's part: nothing pressed; READY written once the window has opened it.
    void idle() { idle_ = true; }
    // The held direction's part: A (which only shows the highlight, on the keypad's 1), the
    // direction pad's right held for 1.5 s, A; what that typed is written to RESULT.
    void holdWith(std::filesystem::path result) { held_ = std::move(result); }

private:
    void holdRight(const Screen& screen, KeyQueue& keys) {
        push(SDL_CONTROLLER_BUTTON_A);
        SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_PRESSED);
        SDL_GameControllerUpdate();
        window_.pause(std::chrono::milliseconds(1500), screen, keys);
        SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_RELEASED);
        SDL_GameControllerUpdate();
        push(SDL_CONTROLLER_BUTTON_A);
        while (keys.empty()) {
            window_.pause(std::chrono::milliseconds(10), screen, keys);
        }
        std::ofstream(held_) << keys.pop()->character << "\n";
        throw ProgramExit(exitStatus::success, "");
    }

    void keepAwake(const Screen& screen, KeyQueue& keys) {
        if (pressedToKeepAwake_) {
            return;
        }
        pressedToKeepAwake_ = true;
        for (int press = 0; press < 8; ++press) {
            push(press % 2 == 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            window_.pause(std::chrono::milliseconds(1), screen, keys);
            if (press == 0) {
                std::ofstream(keepAwake_[0]) << "pressing\n";
            }
            window_.pause(std::chrono::milliseconds(700), screen, keys);
        }
        std::ofstream(keepAwake_[1]) << "done\n";
    }

    // A button down and up, each read by SDL before the next (the window's own events do
    // not read the gamepads).
    void push(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
        SDL_GameControllerUpdate();
        SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
        SDL_GameControllerUpdate();
    }

    static void wakeTheWindow() {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    }

    // The places as the window shows them: the targets on the picture, then the keypad,
    // which the first button shows.
    std::vector<FocusItem> items() const {
        int width = 0;
        int height = 0;
        SDL_Window* window = SDL_GetWindowFromID(1);
        SDL_GetRendererOutputSize(SDL_GetRenderer(window), &width, &height);
        const Rect picture = fitDisplayAspect(width, height);
        std::vector<FocusItem> places;
        for (const ClickTarget& target : targets_) {
            places.push_back(FocusItem{targetOnPicture(target, picture), target.keys});
        }
        const KeypadLayout layout = keypadLayout(width, height);
        for (std::size_t i = 0; i < keypadKeyCount; ++i) {
            places.push_back(FocusItem{layout.keys[i], {keypadKeys[i].key}});
        }
        return places;
    }

    // The shortest walk of the direction pad from where the highlight stands to the place
    // wanted, then A.
    void play(const Press& press) {
        if (press.choose.empty()) {
            push(press.button);
            return;
        }
        const std::vector<FocusItem> places = items();
        const std::size_t to = focusedItem(places, press.choose);
        if (!(places[to].keys == press.choose)) {
            throw ProgramExit(exitStatus::error, "gamepad_player: nowhere types that");
        }
        const SDL_GameControllerButton pad[] = {
            SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
            SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
        // The shortest walk, with the window's own highlight followed step by step (where a
        // move goes depends on where the highlight came from): a state is a place and the
        // place before it.
        struct Walk {
            GamepadHighlight highlight;
            std::vector<int> moves;
            std::size_t at;
        };
        std::set<std::pair<std::size_t, std::size_t>> seen;
        std::queue<Walk> next;
        next.push(Walk{highlight_, {}, highlight_.settle(places)});
        std::optional<Walk> found;
        while (!next.empty() && !found) {
            Walk walk = next.front();
            next.pop();
            if (walk.at == to) {
                found = walk;
                break;
            }
            for (int d = 0; d < 4; ++d) {
                Walk step = walk;
                step.highlight.pressed(
                    PadPress{PadPress::Does::move, static_cast<Direction>(d), {}}, places);
                step.at = step.highlight.settle(places);
                step.moves.push_back(d);
                if (seen.insert({step.at, walk.at}).second) {
                    next.push(step);
                }
            }
        }
        if (!found) {
            throw ProgramExit(exitStatus::error, "gamepad_player: the highlight cannot get there");
        }
        for (const int d : found->moves) {
            push(pad[d]);
        }
        push(SDL_CONTROLLER_BUTTON_A);
        highlight_ = found->highlight;
    }

    WindowPresenter& window_;
    std::vector<std::vector<Press>> plan_;
    std::size_t step_ = 0;
    std::filesystem::path ready_;
    std::filesystem::path go_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::vector<ClickTarget> targets_;
    // The window's highlight as this player's presses leave it.
    GamepadHighlight highlight_;
    std::atomic<bool> ending_{false};
    std::thread answer_;
    std::vector<std::filesystem::path> keepAwake_;
    bool pressedToKeepAwake_ = false;
    bool idle_ = false;
    std::filesystem::path held_;
    bool idleTold_ = false;
};

int run(int argc, char** argv) {
    const bool keepAwake = argc == 4 && std::string(argv[1]) == "--keep-awake";
    const bool idle = argc == 4 && std::string(argv[1]) == "--idle";
    const bool hold = argc == 4 && std::string(argv[1]) == "--hold";
    if (argc != 4) {
        std::fprintf(stderr, "usage: gamepad_player SCREENSHOT_DIR READY GO\n"
                             "       gamepad_player --keep-awake STARTED DONE\n"
                             "       gamepad_player --idle READY -\n"
                             "       gamepad_player --hold RESULT -\n");
        return 2;
    }
    // Full screen: on a wide screen the keypad goes beside the picture.
    WindowSettings settings;
    settings.screenshotDirectory = keepAwake || idle || hold ? "." : argv[1];
    WindowPresenter window(settings);
    // The blank hole: 7 typed and taken back with B, 1 typed, Start for Enter. Then each hole
    // of a won game chosen on the board.
    std::vector<std::vector<Press>> plan{{
        Press{{Key::typed('7')}},
        Press{{}, SDL_CONTROLLER_BUTTON_B},
        Press{{Key::typed('1')}},
        Press{{}, SDL_CONTROLLER_BUTTON_START},
    }};
    for (const int hole :
         {4, 1, 9, 2, 11, 4, 12, 5, 2, 7, 3, 8, 10, 3, 1, 6, 7, 9, 14, 12, 6, 13, 12, 14, 15, 13}) {
        plan.push_back({Press{holeKeys(hole)}});
    }
    GamepadPlayer player(window, std::move(plan), argv[2], argv[3]);
    if (keepAwake) {
        player.keepAwakeWith(argv[2], argv[3]);
    }
    if (idle) {
        player.idle();
    }
    if (hold) {
        player.holdWith(argv[2]);
    }
    Console console(player);
    Game game(console);
    game.play();
    return 0;
}

} // namespace
} // namespace zevra

int main(int argc, char** argv) {
    try {
        return zevra::run(argc, argv);
    } catch (const zevra::ProgramExit& exit) {
        std::fprintf(stderr, "%s\n", exit.what());
        return exit.status();
    }
}
