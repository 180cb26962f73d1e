#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

// Calls onClick when a pointer that went down on it is released over it, or when Enter is
// pressed while it is selected; only while interactable.
class Button final : public Selectable {
public:
    Event<> onClick;

    // Every button's click, after its own listeners (the interface's click sound).
    static Event<Button*>& AnyClick() {
        static Event<Button*> event;
        return event;
    }

    void OnPointerClick(const PointerEventData&) override { Click(); }
    void OnSubmit() override { Click(); }

private:
    void Click() {
        onClick.Invoke();
        AnyClick().Invoke(this);
    }
};

}  // namespace eng
