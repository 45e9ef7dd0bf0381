// The images: a rectangle of the screen captured into the store as four colour planes, and a
// stored image stamped back, replacing or XORed with what is there.
#include "platform/colour_planes.hpp"
#include "platform/program_exit.hpp"
#include "platform/screen.hpp"
#include "platform/screen_checks.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zevra {

using screen_checks::checkOnScreen;

namespace {

// Plane k's byte of eight pixels: bit k of each colour index, the first pixel in the top bit.
// The multiply gathers the eight isolated bits into the top byte without carries.
std::uint8_t planeByte(std::uint64_t colours, std::size_t plane) {
    const std::uint64_t bits = (colours >> plane) & 0x0101010101010101ULL;
    return static_cast<std::uint8_t>((bits * 0x8040201008040201ULL) >> 56);
}

} // namespace

void Screen::captureImage(Point corner1, Point corner2, SpriteStore& store, SpriteSlot slot) {
    checkOnScreen(corner1, "capture corner");
    checkOnScreen(corner2, "capture corner");
    const int left = std::min(corner1.x, corner2.x);
    const int top = std::min(corner1.y, corner2.y);
    const auto width = static_cast<std::size_t>(std::abs(corner2.x - corner1.x) + 1);
    const auto height = static_cast<std::size_t>(std::abs(corner2.y - corner1.y) + 1);
    const std::size_t elements = imageElements(width, height);
    if (slot > store.size() || elements > store.size() - slot) {
        screenError("an image of " + std::to_string(elements) + " elements does not fit at slot " +
                    std::to_string(slot) + " of a store of " + std::to_string(store.size()));
    }
    std::vector<std::uint8_t> bytes(elements * 2, 0);
    bytes[0] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(width >> 8);
    bytes[2] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(height >> 8);
    // Eight pixels at a time: bit k of each of eight colour indices gathers into plane k's
    // byte, the leftmost pixel in the top bit.
    const std::size_t rowBytes = planeRowBytes(width);
    std::size_t at = imageHeaderBytes;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &pixels_[index(left, top + static_cast<int>(y))];
        for (std::size_t chunk = 0; chunk < rowBytes; ++chunk) {
            std::uint64_t colours = 0;
            std::memcpy(&colours, row + chunk * 8, std::min<std::size_t>(8, width - chunk * 8));
            for (std::size_t plane = 0; plane < colourPlanes; ++plane) {
                bytes[at + plane * rowBytes + chunk] = planeByte(colours, plane);
            }
        }
        at += colourPlanes * rowBytes;
    }
    for (std::size_t e = 0; e < elements; ++e) {
        store[slot + e] = static_cast<std::int16_t>(bytes[2 * e] | (bytes[2 * e + 1] << 8));
    }
    frameListeners_(*this);
}

void Screen::stampImage(Point topLeft, const SpriteStore& store, SpriteSlot slot, PutMode mode) {
    const ImageSize size = imageSizeAt(store, slot);
    const auto width = static_cast<std::size_t>(size.width);
    const auto height = static_cast<std::size_t>(size.height);
    if (width == 0 || height == 0) {
        screenError("no image at slot " + std::to_string(slot));
    }
    if (imageElements(width, height) > store.size() - slot) {
        screenError("the image at slot " + std::to_string(slot) + " runs past its store");
    }
    checkOnScreen(topLeft, "stamp");
    checkOnScreen(Point{topLeft.x + size.width - 1, topLeft.y + size.height - 1}, "stamp corner");
    // Eight pixels at a time: the four plane bytes of a chunk make eight colour indices.
    const std::size_t rowBytes = planeRowBytes(width);
    const unsigned char* image = store.bytesFrom(slot);
    std::size_t at = imageHeaderBytes;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* row = &pixels_[index(topLeft.x, topLeft.y + static_cast<int>(y))];
        const unsigned char* plane0 = image + at;
        const unsigned char* plane1 = plane0 + rowBytes;
        const unsigned char* plane2 = plane1 + rowBytes;
        const unsigned char* plane3 = plane2 + rowBytes;
        for (std::size_t chunk = 0; chunk < rowBytes; ++chunk) {
            const std::uint64_t colours =
                planeSpread[plane0[chunk]] | planeSpread[plane1[chunk]] << 1 |
                planeSpread[plane2[chunk]] << 2 | planeSpread[plane3[chunk]] << 3;
            std::uint8_t* out = row + chunk * 8;
            const std::size_t count = std::min<std::size_t>(8, width - chunk * 8);
            if (count == 8) {
                std::uint64_t screenWord = 0;
                if (mode == PutMode::Xor) {
                    std::memcpy(&screenWord, out, sizeof screenWord);
                }
                screenWord ^= colours;
                std::memcpy(out, &screenWord, sizeof screenWord);
            } else {
                for (std::size_t k = 0; k < count; ++k) {
                    const auto colour = static_cast<std::uint8_t>(colours >> (8 * k));
                    out[k] =
                        mode == PutMode::Xor ? static_cast<std::uint8_t>(out[k] ^ colour) : colour;
                }
            }
        }
        at += colourPlanes * rowBytes;
    }
    paintedOver(topLeft.x, topLeft.y, topLeft.x + size.width - 1, topLeft.y + size.height - 1);
    ++revision_;
}

ImageSize imageSizeAt(const SpriteStore& store, SpriteSlot slot) {
    if (slot >= store.size() || store.size() - slot < 2) {
        screenError("slot " + std::to_string(slot) + " lies outside a store of " +
                    std::to_string(store.size()));
    }
    return ImageSize{static_cast<std::uint16_t>(store[slot]),
                     static_cast<std::uint16_t>(store[slot + 1])};
}

} // namespace zevra
