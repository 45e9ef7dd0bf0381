#include "platform/presenter.hpp"

namespace zevra {

bool ClickTarget::contains(Point p) const {
    const int dx = p.x - topLeft.x;
    const int dy = p.y - topLeft.y;
    if (dx < 0 || dy < 0 || dx >= width || dy >= height) {
        return false;
    }
    if (!round) {
        return true;
    }
    // Inside the ellipse through the box's edges, measured from pixel centres, in whole
    // numbers: (2dx + 1 - w)^2 / w^2 + (2dy + 1 - h)^2 / h^2 <= 1.
    const long ex = 2L * dx + 1 - width;
    const long ey = 2L * dy + 1 - height;
    const long w2 = static_cast<long>(width) * width;
    const long h2 = static_cast<long>(height) * height;
    return ex * ex * h2 + ey * ey * w2 <= w2 * h2;
}

} // namespace zevra
