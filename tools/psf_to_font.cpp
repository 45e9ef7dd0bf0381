// Turns a PSF1 console font (plain or gzip-compressed) into the C++ glyph table of the text
// cells: one 8 x 14 glyph for each printable ASCII character, found through the font's Unicode
// table. Runs at build time, so the program itself never reads a font file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr int glyphHeight = 14;
constexpr char32_t firstPrintable = 0x20;
constexpr char32_t lastPrintable = 0x7e;

std::vector<std::uint8_t> readAll(const char* path) {
    std::vector<std::uint8_t> bytes;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) {
        return bytes;
    }
    std::array<std::uint8_t, 4096> buffer{};
    int got = 0;
    while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    gzclose(file);
    return bytes;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "psf_to_font: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return fail("usage: psf_to_font FONT.psf[.gz] OUTPUT.cpp");
    }
    const std::vector<std::uint8_t> font = readAll(argv[1]);
    if (font.size() < 4 || font[0] != 0x36 || font[1] != 0x04) {
        return fail(std::string(argv[1]) + " is not a PSF1 font");
    }
    const int mode = font[2];
    const int charSize = font[3];
    if (charSize != glyphHeight) {
        return fail("the font's glyphs are " + std::to_string(charSize) + " rows high, not 14");
    }
    if ((mode & 0x02) == 0) {
        return fail("the font has no Unicode table");
    }
    const std::size_t glyphCount = (mode & 0x01) != 0 ? 512 : 256;
    const std::size_t tableStart = 4 + glyphCount * glyphHeight;
    if (font.size() < tableStart) {
        return fail("the font is truncated");
    }

    // The Unicode table: for each glyph, 16-bit code points up to 0xFFFF; 0xFFFE starts the
    // multi-character sequences of that glyph, which the text cells never need.
    std::array<long, lastPrintable + 1> glyphOf{};
    glyphOf.fill(-1);
    std::size_t at = tableStart;
    for (std::size_t glyph = 0; glyph < glyphCount && at + 1 < font.size(); ++glyph) {
        bool inSequence = false;
        while (at + 1 < font.size()) {
            const unsigned code = font[at] | (font[at + 1] << 8);
            at += 2;
            if (code == 0xFFFF) {
                break;
            }
            if (code == 0xFFFE) {
                inSequence = true;
            } else if (!inSequence && code <= lastPrintable && glyphOf[code] < 0) {
                glyphOf[code] = static_cast<long>(glyph);
            }
        }
    }

    std::ofstream out(argv[2]);
    out << "// Generated at build time from " << argv[1] << "; do not edit.\n"
        << "#include \"platform/font.hpp\"\n\nnamespace zevra {\n\n"
        << "const std::array<Glyph, printableCount> printableGlyphs = {{\n";
    for (char32_t c = firstPrintable; c <= lastPrintable; ++c) {
        if (glyphOf[c] < 0) {
            return fail("the font has no glyph for character " + std::to_string(c));
        }
        out << "    {{";
        const std::size_t base = 4 + static_cast<std::size_t>(glyphOf[c]) * glyphHeight;
        for (int row = 0; row < glyphHeight; ++row) {
            out << (row == 0 ? "" : ", ") << static_cast<int>(font[base + row]);
        }
        out << "}},\n";
    }
    out << "}};\n\n} // namespace zevra\n";
    return out ? 0 : fail(std::string("cannot write ") + argv[2]);
}
