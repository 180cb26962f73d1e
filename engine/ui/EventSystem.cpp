#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExactComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace eng {

namespace {

// The enabled selectable on the graphic's object or its nearest ancestor within the canvas.
Selectable* SelectableFor(const Graphic& graphic) {
    for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        for (std::size_t i = 0; i < g.componentCount(); ++i)
            if (auto* s = dynamic_cast<Selectable*>(&g.componentAt(i)); s && s->enabled()) return s;
        if (const Canvas* c = ExactComponent<Canvas>(g); c && c->isRootCanvas()) break;
    }
    return nullptr;
}

}  // namespace

// A copy starts with no pointers and no registration; its OnEnable decides.
EventSystem::EventSystem(const EventSystem& other) : Behaviour(other), FrameHook(other) {}

EventSystem::~EventSystem() {
    if (hooked_ && Runtime::Exists()) Runtime::Current().RemoveFrameHook(this);
}

void EventSystem::OnEnable() {
    if (current_ && current_.get() != this) {
        Log::Warning("There can be only one active Event System.");
        return;
    }
    current_ = this;
    pointers_ = {};
    for (std::size_t i = 0; i < pointers_.size(); ++i) pointers_[i].id = int(i) - 1;
    canvases_.reserve(16);
    graphics_.reserve(256);
    Runtime::Current().AddFrameHook(this);
    hooked_ = true;
}

void EventSystem::OnDisable() {
    if (hooked_) Runtime::Current().RemoveFrameHook(this);
    hooked_ = false;
    if (current_.get() == this) current_ = nullptr;
    pointers_ = {};
}

EventSystem::Pointer* EventSystem::PointerOf(int id) {
    const int slot = id + 1;
    return slot >= 0 && slot < int(pointers_.size()) ? &pointers_[std::size_t(slot)] : nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const int slot = pointerId + 1;
    if (slot < 0 || slot >= int(pointers_.size())) return false;
    const Pointer& p = pointers_[std::size_t(slot)];
    return p.known && p.hit;
}

Selectable* EventSystem::pressedSelectable(int pointerId) const {
    const int slot = pointerId + 1;
    if (slot < 0 || slot >= int(pointers_.size())) return nullptr;
    const Pointer& p = pointers_[std::size_t(slot)];
    return p.down ? p.press.get() : nullptr;
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    Canvas::GetCanvasesInDrawOrder(canvases_);
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        canvases_[i]->GetGraphicsInDrawOrder(graphics_);
        for (std::size_t j = graphics_.size(); j-- > 0;) {
            Graphic* g = graphics_[j];
            // The cheap tests first: most graphics are nowhere near the point.
            if (g->raycastTarget() && g->ContainsScreenPoint(screenPoint) && g->IsRaycastTarget())
                return g;
        }
    }
    return nullptr;
}

void EventSystem::Track(Pointer& p) {
    Graphic* g = Raycast(p.position);
    p.hit = g;
    p.over = g ? SelectableFor(*g) : nullptr;
}

PointerEventData EventSystem::DataOf(const Pointer& p) const {
    return {p.id, p.position, p.pressPosition, p.delta};
}

void EventSystem::OnFrameInput() {
    Input::BeginFrame();
    // A touch that ended in an earlier frame is nowhere now.
    for (Pointer& p : pointers_) {
        if (p.id == Input::kMouse || p.down) continue;
        p.known = false;
        p.hit = nullptr;
        p.over = nullptr;
    }
    // Widget callbacks may disable or destroy this system; stop routing if they do.
    Ref<EventSystem> self(this);
    const std::vector<PointerEvent>& events = Input::pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent e = events[i];
        Pointer* p = PointerOf(e.id);
        if (!p) continue;
        switch (e.phase) {
            case PointerPhase::Down:
                Down(*p, e.position);
                break;
            case PointerPhase::Move:
                Move(*p, e.position);
                break;
            case PointerPhase::Up:
                Release(*p, e.position, true);
                break;
            case PointerPhase::Cancel:
                Release(*p, e.position, false);
                break;
        }
        if (!self || !hooked_) return;
    }
    // Hover and "pressed while over it" follow the interface as it moves under the pointers.
    for (Pointer& p : pointers_)
        if (p.known && (p.down || p.id == Input::kMouse)) Track(p);
    RefreshSelectables();
}

void EventSystem::Down(Pointer& p, Vector2 position) {
    if (p.down) {
        // The release got lost: let go of what it held without a click.
        Ref<EventSystem> self(this);
        Release(p, p.position, false);
        if (!self) return;
    }
    p.down = true;
    p.known = true;
    p.delta = {};
    p.position = p.pressPosition = position;
    Track(p);
    Selectable* s = p.over.get();
    p.press = s && s->IsInteractable() ? s : nullptr;
    if (s && p.press) s->OnPointerDown(DataOf(p));
}

void EventSystem::Move(Pointer& p, Vector2 position) {
    p.delta = position - p.position;
    p.position = position;
    p.known = true;
    if (!p.down) return;
    if (Selectable* s = p.press.get(); s && s->IsInteractable()) s->OnDrag(DataOf(p));
}

void EventSystem::Release(Pointer& p, Vector2 position, bool click) {
    p.delta = position - p.position;
    p.position = position;
    p.known = true;
    if (!p.down) return;  // a release without a press
    p.down = false;
    Track(p);
    const Ref<Selectable> pressed = p.press;
    p.press = nullptr;
    const bool stillOver = pressed && p.over == pressed;
    const PointerEventData data = DataOf(p);
    // Only locals from here on: the callbacks may destroy this system.
    if (Selectable* s = pressed.get()) s->OnPointerUp(data);
    if (!click || !stillOver) return;
    if (Selectable* s = pressed.get(); s && s->IsInteractable()) s->OnPointerClick(data);
}

void EventSystem::RefreshSelectables() {
    for (Selectable* s : Selectable::enabled_) s->pressedInside_ = s->hovered_ = false;
    for (const Pointer& p : pointers_) {
        if (!p.known) continue;
        Selectable* over = p.over.get();
        if (!over) continue;
        if (p.down && p.press == over)
            over->pressedInside_ = true;
        else if (p.id == Input::kMouse)
            over->hovered_ = true;  // also while the button is held down elsewhere
    }
    for (Selectable* s : Selectable::enabled_) s->RefreshState();
}

}  // namespace eng
