/*
 * Asks the X server directly, through the handles SDL gives out, for a window's real size and for
 * signs of a window manager. Outside X11 each function falls through to its own default.
 */
#include "engine/app/sdl/WindowManagerCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

bool DisplayedSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    // SDL refuses the query unless the caller first fills in the version it was built against.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a{};
        // On failure width and height keep the caller's values.
        if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
        width = a.width;
        height = a.height;
        return true;
    }
#endif
    return false;
}

bool HonoursFullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Without window details the answer is true, which leaves WindowedApp on SDL's ordinary
    // fullscreen request.
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        ::Display* display = info.info.x11.display;
        // True looks the atom up without creating it; None means no client has ever named it on
        // this server.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                           XA_WINDOW, &type, &format, &count, &after, &data);
        // A missing property also returns Success, with type None and count 0, so all three are
        // checked.
        const bool managed = got == Success && type == XA_WINDOW && count == 1;
        if (data) XFree(data);
        return managed;
    }
#endif
    return true;
}

}  // namespace engine
