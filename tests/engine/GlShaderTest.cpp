// The renderer's shaders: GLSL ES 3.00 rules checked on the text, then compiled and linked
// in real desktop OpenGL 3.3 and OpenGL ES 3.0 contexts when a display is available
// (CI runs these under Xvfb; without a display they skip).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlProgram.h"
#include "engine/backends/gl/GlShaders.h"
#include "engine/backends/glfw/GlfwWindow.h"

namespace {

using namespace eng::gl;

// Every form a program is compiled in: the lit program once per light mix, texturing and
// fog.
std::vector<std::pair<ShaderProgramId, std::string>> AllVariants() {
    // The lit loops run from zero to the maximum inclusive, so limits of 1 and 2, say, would give
    // 2 * 3 * 4 = 24 lit entries. The loop further down takes the ids between Lit and Count, so
    // the list is complete only while Lit is the first id and Count the last; a program placed
    // before Lit would go untested.
    std::vector<std::pair<ShaderProgramId, std::string>> all;
    for (int p = 0; p <= kMaxPixelLights; ++p)
        for (int v = 0; v <= kMaxVertexLights; ++v)
            for (bool textured : {false, true})
                for (bool fogged : {false, true})
                    all.emplace_back(ShaderProgramId::Lit, LitDefines(p, v, textured, fogged));
    // Every other program has one form.
    for (int id = int(ShaderProgramId::Lit) + 1; id < int(ShaderProgramId::Count); ++id)
        all.emplace_back(ShaderProgramId(id), "");
    return all;
}

// Works on the source text alone, so it runs without a display. Failures are added rather than
// asserted, so one run lists the problems of all variants and both stages.
TEST(GlShaderTest, EveryProgramFollowsTheGlslEsRules) {
    for (const auto& [id, defines] : AllVariants()) {
        const ShaderProgramSource& p = ShaderProgram(id);
        for (auto [stage, body] :
             {std::pair{ShaderStage::Vertex, p.vertex}, {ShaderStage::Fragment, p.fragment}}) {
            // The defines go into the text, so the checker reads each variant with the same
            // switches the context tests below build it with.
            const std::string es = ShaderSource(GlslDialect::Es300, stage, body, defines);
            for (const std::string& problem : CheckGlslEs300(es, stage))
                ADD_FAILURE() << p.name << " " << defines
                              << (stage == ShaderStage::Vertex ? " vertex: " : " fragment: ")
                              << problem;
            const std::string desktop = ShaderSource(GlslDialect::Desktop330, stage, body, defines);
            // A backward search from position 0 can match only at the very start, where GLSL wants
            // the version line.
            EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u);
            EXPECT_EQ(desktop.find("precision"), std::string::npos)
                << "desktop sources need no precision";
        }
    }
}

// Guards the test above: a checker that found nothing would pass every shader.
TEST(GlShaderTest, TheEsCheckerCatchesDesktopOnlyGlsl) {
    struct Case {
        const char* name;
        const char* body;
        ShaderStage stage;
        const char* expected;
    } cases[] = {
        {"old varyings", "varying vec2 v;\nvoid main() {}\n", ShaderStage::Vertex, "varying"},
        {"gl_FragColor", "void main() { gl_FragColor = vec4(1.0); }\n", ShaderStage::Fragment,
         "gl_FragColor"},
        {"texture2D",
         "uniform sampler2D t;\nout vec4 c;\nvoid main() { c = texture2D(t, vec2(0.0)); }\n",
         ShaderStage::Fragment, "texture2D"},
        {"uniform initialiser", "uniform float k = 1.0;\nvoid main() {}\n", ShaderStage::Vertex,
         "initialiser"},
        {"binding", "layout(binding = 0) uniform sampler2D t;\nvoid main() {}\n",
         ShaderStage::Fragment, "binding"},
        {"double", "void main() { double d = 1.0; }\n", ShaderStage::Vertex, "double"},
        {"extension", "#extension GL_ARB_foo : require\nvoid main() {}\n", ShaderStage::Vertex,
         "#extension"},
    };
    for (const Case& c : cases) {
        const auto problems =
            CheckGlslEs300(ShaderSource(GlslDialect::Es300, c.stage, c.body), c.stage);
        bool found = false;
        // One problem naming the construct is enough; the checker may report others beside it.
        for (const auto& p : problems) found |= p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name;
    }
    // A fragment shader without a default precision, and one in a comment only.
    EXPECT_FALSE(CheckGlslEs300("#version 300 es\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
                                ShaderStage::Fragment)
                     .empty());
    EXPECT_FALSE(
        CheckGlslEs300("#version 300 es\n// precision highp float;\nout vec4 c;\nvoid main() {}\n",
                       ShaderStage::Fragment)
            .empty());
    // The body is valid in both dialects, so only the version line can be objected to.
    EXPECT_FALSE(
        CheckGlslEs300("#version 330 core\nvoid main() {}\n", ShaderStage::Vertex).empty());
    // Words in comments do not count.
    EXPECT_TRUE(
        CheckGlslEs300("#version 300 es\n// no varying here\nvoid main() {}\n", ShaderStage::Vertex)
            .empty());
}

// Opens a hidden window with the requested context, or skips.
class GlContextTest : public ::testing::TestWithParam<bool> {
protected:
    // A skip or a failed assertion here keeps googletest from running the test body, so the tests
    // may rely on an open window and loaded GL functions.
    void SetUp() override {
        if (!eng::GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        eng::WindowSettings s;
        s.visible = false;
        s.gles = GetParam();
        std::string error;
        window = eng::GlfwWindow::Open(s, error);
        // A machine that has a display but cannot give this kind of context skips; once the window
        // is open, failing to load the functions is an error.
        if (!window) GTEST_SKIP() << error;
        ASSERT_TRUE(LoadGl(&eng::GlfwWindow::GetProcAddress, error)) << error;
    }
    std::unique_ptr<eng::GlfwWindow> window;
};

TEST_P(GlContextTest, EveryProgramCompilesAndLinks) {
    const GlslDialect dialect = CurrentDialect();
    EXPECT_EQ(dialect, GetParam() ? GlslDialect::Es300 : GlslDialect::Desktop330)
        << reinterpret_cast<const char*>(glGetString(GL_VERSION));
    for (const auto& [id, defines] : AllVariants()) {
        // A fresh program each time, so a non-zero id cannot be left over from the variant before.
        GlProgram program;
        std::string error;
        EXPECT_TRUE(program.Build(dialect, ShaderProgram(id), error, defines)) << defines << error;
        EXPECT_NE(program.id(), 0u);
    }
    // GL holds an error until it is read, so this one call also catches an unread error from an
    // early variant.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_P(GlContextTest, ACompileErrorReportsTheStageAndTheLog) {
    // The vertex body is valid and the fragment body uses an undeclared name, so the report must
    // blame the fragment stage.
    const ShaderProgramSource broken{"broken", "void main() { gl_Position = vec4(1.0); }\n",
                                     "out vec4 c;\nvoid main() { c = undefinedThing; }\n"};
    GlProgram program;
    std::string error;
    EXPECT_FALSE(program.Build(CurrentDialect(), broken, error));
    EXPECT_NE(error.find("broken fragment shader"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
    // After a failed build the id is 0, which GL never gives to a program.
    EXPECT_EQ(program.id(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlContextTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES3" : "Desktop33"; });

}  // namespace
