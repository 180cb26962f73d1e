// The world's fittings drawn by the OpenGL renderer into an offscreen picture and read back:
// the stop board lit by a headlight from in front and from behind, the tunnel round a signal
// at red, the passengers against the tiles, the view from the driver's seat and an open door
// seen from the platform. Needs a
// display (scripts/screenshots.sh runs it under Xvfb); skips without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/stations/PassengerModels.h"
#include "content/track/SignalHead.h"
#include "content/track/StopBoard.h"
#include "content/track/TrackMesh.h"
#include "content/train/PartMesh.h"
#include "content/train/PlayerTrain.h"
#include "content/train/TrainGeometry.h"
#include "engine/backends/gl/GlApi.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/glfw/GlfwWindow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "rules/Semaphore.h"
#include "train/Door.h"
#include "train/MainTrain.h"
#include "train/Train.h"

namespace {

using namespace eng;
using metro::content::StopBoard;

constexpr int kW = 320, kH = 180;

struct Rgb {
    int r, g, b;
};

class GlWorldLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlfwWindow::DisplayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        WindowSettings s;
        s.visible = false;
        s.width = kW;
        s.height = kH;
        std::string error;
        window_ = GlfwWindow::Open(s, error);
        if (!window_) GTEST_SKIP() << error;
        ASSERT_TRUE(gl::LoadGl(&GlfwWindow::GetProcAddress, error)) << error;
        ASSERT_TRUE(target_.Create(kW, kH, error)) << error;
        renderer_ = std::make_unique<gl::GlRenderer>();
        ASSERT_TRUE(renderer_->Initialize({}, error)) << error;
        Screen::SetSize(kW, kH);
        RenderSettings::Reset();
    }
    void TearDown() override {
        renderer_.reset();
        Screen::SetSize(1280, 720);
        RenderSettings::Reset();
    }
    void Draw() {
        runtime.Step();
        target_.Bind();
        renderer_->Render(kW, kH);
        renderer_->ReadPixels(kW, kH, pixels_);
    }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &pixels_[(std::size_t(y) * kW + std::size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    // The camera (and a headlight beside it) at `at`, looking at `target`.
    void Eye(Vector3 at, Vector3 target, bool headlight = true) {
        GameObject& g = GameObject::Create("camera");
        g.transform().SetPosition(at);
        g.transform().LookAt(target);
        Camera& c = g.AddComponent<Camera>();
        c.SetClearColor(Color::black());
        c.SetFieldOfView(30);
        if (!headlight) return;
        Light& l = g.AddComponent<Light>();
        l.SetType(LightType::Spot);
        l.SetRange(60);
        l.SetSpotAngle(60);
        l.SetIntensity(1.5f);
    }

    Runtime runtime;
    std::unique_ptr<GlfwWindow> window_;
    gl::GlFramebuffer target_;
    std::unique_ptr<gl::GlRenderer> renderer_;
    std::vector<std::uint8_t> pixels_;
};

TEST_F(GlWorldLookTest, TheStopBoardIsRedAndWhiteInFrontAndGreyBehind) {
    GameObject& board = GameObject::Create("board");
    StopBoard::Attach(board);
    const Vector3 panel(0, StopBoard::kCentre, 0);
    // Seen by the driver (the board faces -Z) from 5 m, under a hall's bright ambient light.
    RenderSettings::SetAmbientLight(Color(0.6f, 0.6f, 0.6f));
    Eye(panel + Vector3(0, 0, -5), panel);
    Draw();
    int red = 0, white = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            if (p.r > 150 && p.g < 80 && p.b < 80) ++red;
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(red, 2000) << "a red field, not washed out to pink or white";
    EXPECT_GT(white, 300) << "with its white border and lettering";
    // From behind: the grey case, lit but nowhere near white.
    GameObject::Find("camera")->transform().SetPosition(panel + Vector3(0, 0, 5));
    GameObject::Find("camera")->transform().LookAt(panel);
    Draw();
    const Rgb back = At(kW / 2, kH / 2);
    EXPECT_GT(back.r + back.g + back.b, 30) << "the case is there";
    EXPECT_LT(back.r, 150);
    EXPECT_LT(back.g, 150);
    EXPECT_LT(back.b, 150);
}

TEST_F(GlWorldLookTest, ASignalAtRedDoesNotFloodTheTunnelWithRed) {
    // A stretch of grey tunnel (walls and floor) and a red signal 10 m ahead facing the
    // driver: the tunnel near the driver keeps its grey, only the lens shows the red.
    metro::content::TrackMesh wall;
    wall.Quad({-2.5f, -1, -5}, {-2.5f, 6, -5}, {-2.5f, 6, 60}, {-2.5f, -1, 60},
              Color(0.45f, 0.45f, 0.43f), {1, 0, 0});
    wall.Quad({2.5f, -1, -5}, {2.5f, 6, -5}, {2.5f, 6, 60}, {2.5f, -1, 60},
              Color(0.45f, 0.45f, 0.43f), {-1, 0, 0});
    wall.Quad({-2.5f, -0.5f, -5}, {-2.5f, -0.5f, 60}, {2.5f, -0.5f, 60}, {2.5f, -0.5f, -5},
              Color(0.45f, 0.45f, 0.43f), {0, 1, 0});
    GameObject& walls = GameObject::Create("walls");
    metro::content::PartMesh::Attach(walls, wall.Build("walls"),
                                     std::make_shared<Material>("walls"));
    RenderSettings::SetAmbientLight(Color(0.3f, 0.3f, 0.3f));
    metro::Semaphore& sem = metro::content::SignalHead::Build();
    sem.gameObject().SetActive(true);
    sem.transform().SetPosition({0, 0, 10});
    sem.transform().LookAt({0, 0, 0});
    for (const auto& l : sem.lights) l->SetColor(Color::red());
    GameObject& eye = GameObject::Create("camera");
    eye.transform().SetPosition({0, 2.5f, 0});
    eye.transform().LookAt({0, 2.5f, 10});
    eye.AddComponent<Camera>([](Camera& c) {
        c.SetClearColor(Color::black());
        c.SetFieldOfView(60);
    });
    Draw();
    // Over the whole picture, how much redder than grey it is.
    long excess = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            excess += p.r - (p.g + p.b) / 2;
        }
    EXPECT_LT(excess / (kW * kH), 8) << "the tunnel is flooded with red";
}

