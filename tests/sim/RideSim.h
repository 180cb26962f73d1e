#pragma once
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/core/Json.h"
#include "engine/scene/GameObject.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "sim/Simulator.h"
#include "track/SubwayGenerator.h"

namespace metro {

// For test names and messages.
inline const char* InputName(SimInput input) {
    switch (input) {
        case SimInput::Pointer:
            return "Pointer";
        case SimInput::Keys:
            return "Keys";
        case SimInput::Widgets:
            break;
    }
    return "Widgets";
}
inline std::ostream& operator<<(std::ostream& out, SimInput input) {
    return out << InputName(input);
}

}  // namespace metro

namespace metro::testing {

// A simulated ride and what it wrote: the JSON lines as text and parsed.
struct RideRun {
    std::string text;
    std::vector<eng::Json> events;
    Simulator::Outcome outcome;

    std::vector<const eng::Json*> OfType(std::string_view type) const {
        std::vector<const eng::Json*> out;
        for (const auto& e : events)
            if (const eng::Json* t = e.Find("type"); t && t->AsString() == type) out.push_back(&e);
        return out;
    }
    static std::string Field(const eng::Json& e, std::string_view key) {
        const eng::Json* f = e.Find(key);
        return f ? f->AsString() : std::string();
    }
};

// Makes the loaded scene's ride a test ride: no mission rules, no tutorial.
inline void MakeTestRide() {
    if (eng::GameObject* g = eng::GameObject::Find("Ride"))
        if (auto* mc = g->GetComponent<MainController>()) {
            mc->test = true;
            mc->tutor = nullptr;
        }
}

// A ride as the game plays it, with its mission rules and tutorial.
inline RideRun GameRide(SimOptions o, std::function<void()> ready = {},
                        std::function<bool()> observe = {}) {
    content::RegisterScenes();
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    RideRun run;
    {
        Simulator sim(o, f);
        if (ready) sim.SetSceneReady(std::move(ready));
        if (observe) sim.SetFrameObserver(std::move(observe));
        run.outcome = sim.Run();
    }
    std::fclose(f);
    run.text.assign(buf, len);
    std::free(buf);
    std::size_t pos = 0;
    while (pos < run.text.size()) {
        std::size_t end = run.text.find('\n', pos);
        if (end == std::string::npos) end = run.text.size();
        eng::JsonError error;
        if (auto j = eng::Json::Parse(std::string_view(run.text).substr(pos, end - pos), error))
            run.events.push_back(std::move(*j));
        pos = end + 1;
    }
    return run;
}

// Lays out a short line of our own and rides it (a scene-ready step for Ride): end,
// lead-in, station "Alpha", tunnel, station "Beta", lead-in, end.
inline void RideOnAShortLine() {
    SubwayGenerator& g = *eng::GameObject::Find("Generator")->GetComponent<SubwayGenerator>();
    g.DATA = std::make_shared<SubwayData>(*g.DATA);
    g.Clear();
    g.Add(4, false, g.tunnels);
    g.Add(1, false, g.stations)->GetComponent<Station>()->name = "Alpha";
    g.Add(1, false, g.tunnels);
    g.Add(2, false, g.stations)->GetComponent<Station>()->name = "Beta";
    g.Add(4, false, g.tunnels);
    g.Finilize();
    g.Save("Short line");
    g.Clear();
    StaticData::CurrentLine = int(g.DATA->Lines.size());
}

// A test ride (see MakeTestRide), prepared further by `ready`.
inline RideRun Ride(SimOptions o, std::function<void()> ready = {},
                    std::function<bool()> observe = {}) {
    return GameRide(
        std::move(o),
        [then = std::move(ready)] {
            MakeTestRide();
            if (then) then();
        },
        std::move(observe));
}

}  // namespace metro::testing
