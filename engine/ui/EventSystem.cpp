#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExactComponent.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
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

// A held arrow moves again after this long, then at this pace.
constexpr float kRepeatDelay = 0.4f;
constexpr float kRepeatEvery = 0.1f;
// Frames of the pressed look after Enter.
constexpr int kSubmitFrames = 6;

Rect ScreenRectOf(const Selectable& s) {
    return RectTransform::Of(s.gameObject()).screenRect();
}

bool Shift() {
    return Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
}

bool Pad(GamepadButton b, bool down) {
    return Input::gamepadConnected() &&
           (down ? Input::GetGamepadButtonDown(b) : Input::GetGamepadButton(b));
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
    refresh_ = {};
    for (std::size_t i = 0; i < pointers_.size(); ++i) pointers_[i].id = int(i) - 1;
    canvases_.reserve(16);
    graphics_.reserve(256);
    targets_.reserve(512);
    candidates_.reserve(64);
    Runtime::Current().AddFrameHook(this);
    hooked_ = true;
}

void EventSystem::OnDisable() {
    if (hooked_) Runtime::Current().RemoveFrameHook(this);
    hooked_ = false;
    if (current_.get() == this) current_ = nullptr;
    pointers_ = {};
    SetSelected(nullptr);
    held_ = Nav::None;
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
    CollectTargets();
    return TopAt(screenPoint);
}

void EventSystem::CollectTargets() {
    targets_.clear();
    Canvas::GetCanvasesInDrawOrder(canvases_);
    for (std::size_t i = canvases_.size(); i-- > 0;) {
        canvases_[i]->GetGraphicsInDrawOrder(graphics_);
        for (std::size_t j = graphics_.size(); j-- > 0;)
            if (graphics_[j]->raycastTarget()) targets_.push_back(graphics_[j]);
    }
}

Graphic* EventSystem::TopAt(Vector2 screenPoint) const {
    // The cheap test first: most graphics are nowhere near the point.
    for (Graphic* g : targets_)
        if (g->ContainsScreenPoint(screenPoint) && g->IsRaycastTarget()) return g;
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
    bool mouseMoved = false;
    const std::vector<PointerEvent>& events = Input::pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent e = events[i];
        Pointer* p = PointerOf(e.id);
        if (!p) continue;
        if (e.id == Input::kMouse && e.phase == PointerPhase::Move) mouseMoved = true;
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
    // Screens may have changed since the last frame: the keys start from what is there now.
    KeepSelection(mouseMoved);
    if (Navigate()) {
        if (!self || !hooked_) return;
        KeepSelection(false);  // a submit may have closed the selection's screen
    }
    RefreshSelectables();
}

void EventSystem::Down(Pointer& p, Vector2 position) {
    if (p.down) {
        // The release got lost: let go of what it held without a click.
        Ref<EventSystem> self(this);
        Release(p, p.position, false);
        if (!self) return;
    }
    // The player went back to the pointer: the keyboard's selection ends.
    SetSelected(nullptr);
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
    const Selectable* selected = selected_.get();
    bool pointing = false;
    for (const Pointer& p : pointers_) pointing = pointing || (p.known && p.over.get());
    // Most frames nothing a selectable's look is made of changed since the last refresh: no
    // pointer over one then or now, the same selection, no submit's pressed look running and
    // no widget, group or graphic changed. The refresh would then write what it wrote.
    if (!pointing && !refresh_.pointing && !refresh_.submitting && selected == refresh_.selected &&
        Refreshed() == refresh_.key)
        return;
    refresh_.submitting = false;
    for (Selectable* s : Selectable::enabled_) {
        s->pressedInside_ = s->hovered_ = false;
        s->selected_ = s == selected;
        if (s->submitFrames_ > 0) --s->submitFrames_;
        refresh_.submitting = refresh_.submitting || s->submitFrames_ > 0;
    }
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
    refresh_.pointing = pointing;
    refresh_.selected = selected;
    refresh_.key = Refreshed();
}

std::uint64_t EventSystem::Refreshed() {
    return CanvasGroup::FlagsKey() + Selectable::changes_ + Graphic::instanceChanges();
}

// ---- the keyboard's selection ------------------------------------------------------------

Selectable* EventSystem::selected() const {
    return selected_.get();
}

