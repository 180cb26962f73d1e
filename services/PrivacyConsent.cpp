/*
 * Keeps the player's answer in the preferences and makes the engine's network switch follow it.
 */
#include "services/PrivacyConsent.h"

#include "engine/platform/Http.h"
#include "engine/platform/PlayerPrefs.h"

namespace metro {

PrivacyConsent::Answer PrivacyConsent::Current() {
    switch (eng::PlayerPrefs::GetInt(kKey, 0)) {
        case 1:
            return Answer::Accepted;
        case 2:
            return Answer::Declined;
        default:  // a value we never wrote counts as not asked: ask again
            return Answer::NotAsked;
    }
}

void PrivacyConsent::Set(Answer answer) {
    // Compared before the new answer is stored. Changed comes last, so its listeners already find
    // the answer saved and the network switched.
    const bool changed = answer != Current();
    eng::PlayerPrefs::SetInt(kKey, int(answer));
    eng::PlayerPrefs::Save();
    Apply();
    if (changed) Changed.Invoke();
}

void PrivacyConsent::Apply() {
    eng::Http::SetNetworkAllowed(Granted());
}

}  // namespace metro
