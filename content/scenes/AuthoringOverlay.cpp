/*
 * Turns the debug-draw switch into labels, a text panel and drawn rails. Awake registers Wake,
 * which puts the object back in the frame loop. Update then compares the switch with shown_, lets
 * Show apply a change, and either follows the train or leaves the loop again. Follow moves the
 * three labels each frame but rebuilds the panel text only when the piece, waypoint or track
 * differs from the last one kept.
 */
#include "content/scenes/AuthoringOverlay.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/platform/Screen.h"
#include "stations/Station.h"

namespace metro::content {

namespace {

std::string NameOf(const SubwayNode* n) {
    if (!n) return "-";
    std::string s = n->gameObject().name();
    if (const Station* st = n->GetComponent<Station>(); st && !st->name.empty())
        s += " (" + st->name + ")";
    return s;
}

}  // namespace

AuthoringOverlay::~AuthoringOverlay() {
    // Watch was given a bare pointer to this object, so it has to be withdrawn before the object
    // goes, or Wake would be called on a dead one.
    eng::DebugDraw::Unwatch(this);
}

void AuthoringOverlay::Awake() {
    eng::DebugDraw::Watch(&AuthoringOverlay::Wake, this);
}

void AuthoringOverlay::Wake(void* self) {
    static_cast<AuthoringOverlay*>(self)->SetUpdating(true);
}

void AuthoringOverlay::Update() {
    const bool on = eng::DebugDraw::Shown();
    // Show(false) hides everything first; only then does the object stop updating, so nothing is
    // left on the screen.
    if (on != shown_) Show(on);
    if (shown_)
        Follow();
    else
        SetUpdating(false);  // until the view is switched on again
}

void AuthoringOverlay::Show(bool on) {
    shown_ = on;
    // Forgetting the piece and waypoint makes the next Follow write the panel afresh, even if the
    // train has not moved.
    node_ = nullptr;
    ind_ = -1;
    if (eng::GameObject* v = view.get()) v->SetActive(on);
    MainController* mc = ride.get();
    if (!mc || !mc->subway) return;
    // Only the active pieces update, so only the three around the train draw.
    eng::Transform& line = *mc->subway;
    for (int i = 0; i < line.childCount(); ++i)
        if (SubwayNode* n = line.GetChild(i).gameObject().GetComponent<SubwayNode>())
            n->SetDrawLines(on);
}

void AuthoringOverlay::Follow() {
    MainController* mc = ride.get();
    if (!mc) return;
    const SubwayNode* node = mc->node.get();
    const SubwayNode* behind = node ? mc->PrevNode() : nullptr;
    const SubwayNode* ahead = node ? mc->NextNode() : nullptr;
    const std::array<const SubwayNode*, 3> around{behind, node, ahead};
    // The camera moves even when the waypoint stays the same, so the labels are placed before the
    // early return below.
    for (std::size_t i = 0; i < node_labels.size(); ++i)
        if (eng::Text* label = node_labels[i].get()) Place(*label, around[i]);

    if (node == node_ && mc->ind == ind_ && mc->revers == revers_) return;
    node_ = node;
    ind_ = mc->ind;
    revers_ = mc->revers;
    text_ = "AUTHORING VIEW (F1)\nON " + NameOf(node);
    if (node) {
        text_ += "\nWAYPOINT " + std::to_string(mc->ind) + " OF " +
                 std::to_string(mc->WayPoints(*node).size()) +
                 (mc->revers ? ", REVERSE TRACK" : ", DIRECT TRACK");
    }
    text_ += "\nAHEAD " + NameOf(ahead) + "\nBEHIND " + NameOf(behind) +
             "\nRAILS: DIRECT BLUE, REVERSE RED";
    if (eng::Text* t = panel_text.get()) t->SetText(text_);
}

// The piece's name over the start of its direct track (where its cube is), or hidden when
// that point is behind the camera or off the screen.
void AuthoringOverlay::Place(eng::Text& label, const SubwayNode* node) {
    const eng::Camera* cam = eng::Camera::main();
    const eng::Canvas* c = canvas.get();
    bool visible = node && cam && c && !node->WayPointDirect().empty();
    eng::Vector3 p{};
    if (visible) {
        const eng::Vector2 screen{float(eng::Screen::width()), float(eng::Screen::height())};
        p = cam->WorldToScreenPoint(
            node->transform().TransformPoint(node->WayPointDirect().front()), screen);
        // A point behind the camera can still project inside the screen, hence the test on z.
        visible = p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= screen.x && p.y <= screen.y;
    }
    if (label.gameObject().activeSelf() != visible) label.gameObject().SetActive(visible);
    if (!visible) return;
    // Screen pixels become canvas units: x = 960 at a scale of 1.5 gives 640. A scale of zero or
    // less counts as 1.
    const float scale = c->scaleFactor() > 0.0f ? c->scaleFactor() : 1.0f;
    if (auto* rt = label.gameObject().GetComponent<eng::RectTransform>())
        rt->SetAnchoredPosition({p.x / scale, p.y / scale});
    if (label.text() != node->gameObject().name()) label.SetText(node->gameObject().name());
}

}  // namespace metro::content
