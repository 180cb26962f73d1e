// Build-time check that every GL function the renderer calls exists in OpenGL ES 3.0:
// each name of the list must be declared by the GLES 3 header. Compiled only when that
// header is installed (libgles-dev); it defines nothing.
#if __has_include(<GLES3/gl3.h>) && !defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

#define METRO_GLES_CHECK(name, type) static_assert(sizeof(&::name) > 0, #name " is not GLES 3");
#include "engine/backends/gl/GlFunctionList.h"
METRO_GL_FUNCTIONS(METRO_GLES_CHECK)
#endif
