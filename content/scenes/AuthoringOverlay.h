#pragma once
#include <array>
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ride/MainController.h"

namespace metro::content {

// The ride's authoring view (F1, or --authoring): while it is on, the rails of the pieces
// around the train are drawn (every piece's DrawLines: the direct track blue, the reverse
// track red, a cube where the direct track starts), each of those pieces has its name over
// the start of its direct track, and a panel tells which piece the train is on, its
// neighbours and the waypoint it is heading for. Nothing of it takes a tap. Off, it costs
// nothing: it rests out of the frame loop until the view is switched on.
class AuthoringOverlay : public eng::Behaviour {
public:
    eng::Ref<MainController> ride;
    eng::Ref<eng::Canvas> canvas;    // the labels are placed in its units
    eng::Ref<eng::GameObject> view;  // holds the panel and the labels; shown while on
    eng::Ref<eng::Text> panel_text;
    std::array<eng::Ref<eng::Text>, 3> node_labels;  // behind, current, ahead

    AuthoringOverlay() = default;
    AuthoringOverlay(const AuthoringOverlay&) = default;  // a copy watches for itself (Awake)
    ~AuthoringOverlay() override;

    bool shown() const { return shown_; }

    void Awake() override;
    void Update() override;

private:
    static void Wake(void* self);
    void Show(bool on);
    void Follow();
    void Place(eng::Text& label, const SubwayNode* node);

    bool shown_ = false;
    const SubwayNode* node_ = nullptr;
    int ind_ = -1;
    bool revers_ = false;
    std::string text_;
};

}  // namespace metro::content
