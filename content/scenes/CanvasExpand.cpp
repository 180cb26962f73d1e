/*
 * Fits the canvas once, at Awake, and does nothing on an object without a Canvas.
 */
#include "content/scenes/CanvasExpand.h"

#include "content/scenes/UiBuild.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace metro::content {

void CanvasExpand::Awake() {
    if (eng::Canvas* canvas = GetComponent<eng::Canvas>()) ui::FitScreen(*canvas);
}

}  // namespace metro::content
