#include "presenters/presentation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zevra {

Rect fitDisplayAspect(int outputWidth, int outputHeight) {
    Rect rect;
    if (outputWidth * displayAspectHeight > outputHeight * displayAspectWidth) {
        rect.height = outputHeight;
        rect.width = outputHeight * displayAspectWidth / displayAspectHeight;
    } else {
        rect.width = outputWidth;
        rect.height = outputWidth * displayAspectHeight / displayAspectWidth;
    }
    rect.x = (outputWidth - rect.width) / 2;
    rect.y = (outputHeight - rect.height) / 2;
    return rect;
}

WindowFit fitWindow(std::optional<int> scale, int usableWidth, int usableHeight,
                    const Decorations& decorations, double density) {
    const int roomWidth = std::max(usableWidth - decorations.left - decorations.right, 1);
    const int roomHeight = std::max(usableHeight - decorations.top - decorations.bottom, 1);
    const auto fits = [&](int times) {
        return times * screenWidth <= roomWidth && times * scaleUnitHeight <= roomHeight;
    };
    if (scale) {
        int fitting = std::max(*scale, 1);
        while (fitting > 1 && !fits(fitting)) {
            --fitting;
        }
        // Where not even --scale 1 fits, the largest 4:3 size that does, as without a scale.
        if (fits(fitting)) {
            return WindowFit{fitting * screenWidth, fitting * scaleUnitHeight, fitting};
        }
    }
    // Twice the picture's 4:3 size at the desktop's density when it fits (its width a
    // multiple of 4, so that it is 4:3 to the pixel).
    const int width =
        static_cast<int>(std::lround(2 * screenWidth * std::max(density, 1.0) / 4)) * 4;
    const int height = width * displayAspectHeight / displayAspectWidth;
    if (roomWidth >= width && roomHeight >= height) {
        return WindowFit{width, height, std::nullopt};
    }
    const Rect fit = fitDisplayAspect(roomWidth, roomHeight);
    if (fit.width < smallestWindowWidth || fit.height < smallestWindowHeight) {
        return WindowFit{smallestWindowWidth, smallestWindowHeight, std::nullopt};
    }
    return WindowFit{fit.width, fit.height, std::nullopt};
}

std::optional<std::string> smallerWindowNotice(std::optional<int> scale, const WindowFit& fit,
                                               int usableWidth, int usableHeight,
                                               const Decorations& frame) {
    if (!scale || fit.scale == scale) {
        return std::nullopt;
    }
    const auto size = [](int width, int height) {
        return std::to_string(width) + " x " + std::to_string(height);
    };
    std::string notice = "a window of --scale " + std::to_string(*scale) + " (" +
                         size(*scale * screenWidth, *scale * scaleUnitHeight) +
                         ") does not fit the desktop (" + size(usableWidth, usableHeight) +
                         "); using ";
    if (fit.scale) {
        return notice + "--scale " + std::to_string(*fit.scale);
    }
    if (fit.width + frame.left + frame.right <= usableWidth &&
        fit.height + frame.top + frame.bottom <= usableHeight) {
        return notice + "a window of " + size(fit.width, fit.height) + ", the largest that fits";
    }
    return notice + "the smallest window, " + size(fit.width, fit.height) +
           ", which does not fit either";
}

Rect placeWindow(std::optional<int> scale, const Rect& usable, const Decorations& frame,
                 double density) {
    const WindowFit fit = fitWindow(scale, usable.width, usable.height, frame, density);
    const int outerWidth = fit.width + frame.left + frame.right;
    const int outerHeight = fit.height + frame.top + frame.bottom;
    return Rect{usable.x + std::max((usable.width - outerWidth) / 2, 0) + frame.left,
                usable.y + std::max((usable.height - outerHeight) / 2, 0) + frame.top, fit.width,
                fit.height};
}

std::size_t monitorForStart(std::span<const Rect> monitors, std::optional<Point> pointer) {
    for (std::size_t i = 0; pointer && i < monitors.size(); ++i) {
        const Rect& monitor = monitors[i];
        if (pointer->x >= monitor.x && pointer->x < monitor.x + monitor.width &&
            pointer->y >= monitor.y && pointer->y < monitor.y + monitor.height) {
            return i;
        }
    }
    return 0;
}

Rect screenshotSize(int outputWidth, int outputHeight) {
    constexpr Rect smallest{0, 0, 1280, 960};
    const Rect shown = fitDisplayAspect(outputWidth, outputHeight);
    return shown.width < smallest.width ? smallest : Rect{0, 0, shown.width, shown.height};
}

Prescale prescaleFor(const Rect& target) {
    auto factor = [](int size, int source) { return std::max(1, (size + source - 1) / source); };
    return Prescale{factor(target.width, screenWidth), factor(target.height, screenHeight)};
}

