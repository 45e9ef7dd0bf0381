// Makes the desktop icon from the game's own picture: the disc of hole 1 with its peg, cut from
// a headless dump of a full board and enlarged or reduced with nearest-neighbour to a square,
// which also gives the disc the round shape it has on a 4:3 screen. The background is clear.
//   make_icon BOARD.png SIZE OUT.png
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Hole 1's disc on the board: 41 pixels wide and 31 high from its top-left pixel.
constexpr int discLeft = 320;
constexpr int discTop = 55;
constexpr int discWidth = 41;
constexpr int discHeight = 31;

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
    return board.width >= discLeft + discWidth && board.height >= discTop + discHeight;
}

bool write(const char* path, int size, const Board& board) {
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
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Clear is the background around the disc: black reached from the cut's edge without
    // crossing a colour. The peg's black numeral lies inside the green and stays.
    std::vector<bool> clear(static_cast<std::size_t>(discWidth * discHeight), false);
    auto black = [&](int x, int y) {
        return board
                   .indices[static_cast<std::size_t>((discTop + y) * board.width + discLeft + x)] ==
               0;
    };
    std::vector<std::pair<int, int>> pending;
    for (int x = 0; x < discWidth; ++x) {
        pending.insert(pending.end(), {{x, 0}, {x, discHeight - 1}});
    }
    for (int y = 0; y < discHeight; ++y) {
        pending.insert(pending.end(), {{0, y}, {discWidth - 1, y}});
    }
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        const auto at = static_cast<std::size_t>(y * discWidth + x);
        if (x < 0 || y < 0 || x >= discWidth || y >= discHeight || clear[at] || !black(x, y)) {
            continue;
        }
        clear[at] = true;
        pending.insert(pending.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    }
    std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
    for (int v = 0; v < size; ++v) {
        for (int u = 0; u < size; ++u) {
            const int x = discLeft + (2 * u + 1) * discWidth / (2 * size);
            const int y = discTop + (2 * v + 1) * discHeight / (2 * size);
            const png_byte index = board.indices[static_cast<std::size_t>(y * board.width + x)];
            const png_color colour = board.palette[index];
            png_byte* out = &row[static_cast<std::size_t>(u) * 4];
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
            out[3] =
                clear[static_cast<std::size_t>((y - discTop) * discWidth + x - discLeft)] ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon BOARD.png SIZE OUT.png\n");
        return 2;
    }
    Board board;
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024 || !read(argv[1], board)) {
        std::fprintf(stderr, "make_icon: cannot read a board picture from %s\n", argv[1]);
        return 1;
    }
    if (!write(argv[3], size, board)) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
