/*
 * Pins down colour blending by exact comparison, including factors outside 0 to 1, and the alpha
 * values of the constants.
 */
#include "engine/core/Color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Color, LerpClampsAndConstantsAreOpaqueExceptClear) {
    const Color mid = Color::Lerp(Color::black, Color::white, 0.25f);
    EXPECT_EQ(mid, (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::red, Color::green, 7.0f), Color::green);
    EXPECT_EQ(Color::Lerp(Color::red, Color::green, -7.0f), Color::red);
    EXPECT_EQ(Color::Lerp(Color::clear, Color::white, 0.5f).a, 0.5f);
    // Going twice the way from black to gray, 0.5 in each channel, lands on white.
    EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::gray, 2.0f),
              (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ((Color{1.0f, 0.0f, 0.0f}).a, 1.0f);
    EXPECT_EQ(Color::clear.a, 0.0f);
}

}  // namespace
}  // namespace engine
