/*
 * Hides the share canvas, looked up afresh by name on every enable.
 */
#include "services/SocialButtonsOnEnableKostil.h"

#include "engine/scene/GameObject.h"

namespace metro {

void SocialButtonsOnEnableKostil::OnEnable() {
    if (eng::GameObject* canvas = eng::GameObject::Find(kCanvasName)) canvas->SetActive(false);
}

}  // namespace metro