FocusFrame* EventSystem::focusFrame() const {
    return frame_.get();
}

void EventSystem::SetSelected(Selectable* s) {
    Selectable* old = selected_.get();
    selected_ = s;
    keyboard_ = s != nullptr;
    if (old && old != s) {
        old->selected_ = false;
        old->RefreshState();
    }
    if (s) {
        s->selected_ = true;
        s->RefreshState();
        if (!frame_) frame_ = &FocusFrame::Create(&transform());
        frame_->Show(ScreenRectOf(*s));
    } else if (FocusFrame* f = frame_.get()) {
        f->Hide();
    }
}

bool EventSystem::IsNavigable(const Selectable& s) {
    CollectTargets();
    return Navigable(s);
}

bool EventSystem::Navigable(const Selectable& s) const {
    if (!s.IsInteractable()) return false;
    const Vector2 c = ScreenRectOf(s).center();
    if (c.x < 0 || c.y < 0 || c.x >= float(Screen::width()) || c.y >= float(Screen::height()))
        return false;
    const Graphic* top = TopAt(c);
    return top && SelectableFor(*top) == &s;
}

EventSystem::Nav EventSystem::ReadNavigation(bool& submit) {
    // Most frames no key or pad is in use: nothing submits, nothing is held.
    if (!Input::keysOrPadInUse()) {
        submit = false;
        held_ = Nav::None;
        return Nav::None;
    }
    submit = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter) ||
             (selected_ && Pad(GamepadButton::South, true));
    if (Input::GetKeyDown(KeyCode::Tab)) {
        held_ = Nav::None;
        return Shift() ? Nav::Previous : Nav::Next;
    }
    struct Arrow {
        Nav nav;
        KeyCode key;
        GamepadButton pad;
    };
    static constexpr Arrow kArrows[] = {
        {Nav::Left, KeyCode::LeftArrow, GamepadButton::DpadLeft},
        {Nav::Right, KeyCode::RightArrow, GamepadButton::DpadRight},
        {Nav::Up, KeyCode::UpArrow, GamepadButton::DpadUp},
        {Nav::Down, KeyCode::DownArrow, GamepadButton::DpadDown},
    };
    for (const Arrow& a : kArrows)
        if (Input::GetKeyDown(a.key) || Pad(a.pad, true)) {
            held_ = a.nav;
            heldFor_ = 0.0f;
            nextRepeat_ = kRepeatDelay;
            return a.nav;
        }
    for (const Arrow& a : kArrows) {
        if (a.nav != held_) continue;
        if (!Input::GetKey(a.key) && !Pad(a.pad, false)) break;
        heldFor_ += Time::unscaledDeltaTime();
        if (heldFor_ < nextRepeat_) return Nav::None;
        nextRepeat_ += kRepeatEvery;
        return a.nav;
    }
    held_ = Nav::None;
    return Nav::None;
}

void EventSystem::CollectCandidates() {
    candidates_.clear();
    for (Selectable* s : Selectable::enabled_)
        if (Navigable(*s)) candidates_.push_back({s, ScreenRectOf(*s)});
    // Reading order: rows from the top, each from the left. A row is what lies within half
    // the height of its top-most widget's centre.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.rect.center().y > b.rect.center().y;
    });
    for (std::size_t row = 0; row < candidates_.size();) {
        const float top = candidates_[row].rect.center().y;
        const float reach = candidates_[row].rect.height * 0.5f;
        std::size_t end = row + 1;
        while (end < candidates_.size() && top - candidates_[end].rect.center().y < reach) ++end;
        std::sort(candidates_.begin() + std::ptrdiff_t(row),
                  candidates_.begin() + std::ptrdiff_t(end),
                  [](const Candidate& a, const Candidate& b) {
                      return a.rect.center().x < b.rect.center().x;
                  });
        row = end;
    }
}

Selectable* EventSystem::DefaultSelection() const {
    for (const Candidate& c : candidates_)
        if (c.selectable->firstOnScreen()) return c.selectable;
    return candidates_.empty() ? nullptr : candidates_.front().selectable;
}

