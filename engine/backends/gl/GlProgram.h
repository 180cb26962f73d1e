#pragma once
#include <string>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlShaders.h"

namespace eng::gl {

// A linked shader program of the current context; deleted with the object.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles both stages in the dialect and links them. False with the stage's or the
    // linker's log in `error`.
    bool Build(GlslDialect dialect, const ShaderProgramSource& source, std::string& error,
               std::string_view defines = {});
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// The dialect of the current context: ES 3.00 on OpenGL ES, 3.30 core on the desktop.
GlslDialect CurrentDialect();

}  // namespace eng::gl
