/*
 * Prints steps and phases with the names stepName and phaseName give.
 */
#include "support/game_printers.hpp"

namespace zevra {

void PrintTo(Step step, std::ostream* out) {
    *out << stepName(step);
}

void PrintTo(Phase phase, std::ostream* out) {
    *out << phaseName(phase);
}

} // namespace zevra