Selectable* EventSystem::Neighbour(const Selectable& from, Nav direction) const {
    const Rect here = ScreenRectOf(from);
    Vector2 axis{};
    switch (direction) {
        case Nav::Left:
            axis = {-1, 0};
            break;
        case Nav::Right:
            axis = {1, 0};
            break;
        case Nav::Up:
            axis = {0, 1};
            break;
        case Nav::Down:
            axis = {0, -1};
            break;
        default:
            return nullptr;
    }
    const bool horizontal = axis.y == 0;
    // In line (the two overlap across the way) beats within 45° of the way, which beats the
    // rest of that half of the screen; the lowest score wins within each.
    Selectable* best = nullptr;
    int bestRank = 3;
    float bestScore = 0.0f;
    for (const Candidate& c : candidates_) {
        if (c.selectable == &from) continue;
        const Vector2 d = c.rect.center() - here.center();
        const float along = d.x * axis.x + d.y * axis.y;
        if (along < 0.5f) continue;  // not that way
        const float across = std::fabs(horizontal ? d.y : d.x);
        const bool inLine = horizontal ? c.rect.yMin() < here.yMax() && here.yMin() < c.rect.yMax()
                                       : c.rect.xMin() < here.xMax() && here.xMin() < c.rect.xMax();
        const int rank = inLine ? 0 : across <= along ? 1 : 2;
        const float score = along + across * (inLine ? 1.0f : 2.0f);
        if (rank < bestRank || (rank == bestRank && score < bestScore)) {
            best = c.selectable;
            bestRank = rank;
            bestScore = score;
        }
    }
    return best;
}

bool EventSystem::Navigate() {
    bool submit = false;
    const Nav nav = ReadNavigation(submit);
    if (nav == Nav::None && !submit) return false;
    CollectTargets();
    Selectable* current = selected_.get();
    if (current && !Navigable(*current)) current = nullptr;
    if (!current) {
        // The first key only shows where the selection starts.
        CollectCandidates();
        SetSelected(DefaultSelection());
        return true;
    }
    Ref<EventSystem> self(this);
    if (nav == Nav::Next || nav == Nav::Previous) {
        CollectCandidates();
        const std::size_t n = candidates_.size();
        std::size_t at = 0;
        while (at < n && candidates_[at].selectable != current) ++at;
        if (n > 0 && at < n)
            SetSelected(candidates_[(nav == Nav::Next ? at + 1 : at + n - 1) % n].selectable);
    } else if (nav != Nav::None) {
        static constexpr Selectable::MoveDirection kMoves[] = {
            Selectable::MoveDirection::Left, Selectable::MoveDirection::Right,
            Selectable::MoveDirection::Up, Selectable::MoveDirection::Down};
        const Selectable::MoveDirection move = kMoves[int(nav) - int(Nav::Left)];
        const bool used = current->OnMove(move);
        if (!self || !hooked_) return true;
        if (!used) {
            CollectCandidates();
            if (Selectable* next = Neighbour(*current, nav)) SetSelected(next);
        }
    }
    if (!submit) return true;
    Selectable* target = selected_.get();
    if (!target || !target->IsInteractable()) return true;
    target->submitFrames_ = kSubmitFrames;
    ++Selectable::changes_;
    target->OnSubmit();
    return true;
}

void EventSystem::KeepSelection(bool mouseMoved) {
    Selectable* current = selected_.get();
    bool anyFirst = false;
    if (!current && keyboard_)
        for (const Selectable* s : Selectable::enabled_)
            if (s->firstOnScreen() && s->IsInteractable()) anyFirst = true;
    if (!current && !anyFirst) {
        if (FocusFrame* f = frame_.get(); f && f->shown()) f->Hide();
        return;
    }
    CollectTargets();
    if (current && !Navigable(*current)) {
        current = nullptr;
        selected_ = nullptr;
        anyFirst = true;
    }
    if (!current && anyFirst) {
        // A screen closed under the selection, or a new one opened: its first button, if
        // it marks one, takes the selection; otherwise wait for the next key.
        CollectCandidates();
        Selectable* first = DefaultSelection();
        const bool keep = keyboard_;
        SetSelected(first && first->firstOnScreen() ? first : nullptr);
        keyboard_ = keep;
        return;
    }
    if (mouseMoved) {
        Selectable* over = PointerOf(Input::kMouse)->over.get();
        if (over && over != current && Navigable(*over)) SetSelected(over);
    }
    if (Selectable* s = selected_.get(); s && frame_) frame_->Show(ScreenRectOf(*s));
}

}  // namespace eng