TEST_F(GlWorldLookTest, EveryPassengerShowsAHeadAgainstTheWhiteTiles) {
    // Each figure alone, facing the camera 3.5 m away, in front of a wall as bright as the
    // halls' glowing tiles, under the halls' light: the head stands out from the wall
    // instead of melting into it.
    RenderSettings::SetAmbientLight(Color(0.8f, 0.8f, 0.8f));
    metro::content::TrackMesh tiles;
    tiles.Quad({-5, -1, -1.5f}, {5, -1, -1.5f}, {5, 4, -1.5f}, {-5, 4, -1.5f}, Color::Hex(0xe6e3da),
               {0, 0, 1});
    auto tile_look = std::make_shared<Material>("tiles", Color(0.8f, 0.8f, 0.8f));
    tile_look->SetEmissionColor(Color(0.5f, 0.5f, 0.47f));
    metro::content::PartMesh::Attach(GameObject::Create("wall"), tiles.Build("wall"), tile_look);
    const auto models = metro::content::BuildPassengerModels(nullptr);
    ASSERT_GE(models.size(), 4u);
    Eye({0, 1.0f, 3.5f}, {0, 1.0f, 0}, false);
    for (const auto& m : models) m->SetActive(false);
    models.front()->transform().parent()->gameObject().SetActive(true);
    Draw();
    const std::vector<std::uint8_t> wall = pixels_;
    const auto differs = [&](int x, int y) {
        const std::uint8_t* a = &wall[(std::size_t(y) * kW + std::size_t(x)) * 4];
        const Rgb p = At(x, y);
        return std::abs(p.r - a[0]) + std::abs(p.g - a[1]) + std::abs(p.b - a[2]) > 60;
    };
    for (const auto& shown : models) {
        SCOPED_TRACE(shown->name());
        for (const auto& m : models) m->SetActive(m.get() == shown.get());
        Draw();
        int top = kH;
        for (int y = 0; y < kH && top == kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (differs(x, y)) {
                    top = y;
                    break;
                }
        // The feet stand 1 m below the eye: at the picture's centre row plus 1 m.
        const int feet = kH / 2 + int(float(kH) / (2 * 3.5f * 0.26795f));
        ASSERT_LT(top, feet) << "the figure shows";
        const int tall = feet - top;
        EXPECT_GT(tall, kH * 8 / 10) << "from its feet to the top of its head";
        int head = 0;  // pixels of the top 14 %, head and hair
        for (int y = top; y < top + tall * 14 / 100; ++y)
            for (int x = 0; x < kW; ++x) head += differs(x, y) ? 1 : 0;
        EXPECT_GT(head, 150) << "a head that stands out from the wall";
    }
}

TEST_F(GlWorldLookTest, FromTheDriversSeatOnlyTheLineAheadShows) {
    // The cab camera eases toward the track ahead, so in and after a bend it looks up to the
    // turning rate (20 degrees at top speed) off the cab's axis. Whichever way it looks, the
    // picture is the world ahead (here a pale wall across the track), never the cab car's own
    // walls seen from inside.
    RenderSettings::SetAmbientLight(Color(0.8f, 0.8f, 0.8f));
    GameObject& train = metro::content::BuildPlayerTrain(nullptr);
    Transform& head = *train.transform().Find("Head");
    metro::content::TrackMesh ahead;
    ahead.Quad({-200, -50, 30}, {-200, 50, 30}, {200, 50, 30}, {200, -50, 30}, Color::white(),
               {0, 0, -1});
    auto glow = std::make_shared<Material>("ahead", Color::black());
    glow->SetEmissionColor(Color(0.3f, 0.6f, 0.9f));
    metro::content::PartMesh::Attach(GameObject::Create("ahead"), ahead.Build("ahead"), glow);
    using G = metro::content::TrainGeometry;
    GameObject& eye = GameObject::Create("camera");
    Camera& cam = eye.AddComponent<Camera>([](Camera& c) {
        c.SetClearColor(Color::black());
        c.SetFieldOfView(60);  // the ride camera's
        c.SetNearClipPlane(0.1f);
        c.SetCullingMask(metro::content::kSeatCullingMask);
    });
    for (float yaw : {0.0f, 10.0f, -10.0f, 20.0f, -20.0f}) {
        SCOPED_TRACE(yaw);
        eye.transform().SetPosition(head.TransformPoint({0, G::cab_eye_height, G::cab_eye_z}));
        eye.transform().SetRotation(head.rotation() * Quaternion::Euler(0, yaw, 0));
        Draw();
        int other = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb p = At(x, y);
                other += std::abs(p.r - 77) + std::abs(p.g - 153) + std::abs(p.b - 230) > 30;
            }
        EXPECT_EQ(other, 0) << "pixels that are not the wall ahead";
    }
    // From outside, the same camera with everything in its mask sees the cab's face.
    cam.SetCullingMask(LayerMask::Everything);
    eye.transform().SetPosition(head.TransformPoint({0, 2.5f, 12}));
    eye.transform().LookAt(head.TransformPoint({0, 2.5f, 0}));
    Draw();
    const Rgb face = At(kW / 2, kH / 2);
    EXPECT_GT(std::abs(face.r - 77) + std::abs(face.g - 153) + std::abs(face.b - 230), 30)
        << "the head car is there";
}

