/*
 * Builds the stored pictures through one headless console and turns a stored image back into plain
 * pixel values.
 */
#include "support/pictures.hpp"

#include "graphics/hole_and_peg_images.hpp"
#include "graphics/title.hpp"

namespace zevra::testing {

BuiltImages::BuiltImages() : titleStore(titleStoreElements), boardStore(boardStoreElements) {
    playTitle(console, titleStore);
    buildHoleAndPegImages(console.screen(), boardStore);
}

ImagePixels imagePixels(const SpriteStore& store, SpriteSlot slot) {
    Screen screen;
    // Stamped at the origin, so image and screen coordinates agree; the loops then fill the pixels
    // in the row order that at() indexes.
    screen.stampImage({0, 0}, store, slot, PutMode::Replace);
    const ImageSize size = imageSizeAt(store, slot);
    ImagePixels image{size.width, size.height, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            image.pixels.push_back(screen.pixel(x, y));
        }
    }
    return image;
}

} // namespace zevra::testing
