// A cab's interface for one frame: two fingers moving the levers, the mouse hovering,
// a dozen buttons, needles, labels and a fading popup; then the walk a renderer makes over
// the canvases building each graphic's triangles. Then a menu worked from the keyboard.
// Heap allocations per steady frame are counted and must be 0.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"

namespace {

using namespace eng;

RectTransform& Box(const char* name, Transform& parent, Vector2 center, Vector2 size) {
    RectTransform& rt = RectTransform::Create(name, &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition(center);
    rt.SetSizeDelta(size);
    return rt;
}

Slider& Lever(Transform& root, float x) {
    RectTransform& rt = Box("Lever", root, {x, 300}, {60, 400});
    rt.gameObject().AddComponent<Image>();
    RectTransform& fill = RectTransform::Create("Fill", &rt.transform());
    fill.gameObject().AddComponent<Image>();
    RectTransform& area = RectTransform::Create("Area", &rt.transform());
    area.SetAnchors({0, 0}, {1, 1});
    area.SetSizeDelta({0, 0});
    RectTransform& handle = RectTransform::Create("Handle", &area.transform());
    handle.SetSizeDelta({0, 50});
    handle.gameObject().AddComponent<Image>();
    return rt.gameObject().AddComponent<Slider>([&](Slider& s) {
        s.SetFillRect(&fill);
        s.SetHandleRect(&handle);
        s.SetDirection(Slider::Direction::BottomToTop);
    });
}

struct Cab {
    Slider* speed;
    Slider* brake;
    Image* needle;
    CanvasGroup* popup;
    Text* label;
    float heard = 0;
};

Cab BuildCab() {
    Cab cab{};
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    Canvas& canvas = GameObject::Create("Cab").AddComponent<Canvas>();
    Transform& root = canvas.transform();
    cab.speed = &Lever(root, 150);
    cab.brake = &Lever(root, 1130);
    cab.speed->onValueChanged.AddListener([&cab](float v) { cab.heard += v; });
    for (int i = 0; i < 12; ++i) {
        RectTransform& b = Box("Button", root, {300.0f + 60.0f * float(i), 60}, {50, 50});
        b.gameObject().AddComponent<Image>();
        b.gameObject().AddComponent<Button>();
        Box("Caption", b.transform(), {25, 25}, {50, 20})
            .gameObject()
            .AddComponent<Text>([](Text& t) { t.SetText("Doors"); });
    }
    Image& dial = Box("Dial", root, {640, 500}, {200, 200}).gameObject().AddComponent<Image>();
    dial.SetType(Image::Type::Filled);
    RectTransform& needle = Box("Needle", dial.transform(), {100, 100}, {90, 6});
    needle.SetPivot({0, 0.5f});
    cab.needle = &needle.gameObject().AddComponent<Image>();
    Canvas& popups =
        GameObject::Create("Popups").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(1); });
    RectTransform& panel = Box("Penalty", popups.transform(), {640, 360}, {400, 200});
    panel.gameObject().AddComponent<Image>();
    cab.popup = &panel.gameObject().AddComponent<CanvasGroup>();
    cab.popup->SetBlocksRaycasts(false);
    cab.label =
        &Box("Value", panel.transform(), {200, 100}, {300, 80}).gameObject().AddComponent<Text>();
    return cab;
}

// One frame of a player holding both levers and moving them, and of a renderer.
struct Driver {
    Cab& cab;
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> graphics;
    UiMesh mesh;
    std::size_t vertices = 0;
    int frame = 0;

    Driver(Cab& c) : cab(c) {
        canvases.reserve(16);
        graphics.reserve(256);
        Input::InjectPointer(PointerPhase::Down, 0, {150, 100});
        Input::InjectPointer(PointerPhase::Down, 1, {1130, 100});
    }
    void Frame(Runtime& runtime) {
        const float t = float(frame++ % 120) / 120.0f;
        Input::InjectPointer(PointerPhase::Move, 0, {150, 100 + 400 * t});
        Input::InjectPointer(PointerPhase::Move, 1, {1130, 500 - 400 * t});
        Input::InjectPointer(PointerPhase::Move, Input::kMouse, {300 + 700 * t, 60});
        cab.needle->transform().SetLocalEulerAngles({0, 0, 270 * t});
        cab.popup->SetAlpha(1 - t);
        runtime.Step();
        Canvas::GetCanvasesInDrawOrder(canvases);
        for (Canvas* c : canvases) {
            c->GetGraphicsInDrawOrder(graphics);
            for (Graphic* g : graphics) {
                g->PopulateMesh(mesh);
                vertices += mesh.vertices.size();
            }
        }
    }
};

