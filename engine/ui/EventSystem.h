#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/FocusFrame.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;
class Graphic;
class Selectable;

// Routes the frame's pointer events to the interface, in the frame's input step (before any
// Start or Update), so widget callbacks run first in the frame. One per scene; the first one
// enabled is current().
//
// Every pointer (the mouse, id -1, and touches 0..9) is routed on its own: a press goes to the
// top-most raycast target under it (canvases by sortingOrder, then reverse drawing order) and
// to the selectable on that graphic or its nearest ancestor with one; drags go to what it
// pressed; a release over the same selectable clicks it. A finger on each lever drags each.
//
// The keyboard (and a gamepad's d-pad) works the same widgets through a selection. Only a
// navigable selectable can be selected: interactable, and what a pointer at its centre would
// press, so a screen or popup in front hides the widgets behind it exactly as it hides them
// from the mouse. The arrow keys move the selection to the nearest navigable selectable in
// their direction (by screen-space centres; those in line first, then those within 45°); Tab and
// Shift+Tab go in reading order, around. With nothing selected, the first of those keys (or Enter)
// selects the screen's first button (Selectable::firstOnScreen) or else the top-left-most one.
// Enter, keypad Enter or the gamepad's South button submit the selection (a button clicks). When
// the selected widget stops being navigable (its screen closed, a popup covers it), the selection
// moves to the first button of what is on screen now, or clears. A selected slider takes the arrows
// along its axis. Held arrows repeat.
//
// The pointers and the selection meet in two places: a press of any pointer ends the
// keyboard's selection (its frame goes), and while something is selected the mouse moving
// onto another navigable selectable takes the selection there. Escape is left to the game.
class EventSystem final : public Behaviour, public FrameHook {
public:
    EventSystem() = default;
    EventSystem(const EventSystem& other);
    ~EventSystem() override;

    static EventSystem* current() { return current_.get(); }

    // Whether the pointer is over a raycast target of the interface: the mouse at its last
    // position, a touch while it is down and in the frame it was released.
    bool IsPointerOverGameObject(int pointerId = Input::kMouse) const;
    // The top-most raycast target under a screen point (pixels, origin bottom-left), or null.
    Graphic* Raycast(Vector2 screenPoint);
    // What the pointer pressed and still holds down, or null.
    Selectable* pressedSelectable(int pointerId) const;

    // The keyboard's selection, or null.
    Selectable* selected() const;
    // Selects a widget (null clears). It shows as highlighted with the focus frame around it.
    void SetSelected(Selectable* s);
    // Whether the keyboard can reach it now: interactable, its centre on the screen, and the
    // top-most raycast target there belongs to it.
    bool IsNavigable(const Selectable& s);
    // The frame drawn around the selection (made on first use), or null before that.
    FocusFrame* focusFrame() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrameInput() override;

private:
    struct Pointer {
        int id = Input::kMouse;
        bool known = false;  // has a position worth hit testing
        bool down = false;
        Vector2 position{};
        Vector2 pressPosition{};
        Vector2 delta{};
        Ref<Graphic> hit;       // top-most raycast target under it
        Ref<Selectable> over;   // the selectable that target belongs to
        Ref<Selectable> press;  // what it pressed (interactable at the time)
    };
    Pointer* PointerOf(int id);
    void Down(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position);
    void Release(Pointer& p, Vector2 position, bool click);
    // Hit tests the pointer's position and remembers the graphic and its selectable.
    void Track(Pointer& p);
    PointerEventData DataOf(const Pointer& p) const;
    void RefreshSelectables();
    // What the selectables' looks were last worked out from, beyond the pointers and the
    // selection.
    static std::uint64_t Refreshed();

    // Collects this frame's raycast targets, top-most first, for TopAt.
    void CollectTargets();
    Graphic* TopAt(Vector2 screenPoint) const;
    bool Navigable(const Selectable& s) const;  // against the collected targets

    enum class Nav { None, Left, Right, Up, Down, Next, Previous };
    // True when a navigation key was handled.
    bool Navigate();
    Nav ReadNavigation(bool& submit);
    // Fills candidates_ with the navigable selectables, in reading order.
    void CollectCandidates();
    Selectable* DefaultSelection() const;
    Selectable* Neighbour(const Selectable& from, Nav direction) const;
    // Keeps the selection navigable and its frame in place.
    void KeepSelection(bool mouseMoved);

    struct Candidate {
        Selectable* selectable;
        Rect rect;  // screen pixels
    };

    std::array<Pointer, Input::kMaxTouches + 1> pointers_{};
    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    std::vector<Graphic*> targets_;  // CollectTargets
    std::vector<Candidate> candidates_;
    bool hooked_ = false;
    // The last refresh of the selectables' looks.
    struct Refresh {
        std::uint64_t key = ~std::uint64_t(0);  // Refreshed() then; none yet
        const Selectable* selected = nullptr;
        bool pointing = true;    // a pointer was over a selectable
        bool submitting = true;  // a submit's pressed look had frames left
    };
    Refresh refresh_;

    Ref<Selectable> selected_;
    // The keyboard is in use: screens that open select their first button.
    bool keyboard_ = false;
    Nav held_ = Nav::None;  // the arrow held down, for the repeat
    float heldFor_ = 0.0f;
    float nextRepeat_ = 0.0f;
    Ref<FocusFrame> frame_;

    static inline Ref<EventSystem> current_;
};

}  // namespace eng
