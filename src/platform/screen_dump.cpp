/*
 * Writes a screen to disk in two forms, a palette PNG and plain text, through a shared path for
 * opening, closing and reporting errors. Each writer opens its file first, produces the content
 * from the screen's read-only accessors, and hands the file to closeChecked, because data still
 * buffered can fail as late as the close. Failures leave as a ProgramExit naming the path and the
 * reason.
 */
#include "platform/screen_dump.hpp"

#include "platform/program_exit.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <vector>

namespace zevra {

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& why) {
    throw ProgramExit(exitStatus::error, "zevra: cannot write " + path + ": " + why);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        cannotWrite(path, std::strerror(errno));
    }
    return file;
}

void closeChecked(File file, const std::string& path) {
    // The flush pushes buffered bytes out so that a full disk shows here, and ferror picks up
    // write errors from earlier calls.
    const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
    // release gives up ownership first, so FileCloser cannot close the file a second time. fclose
    // stands before the || so that it runs even when the flush failed.
    if (std::fclose(file.release()) != 0 || !flushed) {
        cannotWrite(path, std::strerror(errno));
    }
}

} // namespace

void writeScreenPng(const std::string& path, const Screen& screen) {
    File file = openForWriting(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A null info covers both failed allocations, since info is also null when png is.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        cannotWrite(path, "out of memory");
    }
    std::vector<png_color> palette;
    for (const Rgb& colour : screen.displayPalette()) {
        palette.push_back(png_color{colour.r, colour.g, colour.b});
    }
    std::vector<png_bytep> rows(screenHeight);
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    for (int y = 0; y < screenHeight; ++y) {
        // libpng only reads the rows; its interface is not const-correct.
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(pixels.data() + static_cast<std::ptrdiff_t>(y) * screenWidth);
    }
    // libpng reports errors by jumping back here. The palette and rows are built before this
    // point, so the jump passes over no vector's construction. png and info are raw pointers and
    // must be destroyed before the throw, while unwinding releases the rest.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        cannotWrite(path, "libpng failed");
    }
    png_init_io(png, file.get());
    // A depth of 8 matches the one byte per pixel in the screen, so rows go out unconverted.
    png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    closeChecked(std::move(file), path);
}

std::string screenText(const Screen& screen) {
    std::string text;
    // 25 rows of 80 characters and a newline make 2025 bytes.
    text.reserve(static_cast<std::size_t>(textRows) * (textColumns + 1));
    for (int row = 1; row <= textRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            text += screen.cellText(row, column);
        }
        text += '\n';
    }
    return text;
}

void writeScreenText(const std::string& path, const Screen& screen) {
    File file = openForWriting(path);
    const std::string text = screenText(screen);
    // The result is not tested here, because a short write sets the error flag that closeChecked
    // reads.
    std::fwrite(text.data(), 1, text.size(), file.get());
    closeChecked(std::move(file), path);
}

} // namespace zevra
