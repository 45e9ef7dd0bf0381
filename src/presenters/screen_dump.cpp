#include "presenters/screen_dump.hpp"

#include "platform/program_exit.hpp"
#include "presenters/file_pair.hpp"

#include <new>
#include <png.h>
#include <vector>

namespace zevra {

namespace {

// libpng reports through these: its errors come back to us to be told once, in our words,
// and it prints nothing of its own.
struct PngFailure {
    TemporaryFile* file = nullptr;
    std::string why;
    bool outOfMemory = false; // an allocation of libpng's or zlib's failed
};

extern "C" void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* failure = static_cast<PngFailure*>(png_get_io_ptr(png));
    try {
        failure->file->write(data, length);
        return;
    } catch (const ProgramExit& exit) {
        failure->why = exit.what();
    }
    // Outside the handler: libpng leaves by a long jump, which no C++ exception may cross.
    png_error(png, "write");
}
extern "C" void pngFlush(png_structp) {}
extern "C" png_voidp pngAllocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        static_cast<PngFailure*>(png_get_mem_ptr(png))->outOfMemory = true;
    }
    return memory;
}
extern "C" void pngFree(png_structp, png_voidp memory) {
    std::free(memory);
}
extern "C" void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
extern "C" void pngWarning(png_structp, png_const_charp) {}

// The screen's 640 x 350 pixels fill a 4:3 picture: each is 48 units wide to 35 high.
constexpr png_uint_32 screenPixelsPerUnitX = 48;
constexpr png_uint_32 screenPixelsPerUnitY = 35;

struct PngImage {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    std::vector<png_color> palette;
    std::vector<png_bytep> rows;
    png_uint_32 pixelsPerUnitX = 0;
    png_uint_32 pixelsPerUnitY = 0;
};

// Encodes the picture into the file, which stays under its temporary name.
void encodePng(TemporaryFile& file, const PngImage& image) {
    const std::string& path = file.path();
    PngFailure failure{&file, {}};
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, &failure, pngError,
                                                pngWarning, &failure, pngAllocate, pngFree);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::bad_alloc();
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (failure.outOfMemory) {
            throw std::bad_alloc();
        }
        if (!failure.why.empty()) {
            throw ProgramExit(exitStatus::error, failure.why);
        }
        cannotWrite(path, "the picture could not be encoded");
    }
    png_set_write_fn(png, &failure, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty()) {
        png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
    }
    if (image.pixelsPerUnitX != 0) {
        png_set_pHYs(png, info, image.pixelsPerUnitX, image.pixelsPerUnitY, PNG_RESOLUTION_UNKNOWN);
    }
    png_write_info(png, info);
    // libpng only reads the rows; its interface is not const-correct.
    png_write_image(png, const_cast<png_bytepp>(image.rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void writePng(const std::string& path, const PngImage& image, ExistingFile existing) {
    TemporaryFile file(path);
    encodePng(file, image);
    file.putInPlace(existing);
}

// The screen as a picture; the rows point into the screen, which must outlive it.
PngImage screenImage(const Screen& screen) {
    PngImage image{screenWidth, screenHeight,         PNG_COLOR_TYPE_PALETTE, {},
                   {},          screenPixelsPerUnitX, screenPixelsPerUnitY};
    for (const Rgb& colour : screen.displayPalette()) {
        image.palette.push_back(png_color{colour.r, colour.g, colour.b});
    }
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    for (int y = 0; y < screenHeight; ++y) {
        image.rows.push_back(
            const_cast<png_bytep>(pixels.data() + static_cast<std::ptrdiff_t>(y) * screenWidth));
    }
    return image;
}

// The picture's rows point into it, which must outlive the image.
PngImage rgbImage(const RgbPicture& picture) {
    PngImage image{picture.width, picture.height, PNG_COLOR_TYPE_RGB, {}, {}, 0, 0};
    for (int y = 0; y < picture.height; ++y) {
        image.rows.push_back(const_cast<png_bytep>(
            picture.rgb.data() + static_cast<std::ptrdiff_t>(y) * 3 * picture.width));
    }
    return image;
}

} // namespace

void writeScreenPng(const std::string& path, const Screen& screen, ExistingFile existing) {
    writePng(path, screenImage(screen), existing);
}

std::string screenText(const Screen& screen) {
    std::string text;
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
    writeFileWhole(path, screenText(screen));
}

void writeScreenDump(const std::string& path, const Screen& screen, ExistingFile existing,
                     Sync sync) {
    // Both whole before either is put in place: a failure leaves the pair of an earlier run
    // as it was, never a new picture beside an old text.
    TemporaryFile picture(path + ".png", sync);
    encodePng(picture, screenImage(screen));
    TemporaryFile text(path + ".txt", sync);
    const std::string cells = screenText(screen);
    text.write(cells.data(), cells.size());
    picture.finish();
    text.finish();
    putPairInPlace(picture, text, existing);
}

std::string writeRgbPngUnderFreeName(const RgbPicture& picture,
                                     const std::function<std::string()>& freeName) {
    TemporaryFile file(freeName());
    encodePng(file, rgbImage(picture));
    // Each name taken while the picture was encoded (another window's shot of the same second)
    // gives way to the next free one; a name said to be free again when it was just found taken,
    // or a hundred names taken one after the other, end the tries.
    for (int tries = 1;; ++tries) {
        try {
            file.putInPlace(ExistingFile::keep);
            return file.path();
        } catch (const FileNameTaken&) {
            if (tries == 100) {
                throw;
            }
            const std::string next = freeName();
            if (next == file.path()) {
                throw;
            }
            file.retarget(next);
        }
    }
}

} // namespace zevra