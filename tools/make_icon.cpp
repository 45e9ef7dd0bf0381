// Makes the icon from the game's own picture: the red frame with its fifteen holes, pegs in all
// but one, cut from a headless dump of a board and reduced to a square as it looks on a 4:3
// screen; where the numerals fit, each peg is the game's own peg image and each empty hole's
// numeral the game's own, cut from the board's pixels at a whole-number scale, and where they do
// not the pegs are clean squares; outside the frame it is clear. With OUT.cpp it also
// writes the pixels as a table.
//   make_icon BOARD.png SIZE OUT.png [OUT.cpp]
//   make_icon --maskable BOARD.png SIZE OUT.png   the board on black, inside the middle 80 %
//                                                 circle that every mask of an app icon keeps
//   make_icon --screenshot SCREEN.png WIDTH HEIGHT OUT.png
//                                                 the whole screen as seen, framed in black
//   make_icon --ico OUT.ico ICON.png...           the PNG icons as one Windows .ico
#include "graphics/board_picture.hpp"
#include "graphics/hole_and_peg_images.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The board's red frame with the holes in it: x 180 to 500, y 20 to 235.
constexpr int frameLeft = 180;
constexpr int frameTop = 20;
constexpr int frameWidth = 321;
constexpr int frameHeight = 216;

struct Board {
    int width = 0;
    int height = 0;
    std::vector<png_byte> indices;
    std::vector<png_color> palette;
};

bool read(const char* path, Board& board) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    board.width = static_cast<int>(png_get_image_width(png, info));
    board.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_bit_depth(png, info) != 8 || png_get_PLTE(png, info, &colours, &count) == 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    board.palette.assign(colours, colours + count);
    board.indices.resize(static_cast<std::size_t>(board.width * board.height));
    std::vector<png_bytep> rows;
    for (int y = 0; y < board.height; ++y) {
        rows.push_back(board.indices.data() + static_cast<std::ptrdiff_t>(y) * board.width);
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return board.width >= frameLeft + frameWidth && board.height >= frameTop + frameHeight;
}

// The numeral's cell in each hole's image, 9 x 11 pixels, from the image's top-left point.
constexpr int numeralLeft = 15;
constexpr int numeralTop = 15;
constexpr int numeralWidth = 9;
constexpr int numeralHeight = 11;
using zevra::holeDiscHeight;
using zevra::holeDiscWidth;

// A hole's numeral as the board shows it: the cell's colour (the peg's, or the empty hole's),
// the strokes in another.
struct Numeral {
    zevra::Point cell;
    png_byte plate = 0;
    // The disc's colour, and the peg's square in it (none for the empty hole), from its
    // top-left pixel to its bottom-right one.
    png_byte disc = 0;
    std::optional<std::pair<zevra::Point, zevra::Point>> peg;
};

std::vector<Numeral> numeralsOf(const Board& board) {
    std::vector<Numeral> numerals;
    for (int hole = 1; hole <= zevra::holeCount; ++hole) {
        const zevra::Point point = zevra::holePoint(hole);
        Numeral numeral;
        numeral.cell = zevra::Point{point.x + numeralLeft, point.y + numeralTop};
        std::array<int, 16> count{};
        for (int y = 0; y < numeralHeight; ++y) {
            for (int x = 0; x < numeralWidth; ++x) {
                const png_byte colour =
                    board.indices[static_cast<std::size_t>((numeral.cell.y + y) * board.width +
                                                           numeral.cell.x + x)] &
                    15;
                ++count[colour];
            }
        }
        numeral.plate =
            static_cast<png_byte>(std::max_element(count.begin(), count.end()) - count.begin());
        // The disc's top middle is the disc's own colour.
        auto at = [&](int x, int y) {
            return static_cast<png_byte>(
                board.indices[static_cast<std::size_t>(y * board.width + x)] & 15);
        };
        const zevra::Point disc = zevra::holeDiscTopLeft(hole);
        numeral.disc = at(disc.x + holeDiscWidth / 2, disc.y + 2);
        for (int y = disc.y; numeral.plate != numeral.disc && y < disc.y + holeDiscHeight; ++y) {
            for (int x = disc.x; x < disc.x + holeDiscWidth; ++x) {
                if (at(x, y) != numeral.plate) {
                    continue;
                }
                if (!numeral.peg) {
                    numeral.peg = std::pair{zevra::Point{x, y}, zevra::Point{x, y}};
                }
                numeral.peg->first.x = std::min(numeral.peg->first.x, x);
                numeral.peg->second.x = std::max(numeral.peg->second.x, x);
                numeral.peg->second.y = y;
            }
        }
        numerals.push_back(numeral);
    }
    return numerals;
}

