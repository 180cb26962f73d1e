#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A widget that takes pointers: the EventSystem hands it the presses that land on its
// graphics (or those of its children), the drags and the releases. Its target graphic is
// tinted by state: normal, highlighted (the mouse is over it), pressed (held down with the
// pointer over it) and disabled (not interactable, also through a canvas group).
class Selectable : public Behaviour {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    struct ColorBlock {
        Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
        Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
        Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
        Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
        float colorMultiplier = 1.0f;
    };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // The graphic the state tints: the one set, or else the Graphic on this object.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = g; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }

    // Interactable, active, enabled, and no canvas group above forbids it.
    bool IsInteractable() const;
    State currentState() const { return state_; }

    // From the EventSystem, only while interactable. Positions in screen pixels.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the same selectable it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}

    Selectable() = default;
    Selectable(const Selectable&) = default;
    ~Selectable() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    // Works out the state from the pointer flags and tints the target graphic.
    void RefreshState();

    Ref<Graphic> targetGraphic_;
    ColorBlock colors_{};
    State state_ = State::Normal;
    bool interactable_ = true;
    // Set by the EventSystem each frame.
    bool pressedInside_ = false;
    bool hovered_ = false;

    static inline std::vector<Selectable*> enabled_;
};

}  // namespace eng
