/*
 * Finds the cab's controls by object name and presses a button through its own onClick, after the
 * reachability test that levers and horn share.
 */
#include "content/scenes/CabControls.h"

#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"

namespace metro::content {

CabControls* CabControls::Find() {
    eng::GameObject* cab = eng::GameObject::Find(kObjectName);
    return cab ? cab->GetComponent<CabControls>() : nullptr;
}

bool CabControls::Reachable(const eng::Selectable& widget) {
    if (!widget.IsInteractable()) return false;
    eng::EventSystem* ui = eng::EventSystem::current();
    // Without an interface event system nothing can cover the widget.
    return !ui || ui->IsNavigable(widget);
}

bool CabControls::Press(eng::Button* button) {
    // False means nothing was invoked: the button is null or out of reach.
    if (!button || !Reachable(*button)) return false;
    button->onClick.Invoke();
    return true;
}

}  // namespace metro::content
