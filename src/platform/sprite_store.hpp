#pragma once
// A store of captured screen images: a fixed number of 16-bit elements, allocated once.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zevra {

// The element index at which one image begins.
using SpriteSlot = std::size_t;

class SpriteStore {
public:
    explicit SpriteStore(std::size_t elementCount) : elements_(elementCount, 0) {}

    std::size_t size() const { return elements_.size(); }
    std::int16_t operator[](std::size_t index) const { return elements_[index]; }
    std::int16_t& operator[](std::size_t index) { return elements_[index]; }
    // The image bytes from an element on: elements hold their bytes little-endian, so on a
    // little-endian machine the elements' memory is the byte stream itself.
    const unsigned char* bytesFrom(std::size_t index) const {
        return reinterpret_cast<const unsigned char*>(elements_.data() + index);
    }

private:
    std::vector<std::int16_t> elements_;
};

// The captured-image layout: a header of two 16-bit words (width and height in pixels), then for
// every pixel row the four bit planes (plane k holds bit k of each colour index, the leftmost
// pixel in the top bit), ceil(width / 8) bytes each. Bytes pack little-endian into elements.
inline constexpr std::size_t colourPlanes = 4;
inline constexpr std::size_t imageHeaderBytes = 4;

constexpr std::size_t planeRowBytes(std::size_t width) {
    return (width + 7) / 8;
}

constexpr std::size_t imageBytes(std::size_t width, std::size_t height) {
    return imageHeaderBytes + colourPlanes * height * planeRowBytes(width);
}

constexpr std::size_t imageElements(std::size_t width, std::size_t height) {
    return (imageBytes(width, height) + 1) / 2;
}

struct ImageSize {
    int width = 0;
    int height = 0;
};

} // namespace zevra
