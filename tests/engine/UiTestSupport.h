#pragma once
// Shared by the interface tests: a canvas on a known screen and helpers to lay out boxes.
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// Sets the screen size for one test and puts the headless default back afterwards.
struct ScreenSize {
    ScreenSize(int w, int h) { eng::Screen::SetSize(w, h); }
    ~ScreenSize() { eng::Screen::SetSize(1280, 720); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

// A box with point anchors at its parent's lower-left corner: `center` and `size` are in the
// parent's units measured from that corner.
inline eng::RectTransform& Box(const char* name, eng::Transform& parent, eng::Vector2 center,
                               eng::Vector2 size) {
    eng::RectTransform& rt = eng::RectTransform::Create(name, &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition(center);
    rt.SetSizeDelta(size);
    return rt;
}

inline void ExpectNear(eng::Rect r, float x, float y, float w, float h, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, x, eps);
    EXPECT_NEAR(r.y, y, eps);
    EXPECT_NEAR(r.width, w, eps);
    EXPECT_NEAR(r.height, h, eps);
}

struct UiFixture : ::testing::Test {
    eng::Runtime runtime;
    ScreenSize screen{1280, 720};
    eng::Canvas& canvas = eng::GameObject::Create("Canvas").AddComponent<eng::Canvas>();
    eng::Transform& root = canvas.transform();
};

}  // namespace uitest