// The icon's pixels, RGBA row by row, drawn rather than filtered down where a filter would
// mangle the numerals: the board without them, reduced (icons too small for a peg image show the
// holes and pegs alone), and each peg image stamped on it from the board's own pixels at the
// largest whole-number scale at which it fits its disc.
std::vector<png_byte> iconPixels(int size, const Board& board);

// The board's frame region reduced to SIZE, as seen at 4:3, centred in the square. Each icon pixel
// takes the colour that covers the most of its share of the board, black aside, when it covers a
// quarter of it, so that the frame's thin lines and the small discs still show at 16 pixels; black
// inside the frame stays black, and everything outside the frame is clear.
std::vector<png_byte> reducedPixels(int size, const Board& board) {
    auto index = [&](int x, int y) {
        return board
            .indices[static_cast<std::size_t>((frameTop + y) * board.width + frameLeft + x)];
    };
    // Inside the frame's outer triangle: apex (160, 0), corners (0, 215) and (320, 215) of the
    // cut. The title box beside it stays out.
    auto outside = [](int x, int y) {
        const int fromApex = 2 * y - (215 * std::abs(x - 160)) / 80;
        return fromApex < 0 || y > 215;
    };
    // The cut as seen: 4/640 of the picture's width per pixel across, 3/350 down.
    const double seenHeight = frameHeight * 3.0 / 350.0 / (frameWidth * 4.0 / 640.0);
    const int height = std::max(1, static_cast<int>(size * seenHeight + 0.5));
    const int top = (size - height) / 2;
    std::vector<png_byte> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < size; ++u) {
            const int x0 = u * frameWidth / size;
            const int x1 = std::max(x0 + 1, (u + 1) * frameWidth / size);
            const int y0 = v * frameHeight / height;
            const int y1 = std::max(y0 + 1, (v + 1) * frameHeight / height);
            std::array<int, 16> covered{};
            int inside = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const bool in = !outside(x, y);
                    inside += in;
                    ++covered[static_cast<std::size_t>(in ? index(x, y) & 15 : 0)];
                }
            }
            const int area = (x1 - x0) * (y1 - y0);
            int colour = 0;
            for (int c = 1; c < 16; ++c) {
                if (covered[static_cast<std::size_t>(c)] >
                        covered[static_cast<std::size_t>(colour)] ||
                    (colour == 0 && covered[static_cast<std::size_t>(c)] * 4 >= area)) {
                    colour = c;
                }
            }
            if (colour != 0 && covered[static_cast<std::size_t>(colour)] * 4 < area) {
                colour = 0;
            }
            png_byte* out = &pixels[(static_cast<std::size_t>(top + v) * size + u) * 4];
            const png_color shown = board.palette[static_cast<std::size_t>(colour)];
            out[0] = shown.red;
            out[1] = shown.green;
            out[2] = shown.blue;
            out[3] = colour != 0 || inside * 2 > area ? 255 : 0;
        }
    }
    return pixels;
}

// The height of a cut of the frame SIZE wide, as seen at 4:3, and its top in the square.
int seenHeightFor(int size) {
    const double seenHeight = frameHeight * 3.0 / 350.0 / (frameWidth * 4.0 / 640.0);
    return std::max(1, static_cast<int>(size * seenHeight + 0.5));
}

// The peg image as the game draws it: a square of the peg's colour with the numeral inside, a
// margin of that colour on every side of the strokes.
constexpr int pegWidth = zevra::pegBottomRight.x - zevra::pegTopLeft.x + 1;
constexpr int pegHeight = zevra::pegBottomRight.y - zevra::pegTopLeft.y + 1;

// How many icon pixels each pixel of the peg image takes: the largest whole number at which the
// image fits its disc, or 0 when even one does not; then no numeral shows.
int pegScale(int size) {
    const double discAcross = holeDiscWidth * static_cast<double>(size) / frameWidth;
    const double discDown = holeDiscHeight * static_cast<double>(seenHeightFor(size)) / frameHeight;
    int scale = 0;
    while ((scale + 1) * pegWidth <= discAcross && (scale + 1) * pegHeight <= discDown) {
        ++scale;
    }
    return scale;
}

