// A menu worked from the keyboard: a grid of buttons with labels under a popup that covers
// part of it, an arrow or Tab pressed every frame, the selection and its focus frame moving.
// Heap allocations per steady frame are counted and must be 0.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace eng;

RectTransform& Box(const char* name, Transform& parent, Vector2 center, Vector2 size) {
    RectTransform& rt = RectTransform::Create(name, &parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition(center);
    rt.SetSizeDelta(size);
    return rt;
}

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
