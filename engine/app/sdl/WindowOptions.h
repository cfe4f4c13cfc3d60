#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// How the windowed front end opens and runs.
struct WindowOptions {
    std::string title = "Deskbound";
    // The desktop's id for the game (its menu entry's name without
    // ".desktop"), given to the window as its class on X11 and its app id on
    // Wayland, so a dock shows the entry's icon for it. A class already set
    // in the environment (SDL_VIDEO_X11_WMCLASS) wins; empty: SDL's own.
    std::string appId;
    int width = 1280;  // window points, 320..16384
    int height = 720;  // window points, 240..16384
    // Shrink the asked size, keeping its shape, until the whole window fits
    // the display's usable area. Captures keep the size asked.
    bool fitToDisplay = true;
    // The window's icon: iconSize x iconSize RGBA pixels, top row first;
    // empty leaves the system's.
    int iconSize = 0;
    std::vector<std::uint8_t> iconRgba;
    bool fullscreen = false;
    bool vsync = true;
    // Longest frame time a stall may produce, seconds, 0.001..1.
    double maxFrameSeconds = 0.1;
    // With a path: render `frames` frames (at least 1) as fast as they go,
    // each moving the game on by 1/60 s, write the last one as a PNG there
    // and return. Without: frames > 0 stops after that many, 0
    // runs until the window is closed.
    std::string screenshotPath;
    int frames = 0;  // 0..1000000
    // Ask for GLES 3.0 first, as a phone or a browser would get.
    bool preferGles = false;
    // The font to draw text with; empty: the system's (DESKBOUND_FONT_FILE).
    std::string fontFile;
    // Render quality 0..3 (RenderQuality levels); kAutoQuality chooses it
    // from the frame times and remembers the choice in the store.
    static constexpr int kAutoQuality = -1;
    int quality = 3;
    // The processor the automatic choice lets a level use at the display's
    // rate, in cores (the renderer's threads count: a software renderer's
    // frames are dear), so a machine without a GPU keeps the rest for itself.
    static constexpr double kAutoQualityCores = 1.5;
    // A scene (build index) a player leaves open untouched, like a menu:
    // after kRestSeconds without input there, frames come at most
    // restingFramesPerSecond (1..240) and never use more than kRestingCores
    // of processor time (a software renderer's frames are dear). -1: none.
    static constexpr double kRestSeconds = 1.5;
    static constexpr double kRestingCores = 0.5;
    int restingScene = -1;
    int restingFramesPerSecond = 30;
    // Called once SDL's video has started, before the window and its GL
    // context are made: the place to start work on other threads that may
    // run beside them. Not before: starting the video may fork (SDL launches
    // a D-Bus session bus where there is none), and a child forked while
    // other threads hold an allocator's lock can hang for ever.
    std::function<void()> videoStarted;
    // Called once, as soon as the first frame has been handed to the display.
    std::function<void()> firstFrameShown;
};

}  // namespace engine
