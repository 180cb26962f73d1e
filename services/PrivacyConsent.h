#pragma once
#include <string_view>

#include "engine/scene/Event.h"

namespace metro {

// The player's answer to whether the game may use the network (promotion lists, their
// pictures, house ads). It is asked on the first run and can be changed from the menu's
// privacy screen; it is kept as the preference "privacy consent" (0 not asked yet,
// 1 accepted, 2 declined). Until the answer is "accepted" the engine's network stays
// closed, so nothing is sent.
class PrivacyConsent {
public:
    enum class Answer { NotAsked = 0, Accepted = 1, Declined = 2 };
    static constexpr std::string_view kKey = "privacy consent";

    static Answer Current();
    static bool Granted() { return Current() == Answer::Accepted; }
    static bool Asked() { return Current() != Answer::NotAsked; }
    // Keeps the answer, saves it and opens or closes the network to match.
    static void Set(Answer answer);
    // Opens or closes the network to match the stored answer (at start-up).
    static void Apply();

    // Raised after the answer changed.
    static inline eng::Event<> Changed;
};

}  // namespace metro