std::vector<png_byte> iconPixels(int size, const Board& board) {
    // The board without its numerals and pegs, reduced: the pegs are drawn again, for a reduced
    // numeral or square leaves stray dots and notches.
    const std::vector<Numeral> numerals = numeralsOf(board);
    Board plain = board;
    for (const Numeral& numeral : numerals) {
        for (int y = 0; y < numeralHeight; ++y) {
            for (int x = 0; x < numeralWidth; ++x) {
                plain.indices[static_cast<std::size_t>((numeral.cell.y + y) * board.width +
                                                       numeral.cell.x + x)] = numeral.plate;
            }
        }
        if (numeral.peg) {
            for (int y = numeral.peg->first.y; y <= numeral.peg->second.y; ++y) {
                for (int x = numeral.peg->first.x; x <= numeral.peg->second.x; ++x) {
                    plain.indices[static_cast<std::size_t>(y * board.width + x)] = numeral.disc;
                }
            }
        }
    }
    std::vector<png_byte> pixels = reducedPixels(size, plain);
    const int height = seenHeightFor(size);
    const int top = (size - height) / 2;
    auto paint = [&](int u, int v, png_byte colour) {
        const png_color shown = board.palette[colour];
        png_byte* out = &pixels[(static_cast<std::size_t>(v) * size + u) * 4];
        out[0] = shown.red;
        out[1] = shown.green;
        out[2] = shown.blue;
        out[3] = 255;
    };
    // A part of the board, from its top-left pixel, that wide and high, at SCALE about its
    // middle carried over into the icon, as seen at 4:3.
    auto stamp = [&](zevra::Point from, int width, int high, int scale) {
        const double middleX = from.x - frameLeft + width / 2.0;
        const double middleY = from.y - frameTop + high / 2.0;
        const int left =
            static_cast<int>(std::lround(middleX * size / frameWidth - scale * width / 2.0));
        const int stampTop =
            top +
            static_cast<int>(std::lround(middleY * height / frameHeight - scale * high / 2.0));
        for (int v = 0; v < high * scale; ++v) {
            for (int u = 0; u < width * scale; ++u) {
                paint(left + u, stampTop + v,
                      board.indices[static_cast<std::size_t>((from.y + v / scale) * board.width +
                                                             from.x + u / scale)] &
                          15);
            }
        }
    };
    const int scale = pegScale(size);
    if (scale == 0) {
        // Each peg a clean square, of at least a pixel however small the icon.
        auto across = [&](int x) {
            return static_cast<int>(
                std::lround((x - frameLeft) * static_cast<double>(size) / frameWidth));
        };
        auto down = [&](int y) {
            return top + static_cast<int>(std::lround((y - frameTop) * static_cast<double>(height) /
                                                      frameHeight));
        };
        for (const Numeral& numeral : numerals) {
            if (numeral.peg) {
                const int u0 = across(numeral.peg->first.x);
                const int v0 = down(numeral.peg->first.y);
                const int u1 = std::max(across(numeral.peg->second.x + 1), u0 + 1);
                const int v1 = std::max(down(numeral.peg->second.y + 1), v0 + 1);
                for (int v = v0; v < v1; ++v) {
                    for (int u = u0; u < u1; ++u) {
                        paint(u, v, numeral.plate);
                    }
                }
            }
        }
        return pixels;
    }
    // Each peg the game's own peg image, cut from the board's pixels, so its numeral keeps the
    // margin the game leaves around it; an empty hole's numeral, on its disc, the game's own.
    for (int hole = 1; hole <= zevra::holeCount; ++hole) {
        const Numeral& numeral = numerals[static_cast<std::size_t>(hole - 1)];
        if (numeral.peg) {
            stamp(zevra::pegPoint(hole), pegWidth, pegHeight, scale);
        } else {
            stamp(numeral.cell, numeralWidth, numeralHeight, scale);
        }
    }
    return pixels;
}

