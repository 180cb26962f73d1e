#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace eng::gl {

// Which GLSL the shaders are compiled as: desktop OpenGL 3.3 core, or OpenGL ES 3.0 /
// WebGL 2. The bodies are written once in the common subset (GLSL ES 3.00 rules); only
// the first lines differ.
enum class GlslDialect { Desktop330, Es300 };
enum class ShaderStage { Vertex, Fragment };

// The renderer's programs. Attribute locations are fixed by layout qualifiers.
enum class ShaderProgramId { Lit, Line, Ui, Occluder, Count };

struct ShaderProgramSource {
    const char* name;
    const char* vertex;    // body without the #version line
    const char* fragment;  // body without the #version line
};

// Vertex attribute locations shared by every program.
inline constexpr int kAttribPosition = 0;
inline constexpr int kAttribNormal = 1;
inline constexpr int kAttribUv = 2;
inline constexpr int kAttribColor = 3;

// Lights a lit draw can take: the ones that matter most per pixel, the next ones per vertex.
inline constexpr int kMaxPixelLights = 4;
inline constexpr int kMaxVertexLights = 4;
inline constexpr int kMaxLights = kMaxPixelLights + kMaxVertexLights;

// The defines of one variant of the lit program: PIXEL_LIGHTS (0..kMaxPixelLights) and
// VERTEX_LIGHTS (0..kMaxVertexLights) lights, with or without a texture, with or without
// fog.
std::string LitDefines(int pixelLights, int vertexLights, bool textured, bool fogged);

const ShaderProgramSource& ShaderProgram(ShaderProgramId id);

// The complete source: the #version line for the dialect, default precisions on ES, the
// defines, then the body.
std::string ShaderSource(GlslDialect dialect, ShaderStage stage, std::string_view body,
                         std::string_view defines = {});

// Lexical checks of GLSL ES 3.00 rules that a desktop compiler lets through: the version
// line, a default float precision in fragment shaders, and no desktop-only keywords,
// built-ins, qualifiers, extensions or uniform initialisers. Returns one line per problem.
std::vector<std::string> CheckGlslEs300(std::string_view source, ShaderStage stage);

}  // namespace eng::gl
