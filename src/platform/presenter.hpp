#pragma once
// Where the screen is shown and where keys come from: a window, or a headless run.

#include "platform/keys.hpp"
#include "platform/screen.hpp"

#include <chrono>

namespace zevra {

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
};

} // namespace zevra
