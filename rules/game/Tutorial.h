#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "ride/RideTutor.h"
#include "rules/GameSettings.h"

namespace metro {

// The instructor's panel at the start of a ride: on the player's very first ride an
// introduction to the controls, and at the start of each mission its briefing, one text per
// tap. When the last text has been tapped away the panel hides and the ride resumes. Free
// rides after the first have nothing to say and start at once.
class Tutorial : public RideTutor {
public:
    eng::Ref<eng::Text> label;
    // 0: the introduction; 1..10: the briefing of mission 1..10.
    std::vector<std::vector<std::string>> parts;
    int lvl = 0;   // the sequence shown
    int part = 0;  // the text shown within it
    bool first_time = false;
    // Told each time the panel comes up, for what rests while it is hidden.
    std::function<void()> on_shown;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Called once at ride start, after the ride was held.
    void Init() override;
    void ShowText();
    void _showText();
    // The player's tap on the panel.
    void Click();
    // Whether the panel shows a text now.
    bool Showing() const;

    // The texts, as the panel shows them with the levers where they are by default.
    static std::vector<std::vector<std::string>> Texts();
    // A text as it reads for the lever layout: with the levers swapped, the lever it names
    // by its side is on the other side.
    static std::string ForLevers(std::string_view text, bool swapped);

private:
    void ResumeRide();
    void OnSettingChanged(GameSettings::Setting s);
};

}  // namespace metro