TEST_F(GlWorldLookTest, AnOpenDoorShowsTheLitCarThroughIt) {
    // Seen from the platform at the station camera's angle, a closed door is its grey leaves;
    // once the door has opened (the leaves driven by the door's own movement), the same
    // place shows the lit inside of the car.
    RenderSettings::SetAmbientLight(Color(0.6f, 0.6f, 0.6f));
    GameObject& train = metro::content::BuildPlayerTrain(nullptr);
    metro::Train& car = *train.transform().Find("Car1")->gameObject().GetComponent<metro::Train>();
    metro::Door& door = *car.GetDoors(true).front();
    runtime.Step();  // the doors start closed
    const Vector3 middle = door.Center().TransformPoint({0, 1.4f, 0});
    const Vector3 out = car.transform().right();
    const Vector3 along = car.transform().forward();
    Eye(middle + out * 4.5f + along * 3.5f + Vector3(0, 0.8f, 0), middle, false);
    Draw();
    const Rgb closed = At(kW / 2, kH / 2);
    door.Open();
    for (int i = 0; i < 150; ++i) runtime.Step();
    ASSERT_FALSE(door.Animating());
    Draw();
    const Rgb open = At(kW / 2, kH / 2);
    EXPECT_LT(closed.r + closed.g + closed.b, 3 * 110) << "the closed leaves";
    EXPECT_GT(open.r + open.g + open.b, 3 * 150) << "the lit car through the open door";
    EXPECT_GT(open.r, open.b + 15) << "in the warm light of its lamps";
}

}  // namespace