void BM_UiFrame(benchmark::State& state) {
    Runtime runtime;
    Cab cab = BuildCab();
    Driver driver(cab);
    for (int i = 0; i < 120; ++i) driver.Frame(runtime);  // past the start-up frames
    constexpr int kCounted = 600;
    bench::AllocationCounter counter;
    for (int i = 0; i < kCounted; ++i) driver.Frame(runtime);
    const double allocationsPerFrame = double(counter.Count()) / kCounted;
    std::int64_t frames = 0;
    for (auto _ : state) {
        driver.Frame(runtime);
        ++frames;
    }
    benchmark::DoNotOptimize(driver.vertices);
    benchmark::DoNotOptimize(cab.heard);
    state.counters["frames_per_second"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["allocations_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_UiFrame);

// ---- a menu worked from the keyboard: a grid of buttons with labels under a popup that
// covers part of it, an arrow or Tab pressed every frame, the selection and its focus frame
// moving. Heap allocations per steady frame are counted and must be 0.

int clicks = 0;

void BuildMenu() {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    Canvas& canvas = GameObject::Create("Menu").AddComponent<Canvas>();
    for (int i = 0; i < 24; ++i) {
        RectTransform& b =
            Box("Level", canvas.transform(),
                {200.0f + 140.0f * float(i % 8), 560.0f - 150.0f * float(i / 8)}, {120, 120});
        b.gameObject().AddComponent<Image>();
        b.gameObject().AddComponent<Button>().onClick.AddListener([] { ++clicks; });
        Box("Number", b.transform(), {60, 60}, {120, 120})
            .gameObject()
            .AddComponent<Text>([](Text& t) { t.SetText("12"); });
    }
    // A popup over the right-hand columns, with a button of its own.
    Canvas& popup =
        GameObject::Create("Popup").AddComponent<Canvas>([](Canvas& c) { c.SetSortingOrder(2); });
    RectTransform& panel = Box("Panel", popup.transform(), {1050, 360}, {400, 600});
    panel.gameObject().AddComponent<Image>();
    RectTransform& ok = Box("Ok", panel.transform(), {200, 100}, {200, 80});
    ok.gameObject().AddComponent<Image>();
    ok.gameObject().AddComponent<Button>();
}

// One frame: the next key of a walk around the grid, sometimes Enter.
void Frame(Runtime& runtime, int frame) {
    static constexpr KeyCode kWalk[] = {
        KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::DownArrow, KeyCode::LeftArrow,
        KeyCode::Tab,        KeyCode::UpArrow,    KeyCode::Return,    KeyCode::LeftArrow};
    const KeyCode key = kWalk[frame % 8];
    Input::InjectKey(key, true);
    Input::InjectKey(key, false);
    Input::InjectPointer(PointerPhase::Move, Input::kMouse, {10.0f + float(frame % 7), 10});
    runtime.Step();
}

void BM_UiKeyboardFrame(benchmark::State& state) {
    Runtime runtime;
    BuildMenu();
    int frame = 0;
    for (; frame < 120; ++frame) Frame(runtime, frame);  // past the start-up frames
    constexpr int kCounted = 600;
    bench::AllocationCounter counter;
    for (int i = 0; i < kCounted; ++i) Frame(runtime, frame++);
    const double allocationsPerFrame = double(counter.Count()) / kCounted;
    for (auto _ : state) Frame(runtime, frame++);
    benchmark::DoNotOptimize(clicks);
    state.counters["allocations_per_frame"] = allocationsPerFrame;
}
BENCHMARK(BM_UiKeyboardFrame);

}  // namespace
