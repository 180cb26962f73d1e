#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "ride/CabRefusal.h"

namespace metro {

class MainController;

// A short line on screen when the ride did not act on a control, saying why ("THE DOORS
// OPEN ONLY AT A STATION STOP"), with the interface's refusal sound. It stays `shown_for`
// seconds of real time (a hint also reads while the ride is held) and a new refusal
// replaces it.
class CabHint : public eng::Behaviour {
public:
    eng::Ref<MainController> ride;
    eng::Ref<eng::GameObject> panel;
    eng::Ref<eng::Text> label;
    float shown_for = 2.5f;

    static const char* Text(CabRefusal refusal);
    void Show(CabRefusal refusal);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float left_ = 0.0f;
};

}  // namespace metro
