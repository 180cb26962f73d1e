/*
 * Shows the driver why a control was refused: Start subscribes Show to the ride's OnRefused, Show
 * fills the panel and starts a countdown, and Update hides the panel when that runs out.
 */
#include "ride/CabHint.h"

#include "audio/UiSounds.h"
#include "engine/core/Time.h"
#include "ride/MainController.h"
#include "rules/TextFormat.h"

namespace metro {

const char* CabHint::Text(CabRefusal refusal) {
    switch (refusal) {
        case CabRefusal::DoorsInTunnel:
            return "THE DOORS OPEN ONLY AT A STATION STOP";
        case CabRefusal::DoorsNotStopped:
            return "STOP IN THE STOP ZONE TO OPEN THE DOORS";
        case CabRefusal::DoorsMoving:
            return "WAIT FOR THE DOORS TO FINISH MOVING";
        case CabRefusal::DirectionWhileMoving:
            return "STOP THE TRAIN TO CHANGE DIRECTION";
    }
    return "";
}

void CabHint::Start() {
    // The longest line Text returns has 39 characters, within the 64 reserved here.
    ReserveText(label.get(), 64);
    if (MainController* mc = ride.get()) mc->OnRefused.Add(this, &CabHint::Show);
    if (eng::GameObject* p = panel.get()) p->SetActive(false);
}

void CabHint::OnDestroy() {
    // Undoes the subscription made in Start, so the event does not go on calling a destroyed hint.
    if (MainController* mc = ride.get()) mc->OnRefused.Remove(this, &CabHint::Show);
}

void CabHint::Show(CabRefusal refusal) {
    if (eng::Text* t = label.get()) t->SetText(Text(refusal));
    if (eng::GameObject* p = panel.get()) p->SetActive(true);
    // Set afresh, not added to: a refusal 1 s into a 2.5 s hint leaves 2.5 s, not 4.
    left_ = shown_for;
    UiSounds::Play(UiSounds::Cue::Refused);
}

void CabHint::Update() {
    if (left_ <= 0.0f) return;
    // MainController holds the ride with a time scale of 0, where scaled time would never run the
    // hint out.
    left_ -= eng::Time::unscaledDeltaTime();
    if (left_ <= 0.0f)
        if (eng::GameObject* p = panel.get()) p->SetActive(false);
}

}  // namespace metro
