#pragma once
// Reads back the indexed PNG files the screen dumps write.

#include "platform/palette.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zevra::testing {

struct IndexedPng {
    int width = 0;
    int height = 0;
    int colourType = -1;
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;
    int at(int x, int y) const { return indices[static_cast<std::size_t>(y * width + x)]; }
};

std::optional<IndexedPng> readIndexedPng(const std::string& path);

} // namespace zevra::testing
