/*
 * Decodes a PNG through libpng into one byte per pixel plus its palette, with an empty result when
 * the file cannot be opened or libpng reports an error.
 */
#include "support/png_reader.hpp"

#include <cstdio>
#include <png.h>

namespace zevra::testing {

std::optional<IndexedPng> readIndexedPng(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    IndexedPng image;
    // libpng reports errors by jumping back here with a nonzero value, so this one branch frees
    // its structures and closes the file for every later call.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) < 8) {
        png_set_packing(png);
    }
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (png_get_PLTE(png, info, &colours, &colourCount) != 0) {
        for (int i = 0; i < colourCount; ++i) {
            image.palette.push_back(Rgb{colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    // Must follow the packing request, so that the row size counts unpacked bytes: a 4-bit row 640
    // pixels wide takes 320 bytes packed and 640 here.
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    image.indices.resize(rowBytes * static_cast<std::size_t>(image.height));
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y) {
        // These pointers lead into indices, which must not be resized before the read.
        rows.push_back(image.indices.data() + rowBytes * static_cast<std::size_t>(y));
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return image;
}

} // namespace zevra::testing
