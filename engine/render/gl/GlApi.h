#pragma once

// The GL entry points the renderer speaks: libepoxy's loader on the desktop,
// Emscripten's WebGL2 binding in the browser. Both give the GLES 3.0 calls
// the renderer limits itself to.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
