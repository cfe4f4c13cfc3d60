/*
 * Checks how an image limits its fill settings and turns them into a visible rectangle or a radial
 * sweep, and which sprite regions are refused at creation.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

using engine::Image;
using engine::Rect;

namespace {

TEST(Image, FillAmountIsShownWithinZeroToOne) {
    struct Case {
        float set;
        float shown;
    };
    // NaN needs its own case: it fails every ordered comparison, so a plain clamp could let it
    // through. Here it must read as 0.
    const Case cases[] = {{0.25f, 0.25f},
                          {1.7f, 1.0f},
                          {-0.3f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const Case& c : cases) {
        Image image;
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.shown) << c.set;
    }
}

TEST(Image, LinearFillsGrowFromTheirOrigin) {
    const Rect full{-50, -10, 100, 20};
    Image image;
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.FillRect(full), (Rect{-50, -10, 25, 20}));
    image.SetFillOrigin(Image::kOriginRight);
    // A quarter of the width is 25, so from the right the left edge is -50 + 100 - 25 = 25.
    EXPECT_EQ(image.FillRect(full), (Rect{25, -10, 25, 20}));
    image.SetFillMethod(Image::FillMethod::Vertical);
    image.SetFillOrigin(Image::kOriginTop);
    // A quarter of the height is 5. The top origin gives y = -10 + 20 - 5 = 5, so y grows upwards
    // here.
    EXPECT_EQ(image.FillRect(full), (Rect{-50, 5, 100, 5}));
    image.SetFillMethod(Image::FillMethod::Radial360);
    image.SetFillOrigin(7);  // read back within the method's range
    EXPECT_EQ(image.fillOrigin(), 3);
    EXPECT_EQ(image.RadialStartDegrees(), 180.0f);
    // A quarter of 360 degrees, negative for this direction. A radial fill leaves the rectangle
    // whole.
    EXPECT_EQ(image.RadialSweepDegrees(), -90.0f);
    EXPECT_EQ(image.FillRect(full), full);
}

TEST(Sprite, RegionsMustBeNamedAndHaveArea) {
    const auto bar = engine::Sprite::Create("bar_green", "ui_atlas", Rect{0, 0, 64, 16});
    EXPECT_EQ(bar->name(), "bar_green");
    EXPECT_EQ(bar->textureId(), "ui_atlas");
    EXPECT_THROW(engine::Sprite::Create("", "ui_atlas", Rect{0, 0, 1, 1}), std::invalid_argument);
    EXPECT_THROW(engine::Sprite::Create("s", "", Rect{0, 0, 1, 1}), std::invalid_argument);
    // Zero width is refused as well as negative height.
    EXPECT_THROW(engine::Sprite::Create("s", "t", Rect{0, 0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(engine::Sprite::Create("s", "t", Rect{0, 0, 1, -1}), std::invalid_argument);
}

}  // namespace
