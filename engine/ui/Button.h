#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

// Calls onClick when a pointer that went down on it is released over it, or when Enter is
// pressed while it is selected; only while interactable.
class Button final : public Selectable {
public:
    Event<> onClick;

    void OnPointerClick(const PointerEventData&) override { onClick.Invoke(); }
    void OnSubmit() override { onClick.Invoke(); }
};

}  // namespace eng
