// The windowed game's first picture of a ride: the pictures the cab shows later (the pause
// and result screens, the popups, the tutorial's rings) are painted with it, and the track's
// scenery ahead is made with it, so that nothing is made in the middle of the ride. Needs a display
// (xvfb-run); skips without.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/gfx/MeshFilter.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/Mesh.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "rules/StaticData.h"

using namespace eng;

// Loads the real Game scene, collects what its images and mesh filters refer to, draws one frame
// and then checks that nothing collected is still pending.
TEST(GlRideLoadTest, TheFirstPictureOfARidePaintsEveryPictureItMayShow) {
    if (!GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    constexpr int kW = 320, kH = 180;
    WindowSettings s;
    s.visible = false;
    s.width = kW;
    s.height = kH;
    std::string error;
    auto window = GlfwWindow::Open(s, error);
    // A machine that can't open a window skips the test, but once a window exists any failure to
    // set up OpenGL fails it.
    if (!window) GTEST_SKIP() << error;
    ASSERT_TRUE(gl::LoadGl(&GlfwWindow::GetProcAddress, error)) << error;
    gl::GlFramebuffer target;
    ASSERT_TRUE(target.Create(kW, kH, error)) << error;
    auto renderer = std::make_unique<gl::GlRenderer>();
    ASSERT_TRUE(renderer->Initialize({}, error)) << error;
    Screen::SetSize(kW, kH);

    Runtime runtime;
    metro::content::RegisterScenes();
    metro::DataError data_error;
    // Game data outlives a single test, so it is loaded only if an earlier test in the same
    // process hasn't done so.
    if (!metro::content::GameData::Loaded()) {
        ASSERT_TRUE(metro::content::GameData::Load("", data_error)) << data_error.ToString();
    }
    // Preferences and the chosen line are set before the scene loads, so its objects find them
    // from their first step.
    PlayerPrefs::SetStore(std::make_unique<MemoryPrefsStore>());
    PlayerPrefs::SetInt("first time", 0);
    metro::StaticData::Reset();
    metro::StaticData::CurrentLine = 1;
    SceneManager::LoadSceneImmediate("Game");
    runtime.Step();
    // Shared ownership keeps each texture and mesh alive until the checks after the draw, even if
    // the scene lets go of it.
    std::vector<std::shared_ptr<const Texture2D>> pictures;
    std::vector<std::shared_ptr<const Mesh>> meshes;
    for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
        // Passing true takes in inactive objects too; without it the screens still hidden at the
        // start would go unchecked. A texture used by two images is listed twice, which does no
        // harm.
        for (const Image* image : root->GetComponentsInChildren<Image>(true))
            if (image->sprite()) pictures.push_back(image->sprite()->texture());
        for (const MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>(true))
            if (filter->sharedMesh()) meshes.push_back(filter->sharedMesh());
    }
    // With empty lists the loops below would pass without checking anything.
    ASSERT_GT(pictures.size(), 20u);
    ASSERT_GT(meshes.size(), 20u);

    target.Bind();
    // Drawn exactly once: a second frame could hide work that the first had left over.
    renderer->Render(kW, kH);
    for (const auto& t : pictures) EXPECT_FALSE(t->pixelsPending());
    for (const auto& m : meshes) EXPECT_FALSE(m->contentPending()) << m->name();

    renderer.reset();
    metro::StaticData::Reset();
    Screen::SetSize(1280, 720);
    RenderSettings::Reset();
}
