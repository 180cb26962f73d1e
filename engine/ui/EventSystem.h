#pragma once
#include <array>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class Canvas;
class Graphic;
class Selectable;

// Routes the frame's pointer events to the interface, in the frame's input step (before any
// Start or Update), so widget callbacks run first in the frame. One per scene; the first one
// enabled is current().
//
// Every pointer (the mouse, id -1, and touches 0..9) is routed on its own: a press goes to the
// top-most raycast target under it (canvases by sortingOrder, then reverse drawing order) and
// to the selectable on that graphic or its nearest ancestor with one; drags go to what it
// pressed; a release over the same selectable clicks it. A finger on each lever drags each.
class EventSystem final : public Behaviour, public FrameHook {
public:
    EventSystem() = default;
    EventSystem(const EventSystem& other);
    ~EventSystem() override;

    static EventSystem* current() { return current_.get(); }

    // Whether the pointer is over a raycast target of the interface: the mouse at its last
    // position, a touch while it is down and in the frame it was released.
    bool IsPointerOverGameObject(int pointerId = Input::kMouse) const;
    // The top-most raycast target under a screen point (pixels, origin bottom-left), or null.
    Graphic* Raycast(Vector2 screenPoint);
    // What the pointer pressed and still holds down, or null.
    Selectable* pressedSelectable(int pointerId) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrameInput() override;

private:
    struct Pointer {
        int id = Input::kMouse;
        bool known = false;  // has a position worth hit testing
        bool down = false;
        Vector2 position{};
        Vector2 pressPosition{};
        Vector2 delta{};
        Ref<Graphic> hit;       // top-most raycast target under it
        Ref<Selectable> over;   // the selectable that target belongs to
        Ref<Selectable> press;  // what it pressed (interactable at the time)
    };
    Pointer* PointerOf(int id);
    void Down(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position);
    void Release(Pointer& p, Vector2 position, bool click);
    // Hit tests the pointer's position and remembers the graphic and its selectable.
    void Track(Pointer& p);
    PointerEventData DataOf(const Pointer& p) const;
    void RefreshSelectables();

    std::array<Pointer, Input::kMaxTouches + 1> pointers_{};
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    bool hooked_ = false;

    static inline Ref<EventSystem> current_;
};

}  // namespace eng
