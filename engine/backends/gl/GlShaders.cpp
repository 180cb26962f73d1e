#include "engine/backends/gl/GlShaders.h"

#include <array>
#include <cctype>

namespace eng::gl {

namespace {

// Lit meshes: material colour times texture (uv scaled and offset by uUvTransform) times
// vertex colour, lit by the ambient term, VERTEX_LIGHTS lights evaluated at the vertices
// and PIXEL_LIGHTS lights evaluated at every pixel, plus the material's emission, then
// linear distance fog (uFog: start, end, on; the fog factor per vertex) when FOGGED: a draw
// wholly nearer than where the fog starts has none to add.
//
// The light counts, whether there is a texture and fog are compiled in (see LitDefines): a
// software rasteriser runs both sides of every branch, so a light slot or a texture fetch
// skipped at run time would still cost its full price on every pixel. For the same reason
// every light takes the same branch-free path: a point light is a spot light whose cone
// takes in everything, a directional light a point light very far away.
//
// Each light is four vec4s:
//   Pos   xyz world position, w 1 / range²
//   Dir   xyz the spot's axis (where it shines), w unused
//   Color rgb colour × intensity
//   Spot  x cos(outer half angle), y 1 / (cos inner − cos outer)
#define METRO_LIGHT_TERM                                                            \
    "vec3 LightTerm(vec4 pos, vec4 dir, vec4 color, vec4 spot, vec3 p, vec3 n) {\n" \
    "    vec3 d = pos.xyz - p;\n"                                                   \
    "    float dist2 = dot(d, d);\n"                                                \
    "    vec3 l = d * inversesqrt(max(dist2, 1e-8));\n"                             \
    "    float r = clamp(1.0 - dist2 * pos.w, 0.0, 1.0);\n"                         \
    "    float cone = clamp((dot(dir.xyz, -l) - spot.x) * spot.y, 0.0, 1.0);\n"     \
    "    return color.rgb * (r * r * cone * max(dot(n, l), 0.0));\n"                \
    "}\n"

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
uniform vec3 uCameraPos;
uniform vec3 uFog;
uniform vec3 uAmbient;
#if VERTEX_LIGHTS > 0
uniform vec4 uVertexLightPos[VERTEX_LIGHTS];
uniform vec4 uVertexLightDir[VERTEX_LIGHTS];
uniform vec4 uVertexLightColor[VERTEX_LIGHTS];
uniform vec4 uVertexLightSpot[VERTEX_LIGHTS];
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
#if FOGGED
out float vFog;
#endif
)" METRO_LIGHT_TERM R"(
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vec3 n = normalize(mat3(uNormalMatrix) * aNormal);
    vNormal = n;
    vec3 light = uAmbient;
#if VERTEX_LIGHTS > 0
    for (int i = 0; i < VERTEX_LIGHTS; ++i)
        light += LightTerm(uVertexLightPos[i], uVertexLightDir[i], uVertexLightColor[i],
                           uVertexLightSpot[i], world.xyz, n);
#endif
    vLight = light;
    // Texture rows are stored top row first; uv (0, 0) is the picture's lower left.
    vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
    vUv = vec2(uv.x, 1.0 - uv.y);
    vColor = aColor;
#if FOGGED
    float dist = length(world.xyz - uCameraPos);
    float fog = clamp((uFog.y - dist) / max(uFog.y - uFog.x, 0.0001), 0.0, 1.0);
    vFog = mix(1.0, fog, uFog.z);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
#if FOGGED
in float vFog;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uFogColor;
#if TEXTURED
uniform sampler2D uTexture;
#endif
#if PIXEL_LIGHTS > 0
uniform vec4 uPixelLightPos[PIXEL_LIGHTS];
uniform vec4 uPixelLightDir[PIXEL_LIGHTS];
uniform vec4 uPixelLightColor[PIXEL_LIGHTS];
uniform vec4 uPixelLightSpot[PIXEL_LIGHTS];
#endif
layout(location = 0) out vec4 fragColor;
)" METRO_LIGHT_TERM R"(
void main() {
#if TEXTURED
    vec4 base = uColor * vColor * texture(uTexture, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    vec3 light = vLight;
#if PIXEL_LIGHTS > 0
    vec3 n = normalize(vNormal);
    for (int i = 0; i < PIXEL_LIGHTS; ++i)
        light += LightTerm(uPixelLightPos[i], uPixelLightDir[i], uPixelLightColor[i],
                           uPixelLightSpot[i], vWorldPos, n);
#endif
    vec3 rgb = base.rgb * light + uEmission;
#if FOGGED
    fragColor = vec4(mix(uFogColor.rgb, rgb, vFog), base.a);
#else
    fragColor = vec4(rgb, base.a);
#endif
}
)";

// Debug lines: world positions with a colour each, no lighting.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The interface: positions in framebuffer pixels from the bottom-left corner, a texture
// (the font atlas, whose corner holds a white block for solid shapes, or a sprite) and a
// colour per vertex that already carries the canvas groups' alpha.
const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 ndc = aPosition.xy / uScreenSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
// A font atlas holds only coverage, in its red channel: white at that alpha.
uniform bool uCoverage;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage) texel = vec4(1.0, 1.0, 1.0, texel.r);
    fragColor = vColor * texel;
}
)";

// The interface's opaque triangles written at the nearest depth before the scene, so that
// the scene is not shaded where the interface will cover it. Colour writes are off.
const char* kOccluderVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform vec2 uScreenSize;
void main() {
    gl_Position = vec4(aPosition.xy / uScreenSize * 2.0 - 1.0, -1.0, 1.0);
}
)";

const char* kOccluderFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(0.0);
}
)";

