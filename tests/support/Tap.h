#pragma once
// Taps an interface object the way a player does: a mouse press and release at the centre
// of its rectangle on screen, routed by the EventSystem on the next frame.
#include "engine/platform/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace testsupport {

inline void TapOn(eng::GameObject& object) {
    eng::Input::InjectTap(eng::Input::kMouse, eng::RectTransform::Of(object).screenRect().center());
}

}  // namespace testsupport
