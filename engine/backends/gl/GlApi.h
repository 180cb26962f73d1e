#pragma once
// The OpenGL functions the renderer uses, reachable as eng::gl::glName(...).
//
// Desktop: types and constants come from the Khronos core-profile header and every
// function is a pointer filled by LoadGl() from the window's GetProcAddress, so no
// loader library and no link-time dependency on libGL. OpenGL ES 3 / WebGL 2: the
// same names are the platform's own functions. The list holds only functions that
// exist in OpenGL ES 3.0, so the renderer's calls work on both (GlesCompat.cpp checks
// that at build time against the GLES 3 header when it is installed).
#if defined(__EMSCRIPTEN__) || defined(METRO_GL_ES)
#include <GLES3/gl3.h>
#define METRO_GL_IS_ES 1
#else
#include <GL/glcorearb.h>
#define METRO_GL_IS_ES 0
#endif

#include <cstddef>
#include <string>

#include "engine/backends/gl/GlFunctionList.h"

namespace eng::gl {

#if METRO_GL_IS_ES
#define METRO_GL_USE(name, type) using ::name;
METRO_GL_FUNCTIONS(METRO_GL_USE)
#undef METRO_GL_USE
#else
#define METRO_GL_DECLARE(name, type) inline type name = nullptr;
METRO_GL_FUNCTIONS(METRO_GL_DECLARE)
#undef METRO_GL_DECLARE
#endif

// Returns the address of a GL function by name, or null (glfwGetProcAddress, eglGetProcAddress).
using ProcLoader = void* (*)(const char* name);

// Fills every function of the list. False, with the first missing name in `error`, when
// the context lacks one. On GLES builds there is nothing to load.
bool LoadGl(ProcLoader loader, std::string& error);
bool Loaded();

// Enables a vertex attribute of the bound vertex array, read from the bound buffer.
inline void VertexAttribute(int location, int components, GLenum type, bool normalized, int stride,
                            std::size_t offset) {
    glEnableVertexAttribArray(GLuint(location));
    glVertexAttribPointer(GLuint(location), components, type, normalized ? GL_TRUE : GL_FALSE,
                          stride, reinterpret_cast<const void*>(offset));
}

}  // namespace eng::gl