// The board's icon of SIZE on an opaque black square of the same size, as small as it must be
// for the frame's three corners to lie within the circle of 0.4 times the size about the
// middle, and placed so that the circle through its corners has that middle as its centre.
std::vector<png_byte> maskablePixels(int size, const Board& board) {
    const double safeRadius = 0.4 * size - 1.0;
    const png_color background = board.palette[0];
    std::vector<png_byte> pixels(static_cast<std::size_t>(size) * size * 4, 255);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = background.red;
        pixels[i + 1] = background.green;
        pixels[i + 2] = background.blue;
    }
    // The icon's triangle at the width `inner`: apex at (inner / 2, top), base corners at
    // (0, top + height) and (inner, top + height); its circle's centre lies `centre` below the
    // apex, as far from it as from the corners.
    const double seenHeight = frameHeight * 3.0 / 350.0 / (frameWidth * 4.0 / 640.0);
    auto centreBelowApex = [&](int inner) {
        const double height = std::max(1, static_cast<int>(inner * seenHeight + 0.5));
        return (inner * inner / 4.0 + height * height) / (2.0 * height);
    };
    int inner = size;
    while (inner > 1 && centreBelowApex(inner) > safeRadius) {
        --inner;
    }
    const std::vector<png_byte> icon = iconPixels(inner, board);
    const int innerHeight = std::max(1, static_cast<int>(inner * seenHeight + 0.5));
    const int apexTop = (inner - innerHeight) / 2;
    const int left = (size - inner) / 2;
    const int top = static_cast<int>(std::lround(size / 2.0 - centreBelowApex(inner))) - apexTop;
    for (int y = 0; y < inner; ++y) {
        for (int x = 0; x < inner; ++x) {
            const png_byte* from = &icon[(static_cast<std::size_t>(y) * inner + x) * 4];
            const int ty = top + y;
            const int tx = left + x;
            if (from[3] == 0 || ty < 0 || ty >= size || tx < 0 || tx >= size) {
                continue;
            }
            png_byte* out = &pixels[(static_cast<std::size_t>(ty) * size + tx) * 4];
            std::copy(from, from + 3, out);
        }
    }
    return pixels;
}

// The whole screen as a player sees it, at 4:3, as large as WIDTH x HEIGHT allows and in its
// middle, on black; each pixel the mean of 4 x 4 samples of the screen, so the enlargement is
// smooth, as the page shows it.
std::vector<png_byte> screenshotPixels(int width, int height, const Board& screen) {
    const int shownWidth = std::min(width, height * 4 / 3);
    const int shownHeight = shownWidth * 3 / 4;
    const int left = (width - shownWidth) / 2;
    const int top = (height - shownHeight) / 2;
    const png_color background = screen.palette[0];
    std::vector<png_byte> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    constexpr int samples = 4;
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            png_byte* out = &pixels[(static_cast<std::size_t>(v) * width + u) * 4];
            if (u < left || u >= left + shownWidth || v < top || v >= top + shownHeight) {
                out[0] = background.red;
                out[1] = background.green;
                out[2] = background.blue;
                continue;
            }
            std::array<int, 3> sum{};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const int x =
                        ((u - left) * samples + sx) * screen.width / (shownWidth * samples);
                    const int y =
                        ((v - top) * samples + sy) * screen.height / (shownHeight * samples);
                    const png_color c =
                        screen.palette
                            [screen.indices[static_cast<std::size_t>(y) * screen.width + x] & 15];
                    sum[0] += c.red;
                    sum[1] += c.green;
                    sum[2] += c.blue;
                }
            }
            for (std::size_t k = 0; k < 3; ++k) {
                out[k] =
                    static_cast<png_byte>((sum[k] + samples * samples / 2) / (samples * samples));
            }
        }
    }
    return pixels;
}

bool writePng(const char* path, int width, int height, const std::vector<png_byte>& pixels) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, pixels.data() + static_cast<std::ptrdiff_t>(y) * width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The same pixels as a C++ table, for the window to carry as its icon.
bool writeTable(const char* path, int size, const std::vector<png_byte>& pixels) {
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "// Made by make_icon from the game's board picture. Do not edit.\n"
                       "#include <cstdint>\n\nnamespace zevra {\n\n");
    std::fprintf(file, "extern const int windowIconSize = %d;\n", size);
    std::fprintf(file, "extern const std::uint8_t windowIconRgba[%zu] = {\n", pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::fprintf(file, "%s%u,", i % 16 == 0 ? (i == 0 ? "    " : "\n    ") : " ",
                     static_cast<unsigned>(pixels[i]));
    }
    std::fprintf(file, "\n};\n\n} // namespace zevra\n");
    return std::fclose(file) == 0;
}

} // namespace

