/*
 * Shows the briefing of a mission, or the introduction on the first run, one part at a time. Init
 * loads the texts and ShowText chooses the entry; each Click moves to the next part, and after the
 * last one the panel hides and the ride resumes. lvl and part are the position in parts, and both
 * _showText and Click check lvl before using it. The first-run flag lives in StaticData, with a
 * copy in first_time that steers Click.
 */
#include "rules/game/Tutorial.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"

namespace metro {

// The place in the outer list is the level: entry 0 is the introduction and entry 3 is the 70km/h
// lesson of mission 3. Adding or moving an entry shifts the briefings after it. A side must be
// written exactly as "left lever" or "right lever" for ForLevers to find it.
std::vector<std::vector<std::string>> Tutorial::Texts() {
    return {
        {
            "Hello, trainee! I am here to show you how to drive a train.",
            "Look here. It is a headlight button. And it is a whistle button.",
            "Turn up the speed lever to start moving.",
            "To stop the train - just turn down the speed lever.",
            "And then turn up the brake lever",
            "Be accurate! Do it very slow. Your train is full of people!",
            "This button opens and closes the doors.",
            "Now, turn up the left lever and start moving. Good luck!",
        },
        {
            "We are at Gare de l'Est Station. Your first task is to drive to Jacques Bonsergent.",
            "It’s pretty easy, you can do it.",
        },
        {
            "Now you’ll learn how to stop the train without penalty.",
            "Turn down a speed lever.\nAnd then, turn up the brake.",
            "Just remember - always use the brake lever very precise.",
            "You'll see a red stop sign. Stop your train in front of it.",
        },
        {
            "Next lesson. Speed up the train to 70km/h and then stop it at the station. ",
        },
        {
            "Today your task is to drive from Bastille to Quai de la Rapée Station. ",
            "Watch your time, you have only 4 minutes!",
        },
        {
            "Let’s make it a bit harder.",
            "Get to Stalingrad within 3 minutes.",
        },
        {
            "How are you, driver? Our boss gave you a new task. ",
            "Reach Gare de l'Est Station within 5 minutes and don’t forget to stop at each "
            "station.",
        },
        {
            "I bet that you can’t get to the Bastille Station within 5 minutes. It is hard even "
            "for me!",
        },
        {
            "Yesterday I achieved a record! I got to Église de Pantin in 5 minutes. Can you beat "
            "it?",
        },
        {
            "Good morning.",
            "Now, your destination point is  Quai de la Rapée. ",
            "Drive carefully, I keep an eye on you.",
        },
        {
            "Do you know what is my favourite station? It is République!",
            "Drive there within 5 minutes. ",
        },
    };
}

std::string Tutorial::ForLevers(std::string_view text, bool swapped) {
    std::string out(text);
    if (!swapped) return out;
    constexpr std::string_view kLeft = "left lever", kRight = "right lever";
    // Both phrases are exchanged in a single pass, because two replacements one after the other
    // would turn every lever to the same side. "left lever, then right lever" becomes "right
    // lever, then left lever".
    for (std::size_t at = 0; at < out.size();) {
        const bool left = out.compare(at, kLeft.size(), kLeft) == 0;
        const bool right = !left && out.compare(at, kRight.size(), kRight) == 0;
        if (!left && !right) {
            // Moving by single bytes is harmless to accented letters, as the ASCII phrases cannot
            // match inside a UTF-8 sequence.
            ++at;
            continue;
        }
        const std::string_view to = left ? kRight : kLeft;
        out.replace(at, left ? kLeft.size() : kRight.size(), to);
        // Steps over the words just written, or the next round would find them and swap them back.
        at += to.size();
    }
    return out;
}

void Tutorial::Awake() {
    GameSettings::Changed().Add(this, &Tutorial::OnSettingChanged);
}

void Tutorial::OnDestroy() {
    // Pairs with the Add in Awake, so a settings change does not call a tutorial that is gone.
    GameSettings::Changed().Remove(this, &Tutorial::OnSettingChanged);
}

// Levers swapped from the pause screen while a text shows: it reads for the new sides.
void Tutorial::OnSettingChanged(GameSettings::Setting s) {
    if (s == GameSettings::Setting::SwapLevers && Showing()) _showText();
}

void Tutorial::Init() {
    // Has to come before ShowText, since _showText writes nothing while parts is empty.
    parts = Texts();
    ShowText();
}

void Tutorial::ResumeRide() {
    if (MainController* mc = MainController::Instance.get()) mc->Resume();
}

void Tutorial::OnEnable() {
    if (on_shown) on_shown();
}

bool Tutorial::Showing() const {
    return gameObject().activeSelf();
}

void Tutorial::ShowText() {
    first_time = StaticData::first_time;
    // A free ride after the introduction has no briefing and so no click to wait for; the ride
    // resumes at once.
    if (!first_time && StaticData::CurrentLevel <= 0) {
        ResumeRide();
        return;
    }
    gameObject().SetActive(true);
    // A level outside the mission table (a damaged store) reads the nearest mission, as the
    // mission table itself does.
    lvl = first_time ? 0 : std::clamp(StaticData::CurrentLevel, 1, StaticData::kLevels);
    part = 0;
    _showText();
}

void Tutorial::_showText() {
    // A position outside the texts leaves the label as it was.
    if (lvl < 0 || lvl >= int(parts.size()) || part < 0 ||
        part >= int(parts[std::size_t(lvl)].size()))
        return;
    if (eng::Text* l = label.get())
        l->SetText(
            ForLevers(parts[std::size_t(lvl)][std::size_t(part)], GameSettings::SwapLevers()));
}

void Tutorial::Click() {
    if (lvl < 0 || lvl >= int(parts.size())) return;
    // Moved on before the test, so after the last part it equals the number of parts and the code
    // below runs.
    ++part;
    if (part < int(parts[std::size_t(lvl)].size())) {
        _showText();
        return;
    }
    if (first_time) {
        // Saved as soon as the introduction ends, so leaving during the mission briefing that
        // follows does not bring the introduction back.
        StaticData::first_time = false;
        StaticData::Save();
        // In a free ride there is no mission to brief, so the first run goes straight on to hiding
        // the panel.
        if (StaticData::CurrentLevel > 0) {
            // The introduction goes on with the briefing of the mission being played. Until
            // the introduction is done no ride has got past the tutorial, so that is mission
            // 1 unless a store was edited by hand.
            lvl = std::clamp(StaticData::CurrentLevel, 1, StaticData::kLevels);
            part = 0;
            _showText();
            // The end of the briefing comes through this same branch; with the flag still set it
            // would start the briefing over instead of letting the ride go on.
            first_time = false;
            return;
        }
    }
    gameObject().SetActive(false);
    ResumeRide();
}

}  // namespace metro
