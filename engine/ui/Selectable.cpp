/*
 * Keeps a widget's visual state in step with its flags and tints its target graphic to match.
 * RefreshState derives the state afresh from those flags, while enabling, disabling and
 * destruction maintain the shared enabled_ list and bump changes_.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void Selectable::SetInteractable(bool v) {
    interactable_ = v;
    ++changes_;
    RefreshState();
}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    if (Graphic* g = ownGraphic_.graphic.get()) return g;
    Graphic* g = GetComponent<Graphic>();
    // A null result is not remembered as found, so the search runs again on the next call.
    ownGraphic_.graphic = g;
    return g;
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && groups_.Flags(gameObject()).interactable;
}

void Selectable::Awake() {
    RectTransform::Of(gameObject());
}

void Selectable::OnEnable() {
    // The check keeps the widget from being listed twice.
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end())
        enabled_.push_back(this);
    ++changes_;
    RefreshState();
}

void Selectable::OnDisable() {
    std::erase(enabled_, this);
    ++changes_;
    // Clears the pointer and selection flags so that a widget enabled again does not come back
    // looking pressed or highlighted.
    pressedInside_ = hovered_ = selected_ = false;
    submitFrames_ = 0;
    state_ = State::Normal;
    if (Graphic* g = targetGraphic()) g->SetStateTint(Color::white());
}

// OnDisable has taken it out already whenever the runtime saw it go; this covers the rest.
Selectable::~Selectable() {
    // The list holds raw pointers, so an entry must not outlive its object.
    std::erase(enabled_, this);
    ++changes_;
}

void Selectable::RefreshState() {
    // The order sets the priority: a widget that stops being interactable while held shows
    // Disabled, not Pressed.
    if (!IsInteractable())
        state_ = State::Disabled;
    else if (pressedInside_ || submitFrames_ > 0)
        state_ = State::Pressed;
    else if (hovered_ || selected_)
        state_ = State::Highlighted;
    else
        state_ = State::Normal;
    Graphic* g = targetGraphic();
    if (!g) return;
    Color c = colors_.normalColor;
    switch (state_) {
        case State::Normal:
            break;
        case State::Highlighted:
            c = colors_.highlightedColor;
            break;
        case State::Pressed:
            c = colors_.pressedColor;
            break;
        case State::Disabled:
            c = colors_.disabledColor;
            break;
    }
    g->SetStateTint(c * colors_.colorMultiplier);
}

}  // namespace eng
