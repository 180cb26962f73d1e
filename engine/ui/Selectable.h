#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A widget that takes pointers: the EventSystem hands it the presses that land on its
// graphics (or those of its children), the drags and the releases. Its target graphic is
// tinted by state: normal, highlighted (the mouse is over it, or the keyboard has selected
// it), pressed (held down with the pointer over it, or just submitted from the keyboard) and
// disabled (not interactable, also through a canvas group).
//
// The keyboard and the gamepad reach it through the EventSystem's selection: a selected
// widget hears the arrow keys it wants (OnMove) and Enter (OnSubmit).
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
    void SetTargetGraphic(Graphic* g) {
        targetGraphic_ = g;
        ++changes_;
    }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) {
        colors_ = c;
        ++changes_;
    }

    // Interactable, active, enabled, and no canvas group above forbids it.
    bool IsInteractable() const;
    State currentState() const { return state_; }

    // From the EventSystem, only while interactable. Positions in screen pixels.
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the same selectable it went down on.
    virtual void OnPointerClick(const PointerEventData&) {}
    // From the EventSystem while selected and interactable.
    enum class MoveDirection { Left, Right, Up, Down };
    // An arrow key: true when the widget used it (a slider along its axis), false to let the
    // selection move on.
    virtual bool OnMove(MoveDirection) { return false; }
    // Enter, or the gamepad's South button.
    virtual void OnSubmit() {}

    // The button the keyboard selects first on the screen it is on (when nothing is selected
    // yet or the selected widget went away with its screen).
    bool firstOnScreen() const { return firstOnScreen_; }
    void SetFirstOnScreen(bool v) { firstOnScreen_ = v; }
    // Whether the EventSystem's selection is on it.
    bool IsSelected() const { return selected_; }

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
    // The Graphic on this object once found: components are only ever added after the
    // others, so the first one stays the first until it goes (and the reference reads null).
    // A copy looks for its own.
    struct FoundGraphic {
        Ref<Graphic> graphic;
        FoundGraphic() = default;
        FoundGraphic(const FoundGraphic&) {}
        FoundGraphic& operator=(const FoundGraphic&) { return *this; }
    };
    mutable FoundGraphic ownGraphic_;
    mutable CanvasGroup::Cached groups_;
    ColorBlock colors_{};
    State state_ = State::Normal;
    bool interactable_ = true;
    bool firstOnScreen_ = false;
    // Set by the EventSystem each frame.
    bool pressedInside_ = false;
    bool hovered_ = false;
    bool selected_ = false;
    int submitFrames_ = 0;  // frames left of the pressed look after a submit

    static inline std::vector<Selectable*> enabled_;
    // Counts what a selectable's look is made of, other than the pointers, the selection and
    // the canvas groups: selectables enabled, disabled or destroyed, made (not) interactable,
    // given colours or another graphic.
    static inline std::uint64_t changes_ = 0;
};

}  // namespace eng
