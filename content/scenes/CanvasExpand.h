#pragma once
#include "engine/scene/Behaviour.h"

namespace metro::content {

// Keeps the whole reference rectangle of the canvas on its object on screen, whatever the
// window's shape: on screens wider than the reference the canvas follows the height (the
// extra width goes to the sides), on narrower ones the width (the extra height goes to the
// top and bottom). Widgets anchored to the corners and edges then never crowd each other.
// Small screens keep a readable scale (ui::FitScreen).
class CanvasExpand : public eng::Behaviour {
public:
    void Awake() override;
};

}  // namespace metro::content
