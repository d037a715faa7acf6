#pragma once
// The GL functions the renderer calls: OpenGL 3.3 core through libepoxy on the desktop, the
// WebGL2 context (OpenGL ES 3.0) in the browser. The renderer uses only what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
