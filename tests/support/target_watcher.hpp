#pragma once
// A headless presenter that keeps, at each prompt, the click targets and the holes the game
// offered and the screen as it stood then.

#include "platform/presenter.hpp"
#include "platform/screen.hpp"
#include "presenters/headless/headless_presenter.hpp"
#include "presenters/key_script.hpp"

#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace zevra::testing {

class TargetWatcher : public HeadlessPresenter {
public:
    explicit TargetWatcher(std::string_view script)
        : HeadlessPresenter(std::get<std::vector<Key>>(parseKeyScript(script))) {}
    void offerClicks(std::span<const ClickTarget> targets) override {
        offered.assign(targets.begin(), targets.end());
    }
    void offerHoles(std::span<const std::vector<Key>> keysOfHoles) override {
        holes.assign(keysOfHoles.begin(), keysOfHoles.end());
    }
    void inputAwaited(const Screen& screen) override {
        seen.push_back({screen, offered, holes});
        HeadlessPresenter::inputAwaited(screen);
    }
    struct Wait {
        Screen screen;
        std::vector<ClickTarget> targets;
        std::vector<std::vector<Key>> holes;
    };
    std::vector<ClickTarget> offered;
    std::vector<std::vector<Key>> holes;
    std::vector<Wait> seen;
};

} // namespace zevra::testing
