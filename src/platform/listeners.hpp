#pragma once
// Listeners that add, not replace: each one added hears every call, in the order they were
// added, and no listener unhooks another.

#include <functional>
#include <utility>
#include <vector>

namespace zevra {

template <typename... Args>
class Listeners {
public:
    Listeners() = default;
    // A copy of what holds them does not take them along: they listen to the one they were
    // added to.
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }
    ~Listeners() = default;

    void add(std::function<void(Args...)> listener) {
        if (listener) {
            listeners_.push_back(std::move(listener));
        }
    }
    void operator()(const Args&... args) const {
        for (const auto& listener : listeners_) {
            listener(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

} // namespace zevra
