#pragma once
// The OpenGL API the renderer draws with. On the desktop libepoxy loads GL 3.3 core or GLES 3.0
// at run time; in the browser Emscripten maps the GLES 3.0 headers onto WebGL 2. The renderer
// uses only calls and constants both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