// An .ico of PNG pictures, as Windows reads them: a header, a directory entry for each
// picture (its size, 0 for 256), then the PNG files themselves.
int writeIco(int count, char** pngs, const char* out) {
    std::vector<std::vector<unsigned char>> files;
    for (int i = 0; i < count; ++i) {
        std::FILE* file = std::fopen(pngs[i], "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "make_icon: cannot read %s\n", pngs[i]);
            return 1;
        }
        std::vector<unsigned char> bytes;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
            bytes.push_back(static_cast<unsigned char>(c));
        }
        std::fclose(file);
        if (bytes.size() < 24) {
            std::fprintf(stderr, "make_icon: %s is no PNG\n", pngs[i]);
            return 1;
        }
        files.push_back(std::move(bytes));
    }
    std::vector<unsigned char> ico;
    auto put16 = [&](unsigned v) {
        ico.insert(ico.end(),
                   {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)});
    };
    auto put32 = [&](unsigned long v) {
        put16(v & 0xFFFF);
        put16((v >> 16) & 0xFFFF);
    };
    put16(0);
    put16(1);
    put16(static_cast<unsigned>(files.size()));
    unsigned long offset = 6 + 16 * files.size();
    for (const auto& png : files) {
        // The PNG header's width and height, big-endian at bytes 16 and 20.
        const unsigned width = png[18] << 8 | png[19];
        const unsigned height = png[22] << 8 | png[23];
        ico.push_back(static_cast<unsigned char>(width >= 256 ? 0 : width));
        ico.push_back(static_cast<unsigned char>(height >= 256 ? 0 : height));
        ico.push_back(0);
        ico.push_back(0);
        put16(1);
        put16(32);
        put32(png.size());
        put32(offset);
        offset += png.size();
    }
    for (const auto& png : files) {
        ico.insert(ico.end(), png.begin(), png.end());
    }
    std::FILE* file = std::fopen(out, "wb");
    if (file == nullptr || std::fwrite(ico.data(), 1, ico.size(), file) != ico.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

// Reads the picture at PATH, says why not when it cannot.
bool readOrSay(const char* path, Board& board) {
    if (read(path, board)) {
        return true;
    }
    std::fprintf(stderr, "make_icon: cannot read a board picture from %s\n", path);
    return false;
}

int writeOrSay(const char* path, int width, int height, const std::vector<png_byte>& pixels) {
    if (writePng(path, width, height, pixels)) {
        return 0;
    }
    std::fprintf(stderr, "make_icon: cannot write %s\n", path);
    return 1;
}

// A size given on the command line: 1 to 4096 pixels, or 0, said, when it is none.
int sizeOf(const char* text) {
    const int size = std::atoi(text);
    if (size >= 1 && size <= 4096) {
        return size;
    }
    std::fprintf(stderr, "make_icon: no size in pixels: %s\n", text);
    return 0;
}

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    if (argc >= 4 && mode == "--ico") {
        return writeIco(argc - 3, argv + 3, argv[2]);
    }
    Board board;
    if (argc == 5 && mode == "--maskable") {
        const int size = sizeOf(argv[3]);
        if (size == 0 || !readOrSay(argv[2], board)) {
            return 1;
        }
        return writeOrSay(argv[4], size, size, maskablePixels(size, board));
    }
    if (argc == 6 && mode == "--screenshot") {
        const int width = sizeOf(argv[3]);
        const int height = sizeOf(argv[4]);
        if (width == 0 || height == 0 || !readOrSay(argv[2], board)) {
            return 1;
        }
        return writeOrSay(argv[5], width, height, screenshotPixels(width, height, board));
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: make_icon BOARD.png SIZE OUT.png [OUT.cpp]\n"
                             "       make_icon --maskable BOARD.png SIZE OUT.png\n"
                             "       make_icon --screenshot SCREEN.png WIDTH HEIGHT OUT.png\n"
                             "       make_icon --ico OUT.ico ICON.png...\n");
        return 2;
    }
    const int size = sizeOf(argv[2]);
    if (size == 0 || size > 1024 || !readOrSay(argv[1], board)) {
        return 1;
    }
    const std::vector<png_byte> pixels = iconPixels(size, board);
    if (writeOrSay(argv[3], size, size, pixels) != 0) {
        return 1;
    }
    if (argc == 5 && !writeTable(argv[4], size, pixels)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
