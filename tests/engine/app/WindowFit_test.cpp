/*
 * Checks that WindowFit shrinks a wanted 1280x720 window to the usable screen area with room for
 * its frame, keeping the shape.
 */
#include "engine/app/WindowFit.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The whole window, title bar included, fits the screens players have.
TEST(WindowFit, TheWindowShrinksToTheUsableAreaKeepingItsShape) {
    struct Case {
        const char* screen;
        int usableW, usableH;
        WindowFit::Size size;
    };
    // At 1366x740 the height decides: 740 less 48 leaves 692, and 692 * 16 / 9 gives 1230. An
    // unknown area leaves the wanted size alone.
    const Case cases[] = {
        {"1920x1080 less a panel", 1920, 1050, {1280, 720}},
        {"1366x768 less a panel", 1366, 740, {1230, 692}},
        {"1280x720", 1280, 720, {1194, 672}},
        {"1024x600 netbook", 1024, 576, {938, 528}},
        {"a tiny one", 300, 200, {320, 240}},
        {"unknown", 0, 0, {1280, 720}},
    };
    for (const Case& c : cases) {
        const WindowFit::Size got = WindowFit::Fit(1280, 720, c.usableW, c.usableH);
        EXPECT_EQ(got, c.size) << c.screen << ": " << got.width << "x" << got.height;
        // The 300x200 area gets 320x240, a minimum larger than the area itself, so the bounds
        // cannot hold there.
        if (c.usableW >= 400) {
            EXPECT_LE(got.width + WindowFit::kFrameWidth, c.usableW) << c.screen;
            EXPECT_LE(got.height + WindowFit::kFrameHeight, c.usableH) << c.screen;
        }
    }
}

}  // namespace
}  // namespace engine
