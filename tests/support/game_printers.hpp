#pragma once
// The game's steps and phases by their names in a failing check, beside the screen layer's
// values (support/printers.hpp).

#include "core/game.hpp"
#include "support/printers.hpp"

#include <ostream>

namespace zevra {

void PrintTo(Step step, std::ostream* out);
void PrintTo(Phase phase, std::ostream* out);

} // namespace zevra
