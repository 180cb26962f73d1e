#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace metro::content {

// A button that acts while it is held rather than on a click (the horn): onPress when the
// first finger (or key) takes it, onRelease when the last one lets go. Each finger on it
// counts once; a finger that slides off still holds it until it is lifted. Submitted from the
// keyboard's selection it is pressed and let go at once.
class HoldButton : public eng::Selectable {
public:
    eng::Event<> onPress;
    eng::Event<> onRelease;

    bool held() const { return holds_ > 0; }
    // For keys: take and let go as a finger would. Press does nothing unless interactable.
    bool Press();
    void Release();

    void OnPointerDown(const eng::PointerEventData&) override { Press(); }
    void OnPointerUp(const eng::PointerEventData&) override { Release(); }
    // Enter on the selected button (keyboard navigation): a press let go at once.
    void OnSubmit() override {
        if (Press()) Release();
    }
    void OnDisable() override;

private:
    int holds_ = 0;
};

}  // namespace metro::content
