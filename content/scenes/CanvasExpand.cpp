#include "content/scenes/CanvasExpand.h"

#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace metro::content {

void CanvasExpand::Fit() {
    eng::Canvas* canvas = GetComponent<eng::Canvas>();
    if (!canvas) return;
    const eng::Vector2 ref = canvas->referenceResolution();
    const bool wider = float(eng::Screen::width()) * ref.y >= float(eng::Screen::height()) * ref.x;
    const float match = wider ? 1.0f : 0.0f;
    if (canvas->matchWidthOrHeight() != match) canvas->SetMatchWidthOrHeight(match);
}

}  // namespace metro::content
