#pragma once
// The presenter of a headless run: keys come from a key script, typed as the game asks for
// them; pauses take no time; the screen can be dumped each time the game waits for input.

#include "platform/presenter.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zevra {

class HeadlessPresenter : public Presenter {
public:
    explicit HeadlessPresenter(std::vector<Key> script,
                               std::optional<std::string> dumpEachDirectory = std::nullopt);

    void waitForKey(const Screen& screen, KeyQueue& keys, KeyWait wait) override;
    void pause(std::chrono::microseconds length, const Screen& screen, KeyQueue& keys) override;
    void inputAwaited(const Screen& screen) override;

    std::size_t keysLeft() const { return script_.size() - next_; }
    int waitsSeen() const { return waits_; }
    int pausesSeen() const { return pauses_; }

private:
    std::vector<Key> script_;
    std::size_t next_ = 0;
    std::optional<std::string> dumpEachDirectory_;
    int waits_ = 0;
    int pauses_ = 0;
};

} // namespace zevra