std::optional<Point> screenPointAt(Point output, const Rect& target) {
    if (target.width <= 0 || target.height <= 0 || output.x < target.x || output.y < target.y ||
        output.x >= target.x + target.width || output.y >= target.y + target.height) {
        return std::nullopt;
    }
    return Point{(output.x - target.x) * screenWidth / target.width,
                 (output.y - target.y) * screenHeight / target.height};
}

std::vector<Key> keysForClick(std::span<const ClickTarget> targets, Point output,
                              const Rect& target) {
    const auto at = screenPointAt(output, target);
    if (!at) {
        return {};
    }
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.contains(*at)) {
            return clickTarget.keys;
        }
    }
    return {};
}

namespace {

// How far a point lies from a disc's centre, in the disc's own widths and heights (squared):
// 0.25 on its edge.
double discDistance(const ClickTarget& disc, Point at) {
    const double dx = (at.x - (disc.topLeft.x + disc.width / 2.0)) / disc.width;
    const double dy = (at.y - (disc.topLeft.y + disc.height / 2.0)) / disc.height;
    return dx * dx + dy * dy;
}

// How far a point lies from a box beside it on its line (or the lines next to it), in screen
// pixels across; none when it is on no such line.
std::optional<int> boxDistance(const ClickTarget& box, Point at) {
    if (at.y < box.topLeft.y - cellHeight || at.y >= box.topLeft.y + box.height + cellHeight) {
        return std::nullopt;
    }
    return std::max({box.topLeft.x - at.x, at.x - (box.topLeft.x + box.width - 1), 0});
}

} // namespace

std::vector<Key> keysForTap(std::span<const ClickTarget> targets, Point output,
                            const Rect& target) {
    const auto at = screenPointAt(output, target);
    if (!at) {
        return {};
    }
    const ClickTarget* nearest = nullptr;
    double nearestDisc = 1.0;
    int nearestBox = boxReach + 1;
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.contains(*at)) {
            return clickTarget.keys;
        }
    }
    for (const ClickTarget& clickTarget : targets) {
        if (clickTarget.round) {
            if (const double distance = discDistance(clickTarget, *at); distance <= nearestDisc) {
                nearestDisc = distance;
                nearest = &clickTarget;
            }
        }
    }
    if (nearest == nullptr) {
        for (const ClickTarget& clickTarget : targets) {
            const auto distance = clickTarget.round ? std::nullopt : boxDistance(clickTarget, *at);
            if (distance && *distance < nearestBox) {
                nearestBox = *distance;
                nearest = &clickTarget;
            }
        }
    }
    return nearest != nullptr ? nearest->keys : std::vector<Key>{};
}

bool TypeAhead::push(std::span<const Key> keys) {
    if (keys.size() > capacity - waiting_.size()) {
        return false;
    }
    waiting_.insert(waiting_.end(), keys.begin(), keys.end());
    return true;
}

std::size_t TypeAhead::feed(KeyQueue& keys) {
    std::size_t moved = 0;
    while (!waiting_.empty() && keys.push(waiting_.front())) {
        waiting_.pop_front();
        ++moved;
    }
    return moved;
}

void composeFrame(const Screen& screen, std::vector<std::uint32_t>& frame) {
    const auto palette = screen.displayPalette();
    std::array<std::uint32_t, colourIndices> argb{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        argb[i] = 0xFF000000U | (std::uint32_t{palette[i].r} << 16) |
                  (std::uint32_t{palette[i].g} << 8) | palette[i].b;
    }
    const std::vector<std::uint8_t>& pixels = screen.pixels();
    frame.resize(pixels.size());
    std::transform(pixels.begin(), pixels.end(), frame.begin(),
                   [&argb](std::uint8_t index) { return argb[index & 0x0F]; });
}

namespace {

// Where one row of pixels differs from another: its first and last differing columns, or none.
// Whole words are compared first, since most rows of a frame do not change at all.
std::optional<std::pair<int, int>> differingColumns(const std::uint8_t* row,
                                                    const std::uint8_t* other) {
    constexpr int word = sizeof(std::uint64_t);
    static_assert(screenWidth % word == 0);
    const auto wordsDiffer = [&](int x) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, row + x, word);
        std::memcpy(&b, other + x, word);
        return a != b;
    };
    int left = 0;
    while (left < screenWidth && !wordsDiffer(left)) {
        left += word;
    }
    if (left == screenWidth) {
        return std::nullopt;
    }
    int right = screenWidth - word;
    while (!wordsDiffer(right)) {
        right -= word;
    }
    right += word - 1;
    while (row[left] == other[left]) {
        ++left;
    }
    while (row[right] == other[right]) {
        --right;
    }
    return std::pair{left, right};
}

