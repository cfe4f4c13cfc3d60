#pragma once

struct SDL_Window;

namespace engine {

// Whether something on the desktop carries out a window's fullscreen request.
// On X11 that is a window manager announcing itself on the root window
// (_NET_SUPPORTING_WM_CHECK); without one the request changes only what SDL
// believes the window's size is. Elsewhere (Wayland, other systems) the
// compositor always does. Kept apart: the X11 headers' names clash with ours.
[[nodiscard]] bool HonoursFullscreen(SDL_Window* window);

// The size the display server itself gives the window, in pixels, which is
// what is drawn into whatever SDL believes; false where it cannot be asked
// (not X11).
[[nodiscard]] bool DisplayedSize(SDL_Window* window, int& width, int& height);

}  // namespace engine
