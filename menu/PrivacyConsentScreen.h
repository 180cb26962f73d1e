#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace eng {
class Text;
}

namespace metro {

// The question whether the game may use the network, on a screen of its own over the menu.
// It opens by itself while the player has not answered yet (first run) and again from the
// privacy notice; either answer is kept (PrivacyConsent) and closes it. Escape does not
// answer for the player.
class PrivacyConsentScreen : public eng::Behaviour {
public:
    // Shows the current answer under the question.
    eng::Ref<eng::Text> status;

    void Awake() override;
    void Open();
    void Accept();
    void Decline();
    bool isOpen() const;

    static constexpr const char* kAllowedText = "NOW: ALLOWED";
    static constexpr const char* kDeclinedText = "NOW: NOT ALLOWED";
    static constexpr const char* kNotAskedText = "PLEASE CHOOSE";

private:
    void ShowStatus();
};

}  // namespace metro
