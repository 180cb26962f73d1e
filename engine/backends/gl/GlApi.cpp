/*
 * Fills the desktop function pointers by name and records success, so that other code can ask
 * Loaded() before it makes GL calls.
 */
#include "engine/backends/gl/GlApi.h"

namespace eng::gl {

namespace {
bool loaded = false;
}

bool LoadGl(ProcLoader loader, std::string& error) {
#if METRO_GL_IS_ES
    (void)loader;
    (void)error;
    loaded = true;
    return true;
#else
    if (!loader) {
        error = "no GL function loader";
        return false;
    }
#define METRO_GL_LOAD(name, type)                   \
    name = reinterpret_cast<type>(loader(#name));   \
    if (!name) {                                    \
        error = "the OpenGL context has no " #name; \
        return false;                               \
    }
    // Stops at the first missing name; pointers filled before it stay set.
    METRO_GL_FUNCTIONS(METRO_GL_LOAD)
#undef METRO_GL_LOAD
    loaded = true;
    return true;
#endif
}

bool Loaded() {
    return loaded;
}

}  // namespace eng::gl
