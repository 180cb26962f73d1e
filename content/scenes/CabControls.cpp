#include "content/scenes/CabControls.h"

#include "engine/scene/Scene.h"

namespace metro::content {

CabControls* CabControls::Find() {
    eng::GameObject* cab = eng::GameObject::Find(kObjectName);
    return cab ? cab->GetComponent<CabControls>() : nullptr;
}

bool CabControls::Press(eng::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
}

}  // namespace metro::content
