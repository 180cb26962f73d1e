#include "content/scenes/HoldButton.h"

namespace metro::content {

bool HoldButton::Press() {
    if (!IsInteractable()) return false;
    if (holds_++ == 0) onPress.Invoke();
    return true;
}

void HoldButton::Release() {
    if (holds_ == 0) return;
    if (--holds_ == 0) onRelease.Invoke();
}

void HoldButton::OnDisable() {
    // Hidden or switched off while held: nothing will lift the fingers any more.
    if (holds_ > 0) {
        holds_ = 0;
        onRelease.Invoke();
    }
    Selectable::OnDisable();
}

}  // namespace metro::content
