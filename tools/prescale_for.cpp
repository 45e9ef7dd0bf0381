// The whole-number enlargements the game chooses for canvases of the sizes given, one line each
// ("WIDTH HEIGHT X Y"), for the page's test to hold the page's reading of them to.
//   prescale_for WIDTHxHEIGHT...
#include "presenters/presentation.hpp"

#include <cstdio>
#include <cstdlib>
#include <span>

int main(int argc, char** argv) {
    for (const char* size : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        int width = 0;
        int height = 0;
        char after = 0;
        if (std::sscanf(size, "%dx%d%c", &width, &height, &after) != 2 || width <= 0 ||
            height <= 0) {
            std::fprintf(stderr, "prescale_for: not a size: %s\n", size);
            return EXIT_FAILURE;
        }
        const zevra::Prescale factor = zevra::prescaleFor(zevra::Rect{0, 0, width, height});
        std::printf("%d %d %d %d\n", width, height, factor.x, factor.y);
    }
    return EXIT_SUCCESS;
}
