#include "presenters/window/window_gamepads.hpp"

#include <algorithm>
#include <string>

#ifdef __linux__
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#endif

namespace zevra {

#ifdef __linux__

// The thread that watches the gamepads' device files, and /dev/input for one plugged in,
// sleeping in poll() without a timeout, and wakes the window's wait with an event of its own
// when there is something to read. It reads its own copy of each device's events and drops
// them: SDL reads its own, at the wake.
class GamepadWatch {
public:
    GamepadWatch() : wakeType_(SDL_RegisterEvents(1)) {
        if (wakeType_ == static_cast<Uint32>(-1) ||
            ::pipe2(control_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
            return;
        }
        devices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (devices_ >= 0) {
            ::inotify_add_watch(devices_, "/dev/input", IN_CREATE | IN_ATTRIB | IN_DELETE);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~GamepadWatch() {
        if (thread_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            tell();
            thread_.join();
        }
        for (const int fd : {control_[0], control_[1], devices_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    GamepadWatch(const GamepadWatch&) = delete;
    GamepadWatch& operator=(const GamepadWatch&) = delete;

    bool running() const { return thread_.joinable(); }
    Uint32 wakeType() const { return wakeType_; }

    // The device files to watch from now on.
    void watch(std::vector<std::string> paths) {
        {
            const std::lock_guard lock(mutex_);
            paths_ = std::move(paths);
        }
        tell();
    }

    // The wait is about to read the gamepads: what comes after this wakes it again.
    void reading() { wakePending_.store(false); }

private:
    void tell() {
        const char byte = 1;
        while (::write(control_[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }

    void wake() {
        if (!wakePending_.exchange(true)) {
            SDL_Event event{};
            event.type = wakeType_;
            SDL_PushEvent(&event);
        }
    }

    static void drain(int fd) {
        std::array<char, 4096> buffer{};
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
    }

    void run() {
        std::vector<int> opened;
        auto closeAll = [&] {
            for (const int fd : opened) {
                ::close(fd);
            }
            opened.clear();
        };
        // A gamepad plugged in shows in /dev/input a moment before SDL hears of it from udev:
        // the wait is woken then and once more a little later.
        std::optional<std::chrono::steady_clock::time_point> wakeAgain;
        for (;;) {
            std::vector<pollfd> fds{{control_[0], POLLIN, 0}, {devices_, POLLIN, 0}};
            for (const int fd : opened) {
                fds.push_back(pollfd{fd, POLLIN, 0});
            }
            int timeout = -1;
            if (wakeAgain) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    *wakeAgain - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<long>(left.count(), 0));
            }
            const int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0 && errno != EINTR) {
                break;
            }
            if (ready == 0 && wakeAgain) {
                wakeAgain.reset();
                wake();
                continue;
            }
            if ((fds[0].revents & POLLIN) != 0) {
                drain(control_[0]);
                const std::lock_guard lock(mutex_);
                if (stopping_) {
                    break;
                }
                closeAll();
                for (const std::string& path : paths_) {
                    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        opened.push_back(fd);
                    }
                }
                continue;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                drain(devices_);
                wakeAgain = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                wake();
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if ((fds[i].revents & POLLIN) != 0) {
                    drain(fds[i].fd);
                    wake();
                } else if ((fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                    // Unplugged: SDL says so at the wake; the list comes again without it.
                    std::erase(opened, fds[i].fd);
                    ::close(fds[i].fd);
                    wake();
                }
            }
        }
        closeAll();
    }

    Uint32 wakeType_;
    std::array<int, 2> control_{-1, -1};
    int devices_ = -1;
    std::mutex mutex_;
    std::vector<std::string> paths_;
    bool stopping_ = false;
    std::atomic<bool> wakePending_{false};
    std::thread thread_;
};

#else

class GamepadWatch {};

#endif

WindowGamepads::WindowGamepads() = default;

void WindowGamepads::start() {
    if (tried_) {
        return;
    }
    tried_ = true;
#ifdef __linux__
    // SDL's events no longer read the joysticks: the wait does, when the watch wakes it.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    watch_ = std::make_unique<GamepadWatch>();
    if (!watch_->running()) {
        watch_.reset();
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "1");
    }
#endif
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

WindowGamepads::~WindowGamepads() {
    watch_.reset();
    open_.clear();
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void WindowGamepads::added(int deviceIndex) {
    if (!started_ || SDL_IsGameController(deviceIndex) == SDL_FALSE) {
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    const bool known = std::any_of(open_.begin(), open_.end(), [&](const GamepadOwner& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == instance;
    });
    if (!known) {
        if (GamepadOwner pad{SDL_GameControllerOpen(deviceIndex)}) {
            open_.push_back(std::move(pad));
            watchOpen();
        }
    }
}

void WindowGamepads::removed(SDL_JoystickID instance) {
    std::erase_if(open_, [&](const GamepadOwner& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == instance;
    });
    watchOpen();
}

// The device files of the gamepads open now; a virtual one has none, and is read at each wake.
void WindowGamepads::watchOpen() {
#ifdef __linux__
    if (watch_) {
        std::vector<std::string> paths;
        for (const GamepadOwner& pad : open_) {
            if (const char* path = SDL_GameControllerPath(pad.get())) {
                paths.emplace_back(path);
            }
        }
        watch_->watch(std::move(paths));
    }
#endif
}

int WindowGamepads::waitEvent(SDL_Event& event, std::optional<int> timeoutMs) {
#ifdef __linux__
    if (started_ && watch_) {
        const Uint64 start = SDL_GetTicks64();
        for (;;) {
            watch_->reading();
            SDL_GameControllerUpdate();
            const Uint64 waited = SDL_GetTicks64() - start;
            const int left = timeoutMs ? static_cast<int>(std::max<Sint64>(
                                             *timeoutMs - static_cast<Sint64>(waited), 0))
                                       : -1;
            const int got = left >= 0 ? SDL_WaitEventTimeout(&event, left) : SDL_WaitEvent(&event);
            if (got == 0 || event.type != watch_->wakeType()) {
                return got;
            }
        }
    }
#endif
    if (!started_ || SDL_NumJoysticks() <= 0) {
        return timeoutMs ? SDL_WaitEventTimeout(&event, *timeoutMs) : SDL_WaitEvent(&event);
    }
    const Uint64 start = SDL_GetTicks64();
    for (;;) {
        if (SDL_PollEvent(&event) != 0) {
            return 1;
        }
        const Uint64 waited = SDL_GetTicks64() - start;
        if (timeoutMs && waited >= static_cast<Uint64>(*timeoutMs)) {
            return 0;
        }
        const Uint64 left = timeoutMs ? static_cast<Uint64>(*timeoutMs) - waited : pollInterval;
        SDL_Delay(static_cast<Uint32>(std::min<Uint64>(left, pollInterval)));
    }
}

} // namespace zevra
