#include "presenters/picture_fit.hpp"

#include <algorithm>
#include <array>

namespace zevra {

namespace {

constexpr unsigned weightOne = 256;

// `weight` 256ths of the way from one colour to the other, each channel on its own (red and
// blue together, as they cannot carry into each other).
std::uint32_t mix(std::uint32_t from, std::uint32_t to, unsigned weight) {
    const unsigned keep = weightOne - weight;
    const std::uint32_t redBlue =
        (((from & 0xFF00FFU) * keep + (to & 0xFF00FFU) * weight) >> 8) & 0xFF00FFU;
    const std::uint32_t green =
        (((from & 0x00FF00U) * keep + (to & 0x00FF00U) * weight) >> 8) & 0x00FF00U;
    return 0xFF000000U | redBlue | green;
}

} // namespace

PictureColours pictureColours(const Screen& screen) {
    PictureColours colours{};
    const auto palette = screen.displayPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        colours[i] = 0xFF000000U | (std::uint32_t{palette[i].r} << 16) |
                     (std::uint32_t{palette[i].g} << 8) | palette[i].b;
    }
    return colours;
}

// Output pixel i's centre, (i + 1/2) of the size, is (i + 1/2) * enlarged / size - 1/2 in the
// enlargement's pixels (centre to centre), in 256ths; the enlargement is never smaller than the
// size, so it is never negative. Its two neighbours there are blocks of one screen pixel each.
std::vector<PictureFit::Sample> PictureFit::samples(int size, int screenSize, int factor) {
    std::vector<Sample> samples(static_cast<std::size_t>(std::max(size, 0)));
    const long long enlarged = static_cast<long long>(screenSize) * factor;
    for (int i = 0; i < size; ++i) {
        const long long at = ((2LL * i + 1) * enlarged - size) * weightOne / (2LL * size);
        const long long left = at / weightOne;
        const long long right = std::min(left + 1, enlarged - 1);
        Sample& sample = samples[static_cast<std::size_t>(i)];
        sample.first = static_cast<std::uint16_t>(left / factor);
        sample.second = static_cast<std::uint16_t>(right / factor);
        sample.weight =
            sample.first == sample.second ? 0 : static_cast<std::uint16_t>(at % weightOne);
    }
    return samples;
}

PictureFit::PictureFit(int width, int height) {
    const Prescale factor = prescaleFor(Rect{0, 0, width, height});
    columns_ = samples(width, screenWidth, factor.x);
    rows_ = samples(height, screenHeight, factor.y);
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        if (columns_[x].first != columns_[x].second) {
            blendedColumns_.push_back(static_cast<int>(x));
        }
    }
}

Rect PictureFit::areaOf(const Rect& screenBox) const {
    // The output pixels whose second screen pixel is at or after the box's start and whose
    // first is before its end: both run on with the output pixels.
    auto span = [](const std::vector<Sample>& samples, int from, int to) {
        const auto begin = std::partition_point(
            samples.begin(), samples.end(), [from](const Sample& s) { return s.second < from; });
        const auto end = std::partition_point(begin, samples.end(),
                                              [to](const Sample& s) { return s.first < to; });
        return std::pair{static_cast<int>(begin - samples.begin()), static_cast<int>(end - begin)};
    };
    const auto [x, width] = span(columns_, screenBox.x, screenBox.x + screenBox.width);
    const auto [y, height] = span(rows_, screenBox.y, screenBox.y + screenBox.height);
    if (width <= 0 || height <= 0 || screenBox.width <= 0 || screenBox.height <= 0) {
        return Rect{};
    }
    return Rect{x, y, width, height};
}

Rect PictureFit::cursorArea(const TypingCursor& cursor) const {
    Rect area = areaOf(cellOnScreen(cursor.cell));
    for (const Rect& band : cursorBands(cursor, Rect{0, 0, width(), height()})) {
        if (band.width <= 0 || band.height <= 0) {
            continue;
        }
        if (area.width <= 0 || area.height <= 0) {
            area = band;
            continue;
        }
        const int right = std::max(area.x + area.width, band.x + band.width);
        const int bottom = std::max(area.y + area.height, band.y + band.height);
        area.x = std::min(area.x, band.x);
        area.y = std::min(area.y, band.y);
        area.width = right - area.x;
        area.height = bottom - area.y;
    }
    return area;
}

void PictureFit::draw(std::span<const std::uint8_t> indices, const PictureColours& colours,
                      const Rect& area, std::uint32_t* pixels, std::ptrdiff_t pitch) const {
    if (indices.size() < static_cast<std::size_t>(screenWidth) * screenHeight) {
        return;
    }
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.width, width());
    const int bottom = std::min(area.y + area.height, height());
    // The blended columns among the drawn ones (where an output pixel falls between two screen
    // pixels, about one in three).
    const auto blendedFrom = std::lower_bound(blendedColumns_.begin(), blendedColumns_.end(), left);
    const auto blendedTo = std::lower_bound(blendedFrom, blendedColumns_.end(), right);
    // One screen row's colours along the output row: each pixel its block's colour, then the
    // blended ones mixed where their two screen pixels differ.
    auto along = [&](const std::uint8_t* row, std::uint32_t* out) {
        for (int x = left; x < right; ++x) {
            out[x - left] = colours[row[columns_[static_cast<std::size_t>(x)].first] & 0x0FU];
        }
        for (auto x = blendedFrom; x != blendedTo; ++x) {
            const Sample& column = columns_[static_cast<std::size_t>(*x)];
            const unsigned second = row[column.second] & 0x0FU;
            if ((row[column.first] & 0x0FU) != second) {
                out[*x - left] = mix(out[*x - left], colours[second], column.weight);
            }
        }
    };
    std::vector<std::uint32_t> below(static_cast<std::size_t>(std::max(right - left, 0)));
    // Neighbouring output rows often sample the same screen rows alike: such a row is a copy.
    const Sample* previous = nullptr;
    const std::uint32_t* previousRow = nullptr;
    for (int y = top; y < bottom; ++y) {
        const Sample& sample = rows_[static_cast<std::size_t>(y)];
        std::uint32_t* out = pixels + (y - area.y) * pitch + (left - area.x);
        if (previous != nullptr && previous->first == sample.first &&
            previous->second == sample.second && previous->weight == sample.weight) {
            std::copy(previousRow, previousRow + (right - left), out);
            continue;
        }
        along(indices.data() + std::size_t{sample.first} * screenWidth, out);
        if (sample.first != sample.second) {
            along(indices.data() + std::size_t{sample.second} * screenWidth, below.data());
            for (int x = 0; x < right - left; ++x) {
                if (out[x] != below[static_cast<std::size_t>(x)]) {
                    out[x] = mix(out[x], below[static_cast<std::size_t>(x)], sample.weight);
                }
            }
        }
        previous = &sample;
        previousRow = out;
    }
}

RgbPicture fittedPicture(const Screen& screen, int width, int height) {
    const PictureFit fit(width, height);
    const PictureColours colours = pictureColours(screen);
    RgbPicture picture{fit.width(), fit.height(), {}};
    picture.rgb.reserve(static_cast<std::size_t>(fit.width()) * fit.height() * 3);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(fit.width()));
    for (int y = 0; y < fit.height(); ++y) {
        fit.draw(screen.pixels(), colours, Rect{0, y, fit.width(), 1}, row.data(), 0);
        for (const std::uint32_t pixel : row) {
            picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
            picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
            picture.rgb.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    return picture;
}

} // namespace zevra