const std::array<ShaderProgramSource, size_t(ShaderProgramId::Count)> kPrograms{{
    {"lit", kLitVertex, kLitFragment},
    {"line", kLineVertex, kLineFragment},
    {"ui", kUiVertex, kUiFragment},
    {"occluder", kOccluderVertex, kOccluderFragment},
}};

bool IsIdent(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Source without comments, so that words inside them do not count.
std::string StripComments(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            if (i < s.size()) out += '\n';
        } else if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

bool HasWord(std::string_view s, std::string_view word, std::size_t* at = nullptr) {
    for (std::size_t p = s.find(word); p != std::string_view::npos; p = s.find(word, p + 1)) {
        bool left = p == 0 || !IsIdent(s[p - 1]);
        bool right = p + word.size() >= s.size() || !IsIdent(s[p + word.size()]);
        if (left && right) {
            if (at) *at = p;
            return true;
        }
    }
    return false;
}

}  // namespace

const ShaderProgramSource& ShaderProgram(ShaderProgramId id) {
    return kPrograms[size_t(id)];
}

std::string LitDefines(int pixelLights, int vertexLights, bool textured, bool fogged) {
    return "#define PIXEL_LIGHTS " + std::to_string(pixelLights) + "\n#define VERTEX_LIGHTS " +
           std::to_string(vertexLights) + "\n#define TEXTURED " + (textured ? "1" : "0") +
           "\n#define FOGGED " + (fogged ? "1" : "0") + "\n";
}

std::string ShaderSource(GlslDialect dialect, ShaderStage stage, std::string_view body,
                         std::string_view defines) {
    std::string s;
    if (dialect == GlslDialect::Desktop330) {
        s = "#version 330 core\n";
    } else {
        s = "#version 300 es\n";
        // highp in both stages: the lit shader's world-space distances need it, and
        // every GLES 3 device supports it in fragment shaders.
        s += "precision highp float;\nprecision highp int;\n";
        if (stage == ShaderStage::Fragment) s += "precision mediump sampler2D;\n";
    }
    s += defines;
    s += body;
    return s;
}

std::vector<std::string> CheckGlslEs300(std::string_view source, ShaderStage stage) {
    std::vector<std::string> problems;
    if (source.rfind("#version 300 es\n", 0) != 0)
        problems.push_back("the first line must be '#version 300 es'");
    std::string code = StripComments(source);

    // A fragment shader has no default float precision in GLSL ES: it must declare one
    // before the first use of a float type.
    if (stage == ShaderStage::Fragment) {
        std::size_t precision = code.find("precision highp float;");
        if (precision == std::string::npos) precision = code.find("precision mediump float;");
        std::size_t firstFloat = std::string::npos;
        for (std::string_view t : {"float", "vec2", "vec3", "vec4", "mat3", "mat4"}) {
            std::size_t at;
            if (HasWord(code, t, &at) && at < firstFloat &&
                code.compare(at >= 16 ? at - 16 : 0, 16, "precision highp ") != 0 &&
                code.compare(at >= 18 ? at - 18 : 0, 18, "precision mediump ") != 0)
                firstFloat = at;
        }
        if (precision == std::string::npos ||
            (firstFloat != std::string::npos && firstFloat < precision))
            problems.push_back(
                "a fragment shader needs a default float precision before its first float");
    }

    struct Banned {
        const char* word;
        const char* why;
    };
    static const Banned banned[] = {
        {"attribute", "'attribute' is GLSL 1.x; use 'in'"},
        {"varying", "'varying' is GLSL 1.x; use 'in'/'out'"},
        {"gl_FragColor", "gl_FragColor does not exist; declare an 'out vec4'"},
        {"gl_FragData", "gl_FragData does not exist; declare an 'out vec4'"},
        {"texture2D", "texture2D is GLSL 1.x; use texture()"},
        {"textureCube", "textureCube is GLSL 1.x; use texture()"},
        {"double", "no double precision in GLSL ES"},
        {"dvec2", "no double vectors in GLSL ES"},
        {"dvec3", "no double vectors in GLSL ES"},
        {"dvec4", "no double vectors in GLSL ES"},
        {"dmat4", "no double matrices in GLSL ES"},
        {"noperspective", "no 'noperspective' interpolation in GLSL ES 3.00"},
        {"sampler1D", "no 1D textures in GLSL ES"},
        {"sampler2DRect", "no rectangle textures in GLSL ES"},
        {"samplerBuffer", "no buffer textures in GLSL ES 3.00"},
        {"gl_ClipDistance", "no clip distances in GLSL ES 3.00"},
        {"gl_PrimitiveID", "no primitive ids in GLSL ES 3.00"},
        {"textureQueryLevels", "no textureQueryLevels in GLSL ES 3.00"},
        {"binding", "no layout(binding=) in GLSL ES 3.00"},
        {"std430", "no std430 blocks in GLSL ES 3.00"},
        {"subroutine", "no subroutines in GLSL ES"},
        {"geometry", "no geometry stage in GLSL ES 3.00"},
    };
    for (const Banned& b : banned)
        if (HasWord(code, b.word)) problems.push_back(b.why);
    if (code.find("#extension") != std::string::npos)
        problems.push_back("no #extension: the shaders must run on plain GLES 3.0");

    // Uniforms cannot have initialisers in GLSL ES.
    for (std::size_t p = 0; HasWord(std::string_view(code).substr(p), "uniform", nullptr);) {
        std::size_t at = 0;
        HasWord(std::string_view(code).substr(p), "uniform", &at);
        at += p;
        std::size_t end = code.find(';', at);
        if (end == std::string::npos) break;
        if (code.find('=', at) < end) {
            problems.push_back("uniform with an initialiser: " + code.substr(at, end - at));
        }
        p = end + 1;
    }
    return problems;
}

}  // namespace eng::gl
