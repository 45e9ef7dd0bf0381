// What the window reads of X11 past SDL, where it is plain text: the desktop's density from its
// X resources.
#include "presenters/window/window_x11.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string_view>

namespace zevra::x11 {
namespace {

TEST(DesktopDensity, IsTheResourcesXftDpiOver96) {
    const struct {
        std::string_view resources;
        std::optional<double> density;
    } cases[] = {
        {"Xft.dpi:\t192\n", 2.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"Xft.dpi: 96", 1.0},
        {"*customization:\t-color\nXft.dpi:\t120.5\n", 120.5 / 96},
        // Less than the usual 96, or more than four times it: held to 1 and 4.
        {"Xft.dpi:\t72\n", 1.0},
        {"Xft.dpi:\t960\n", 4.0},
        // None said, or nothing a number: the desktop says nothing of its scale.
        {"", std::nullopt},
        {"Xft.antialias:\t1\n", std::nullopt},
        {"Xft.dpi:\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t192dots\n", std::nullopt},
        {"Xft.dpi:\t-192\n", std::nullopt},
        {"NotXft.dpi:\t192\n", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(densityFromResources(c.resources), c.density) << c.resources;
    }
}

} // namespace
} // namespace zevra::x11
