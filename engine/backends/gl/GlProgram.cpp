/*
 * Builds a GL program from shader sources and tells which GLSL dialect the context takes. Build
 * compiles the two stages in turn, links them and takes over the result only when everything
 * succeeded; a failure at any step deletes what was made so far and reports the log under the
 * shader's name.
 */
#include "engine/backends/gl/GlProgram.h"

#include <cstring>

namespace eng::gl {

namespace {

// Returns the shader, which the caller must delete, or 0 with the compiler's log in `error`.
GLuint CompileStage(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing null, which the resize below trims off. At least
    // one byte is kept, so an empty log still reads as an empty string.
    std::string log(std::size_t(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    error = log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_ && Loaded()) glDeleteProgram(id_);
}

bool GlProgram::Build(GlslDialect dialect, const ShaderProgramSource& source, std::string& error,
                      std::string_view defines) {
    std::string stageError;
    GLuint vs = CompileStage(GL_VERTEX_SHADER,
                             ShaderSource(dialect, ShaderStage::Vertex, source.vertex, defines),
                             stageError);
    if (!vs) {
        error = std::string(source.name) + " vertex shader: " + stageError;
        return false;
    }
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER,
                             ShaderSource(dialect, ShaderStage::Fragment, source.fragment, defines),
                             stageError);
    if (!fs) {
        // The vertex stage has compiled by now and would otherwise be left behind.
        glDeleteShader(vs);
        error = std::string(source.name) + " fragment shader: " + stageError;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(std::size_t(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        error = std::string(source.name) + " program: " + log;
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked, so a failed rebuild leaves the
    // previous one usable. Uniform locations taken from the old one must be looked up again.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

GlslDialect CurrentDialect() {
#if METRO_GL_IS_ES
    return GlslDialect::Es300;
#else
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares the first nine characters, so "OpenGL ES 3.2" matches, while a desktop string,
    // which starts with the version number, does not. A null string counts as desktop.
    return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? GlslDialect::Es300
                                                                 : GlslDialect::Desktop330;
#endif
}

}  // namespace eng::gl
