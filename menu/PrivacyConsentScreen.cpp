/*
 * Shows the stored answer and records a new one. Awake leaves the screen active only while the
 * question is unanswered, and Open brings it back later. Accept and Decline each store the answer
 * and then deactivate the screen.
 */
#include "menu/PrivacyConsentScreen.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/PrivacyConsent.h"

namespace metro {

void PrivacyConsentScreen::Awake() {
    ShowStatus();
    gameObject().SetActive(!PrivacyConsent::Asked());
}

void PrivacyConsentScreen::Open() {
    // Accept and Decline do not touch the status text, so it is read afresh before the screen
    // appears again.
    ShowStatus();
    gameObject().SetActive(true);
}

bool PrivacyConsentScreen::isOpen() const {
    return gameObject().activeSelf();
}

void PrivacyConsentScreen::Accept() {
    PrivacyConsent::Set(PrivacyConsent::Answer::Accepted);
    gameObject().SetActive(false);
}

void PrivacyConsentScreen::Decline() {
    PrivacyConsent::Set(PrivacyConsent::Answer::Declined);
    gameObject().SetActive(false);
}

void PrivacyConsentScreen::ShowStatus() {
    eng::Text* text = status.get();
    // The label is optional; without it the question still works.
    if (!text) return;
    switch (PrivacyConsent::Current()) {
        case PrivacyConsent::Answer::Accepted:
            text->SetText(kAllowedText);
            break;
        case PrivacyConsent::Answer::Declined:
            text->SetText(kDeclinedText);
            break;
        case PrivacyConsent::Answer::NotAsked:
            text->SetText(kNotAskedText);
            break;
    }
}

}  // namespace metro
