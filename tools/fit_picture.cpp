// The game's picture fitted to each size given, as the window and the page draw it, for the
// page's test to hold its canvas to. The screen comes on standard input: its 16 colours (R, G,
// B bytes each), then its 640 x 350 colour indices, a byte each; each picture goes to standard
// output, one after another, R, G, B bytes row by row.
//   fit_picture WIDTHxHEIGHT... < SCREEN > PICTURES
#include "presenters/picture_fit.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

int main(int argc, char** argv) {
    constexpr std::size_t colourBytes = std::size_t{3} * zevra::colourIndices;
    std::vector<std::uint8_t> screen(colourBytes +
                                     std::size_t{zevra::screenWidth} * zevra::screenHeight);
    if (std::fread(screen.data(), 1, screen.size(), stdin) != screen.size()) {
        std::fprintf(stderr, "fit_picture: the screen on standard input is cut short\n");
        return EXIT_FAILURE;
    }
    zevra::PictureColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000U | (std::uint32_t{screen[3 * i]} << 16) |
                     (std::uint32_t{screen[3 * i + 1]} << 8) | screen[3 * i + 2];
    }
    const std::span<const std::uint8_t> indices = std::span(screen).subspan(colourBytes);
    for (const char* size : std::span(argv, static_cast<std::size_t>(argc)).subspan(1)) {
        int width = 0;
        int height = 0;
        char after = 0;
        if (std::sscanf(size, "%dx%d%c", &width, &height, &after) != 2 || width <= 0 ||
            height <= 0) {
            std::fprintf(stderr, "fit_picture: not a size: %s\n", size);
            return EXIT_FAILURE;
        }
        const zevra::PictureFit fit(width, height);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(width));
        std::vector<std::uint8_t> rgb(3 * row.size());
        for (int y = 0; y < height; ++y) {
            fit.draw(indices, colours, zevra::Rect{0, y, width, 1}, row.data(), width);
            for (std::size_t x = 0; x < row.size(); ++x) {
                rgb[3 * x] = static_cast<std::uint8_t>(row[x] >> 16);
                rgb[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
                rgb[3 * x + 2] = static_cast<std::uint8_t>(row[x]);
            }
            if (std::fwrite(rgb.data(), 1, rgb.size(), stdout) != rgb.size()) {
                std::fprintf(stderr, "fit_picture: standard output refused the picture\n");
                return EXIT_FAILURE;
            }
        }
    }
    return std::fflush(stdout) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
