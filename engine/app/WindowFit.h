#pragma once

namespace engine {

// The size a window opens at so that the whole of it, frame and title bar
// included, fits the display's usable area (the screen less its panels).
class WindowFit {
public:
    struct Size {
        int width;
        int height;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // Room left around the drawable area for the window manager's frame
    // and title bar, points.
    static constexpr int kFrameWidth = 16;
    static constexpr int kFrameHeight = 48;
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 240;

    // The asked size (points, > 0) shrunk, keeping its shape, to fit a usable
    // area of usableWidth x usableHeight points; never grown, and never below
    // the minimum. An unknown area (0 or less) leaves the asked size.
    [[nodiscard]] static Size Fit(int width, int height, int usableWidth, int usableHeight);
};

}  // namespace engine
