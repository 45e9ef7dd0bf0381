#pragma once
// How a failing check shows the game's values: by name and by field, not as raw bytes.
// googletest finds these by argument-dependent lookup; the test targets include this header in
// every file they compile, so each value prints the same way wherever it is compared.

#include "platform/keys.hpp"
#include "platform/presenter.hpp"
#include "platform/screen.hpp"
#include "presenters/presentation.hpp"
#include "presenters/window/gamepad_buttons.hpp"
#include "presenters/window/gamepad_focus.hpp"

#include <ostream>

namespace zevra {

void PrintTo(const Key& key, std::ostream* out);
void PrintTo(const Point& point, std::ostream* out);
void PrintTo(const TextPosition& position, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
void PrintTo(const ClickTarget& target, std::ostream* out);
void PrintTo(const FocusItem& item, std::ostream* out);
void PrintTo(Direction direction, std::ostream* out);
void PrintTo(const GamepadDocRow& row, std::ostream* out);

} // namespace zevra
