#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "ride/RideRules.h"
#include "stations/Station.h"

namespace metro::testing {

// What the ride controller reported to its rules; it outlives the ride's scene.
struct RideReports {
    int sign_skipped = 0;
    int left = 0;
    std::vector<std::string> stops;  // station names, in order
    std::vector<bool> missed_before_stop;
    std::vector<std::string> nodes;
    int popup_hidden = 0;
    int updates = 0;
};

// A referee that writes down every report the ride controller makes.
class CountingRules : public RideRules {
public:
    RideReports* out = nullptr;
    void OnSignSkipped(Station&) override { ++out->sign_skipped; }
    void OnStopStation(Station& st) override {
        out->stops.push_back(st.name);
        out->missed_before_stop.push_back(miss_stop_on_station);
    }
    void OnLeaveStation(Station&) override { ++out->left; }
    void FreeRideEventsOnNewNode(SubwayNode& n) override {
        out->nodes.push_back(n.gameObject().name());
    }
    void HideAchievementPopup() override { ++out->popup_hidden; }
    void OnUpdate() override { ++out->updates; }

    // Puts a counting referee in the loaded scene's ride controller (before it starts).
    static CountingRules& Install(RideReports& reports) {
        MainController& mc = *eng::GameObject::Find("Ride")->GetComponent<MainController>();
        CountingRules& rules =
            eng::GameObject::Create("CountingRules").AddComponent<CountingRules>();
        rules.out = &reports;
        mc.events = &rules;
        // A test ride: the scene's mission rules and tutorial stay out of it.
        mc.test = true;
        mc.tutor = nullptr;
        return rules;
    }
};

}  // namespace metro::testing