// The bands of rows that differ from `otherRow(y)`, each as wide as where they differ.
template <typename OtherRow>
std::vector<Rect> bandsDiffering(std::span<const std::uint8_t> pixels, OtherRow otherRow) {
    std::vector<Rect> bands;
    int lastRow = -bandGap;
    for (int y = 0; y < screenHeight; ++y) {
        const auto columns = differingColumns(
            pixels.data() + static_cast<std::size_t>(y) * screenWidth, otherRow(y));
        if (!columns) {
            continue;
        }
        const auto [left, right] = *columns;
        if (!bands.empty() && y - lastRow < bandGap) {
            Rect& band = bands.back();
            const int end = std::max(band.x + band.width, right + 1);
            band.x = std::min(band.x, left);
            band.width = end - band.x;
            band.height = y + 1 - band.y;
        } else {
            bands.push_back(Rect{left, y, right + 1 - left, 1});
        }
        lastRow = y + 1;
    }
    return bands;
}

} // namespace

std::vector<Rect> changedBands(std::span<const std::uint8_t> before,
                               std::span<const std::uint8_t> after) {
    return bandsDiffering(
        after, [&](int y) { return before.data() + static_cast<std::size_t>(y) * screenWidth; });
}

std::vector<Rect> bandsUnlike(std::span<const std::uint8_t> pixels, std::uint8_t colour) {
    std::array<std::uint8_t, screenWidth> plainRow{};
    plainRow.fill(colour);
    return bandsDiffering(pixels, [&](int) { return plainRow.data(); });
}

void CursorBlink::start(bool wanted, Clock::time_point now) {
    wanted_ = wanted;
    on_ = true;
    next_ = now + interval;
    settle_ = now + settleAfter;
}

void CursorBlink::tick(Clock::time_point now) {
    if (wanted_ && now >= next_) {
        on_ = now < settle_ ? !on_ : true;
        next_ = now + interval;
    }
}

std::optional<CursorBlink::Clock::time_point> CursorBlink::nextChange() const {
    if (wanted_ && next_ < settle_) {
        return next_;
    }
    return std::nullopt;
}

std::optional<TypingCursor> CursorBlink::shown(const Screen& screen) const {
    if (!wanted_ || !on_) {
        return std::nullopt;
    }
    return TypingCursor{screen.cursor(), screen.cursorShape(), screen.textColour()};
}

namespace {

// Screen pixels from (left, top) to (right, bottom), ends excluded, stretched over the target.
Rect stretched(int left, int top, int right, int bottom, const Rect& target) {
    const int x0 = target.x + left * target.width / screenWidth;
    const int x1 = target.x + right * target.width / screenWidth;
    const int y0 = target.y + top * target.height / screenHeight;
    const int y1 = target.y + bottom * target.height / screenHeight;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

} // namespace

namespace {

// The notice's margins in dots: beside its text and above it; the band is a cell's height
// and twice the top margin high.
constexpr int noticeMarginX = 4;
constexpr int noticeMarginY = 3;

} // namespace

NoticeLayout noticeLayout(const Rect& target) {
    // Twice the font's size, or more on a picture over 960 high.
    const int dotSize = std::max(2, target.height / 480);
    const int bandHeight = (cellHeight + 2 * noticeMarginY) * dotSize;
    const int columns = (target.width / dotSize - 2 * noticeMarginX) / cellWidth;
    return NoticeLayout{
        Rect{target.x, target.y + target.height - bandHeight, target.width, bandHeight}, dotSize,
        static_cast<std::size_t>(std::max(1, columns))};
}

Rect noticeCell(const NoticeLayout& layout, std::size_t column) {
    const int dot = layout.dotSize;
    return Rect{layout.band.x + (noticeMarginX + static_cast<int>(column) * cellWidth) * dot,
                layout.band.y + noticeMarginY * dot, cellWidth * dot, cellHeight * dot};
}

Rect cellRect(TextPosition cell, const Rect& target) {
    const int left = (std::clamp(cell.column, 1, textColumns) - 1) * cellWidth;
    const int top = (std::clamp(cell.row, 1, textRows) - 1) * cellHeight;
    return stretched(left, top, left + cellWidth, top + cellHeight, target);
}

std::vector<Rect> cursorBands(const TypingCursor& cursor, const Rect& target) {
    if (cursor.cell.column < 1 || cursor.cell.column > textColumns + 1 || cursor.cell.row < 1 ||
        cursor.cell.row > textRows) {
        return {};
    }
    // A pending wrap puts the cursor past column 80: it stays in sight on the last cell until
    // the next character wraps.
    const int left = (std::min(cursor.cell.column, textColumns) - 1) * cellWidth;
    const int top = (cursor.cell.row - 1) * cellHeight;
    const int lastLine = cellHeight - 1;
    const int start = std::clamp(cursor.shape.start, 0, lastLine);
    const int stop = std::clamp(cursor.shape.stop, 0, lastLine);
    auto band = [&](int firstLine, int lastLineShown) {
        return stretched(left, top + firstLine, left + cellWidth, top + lastLineShown + 1, target);
    };
    if (start <= stop) {
        return {band(start, stop)};
    }
    return {band(0, stop), band(start, lastLine)};
}

} // namespace zevra
