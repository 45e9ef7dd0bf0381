#pragma once
// The title and board images built as start-up builds them, for the picture tests.

#include "platform/console.hpp"
#include "platform/sprite_store.hpp"
#include "presenters/headless/headless_presenter.hpp"

#include <set>
#include <vector>

namespace zevra::testing {

struct BuiltImages {
    BuiltImages();
    HeadlessPresenter presenter{{}};
    Console console{presenter};
    SpriteStore titleStore;
    SpriteStore boardStore;
};

// An image's pixels, row by row, read back by stamping it on a clear screen.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    std::set<int> colours() const { return {pixels.begin(), pixels.end()}; }
};

ImagePixels imagePixels(const SpriteStore& store, SpriteSlot slot);

} // namespace zevra::testing
