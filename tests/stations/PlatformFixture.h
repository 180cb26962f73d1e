#pragma once
// Platform pieces made in code for the station, spot and passenger tests: spots with
// queue slots, a plain passenger model, and a listener standing in for the ride
// controller's boarding report.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/PassangerSpot.h"
#include "stations/Passenger.h"

namespace metro::test {

// A model template kept out of the way under an inactive holder, as content does.
inline eng::GameObject& MakeFigureModel(const std::string& name = "figure") {
    eng::GameObject& holder = eng::GameObject::Create("models");
    holder.SetActive(false);
    eng::GameObject& model = eng::GameObject::Create(name, &holder.transform());
    eng::GameObject::Create("head", &model.transform()).transform().SetLocalPosition({0, 1.6f, 0});
    return model;
}

// A slot object with its walker and its own target marker.
inline Passenger& MakePassenger(eng::Transform& parent, const std::string& name,
                                eng::Vector3 local) {
    eng::GameObject& go = eng::GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(local);
    eng::GameObject& marker = eng::GameObject::Create(name + "_target", &parent);
    return go.AddComponent<Passenger>([&](Passenger& p) { p.target = &marker; });
}

// A spot at `at` (world) with `slots` slots 0.8 m apart along -Z, each with `delay`.
inline PassangerSpot& MakeSpot(const std::string& name, eng::Vector3 at, int slots,
                               const eng::GameObject& model, float delay = 0.5f,
                               eng::Transform* parent = nullptr) {
    eng::GameObject& go = eng::GameObject::Create(name, parent);
    go.transform().SetPosition(at);
    PassangerSpot& spot = go.AddComponent<PassangerSpot>();
    spot.models.push_back(const_cast<eng::GameObject*>(&model));
    for (int i = 0; i < slots; ++i) {
        Passenger& p = MakePassenger(go.transform(), name + "_p" + std::to_string(i),
                                     {0, 0, -0.8f * float(i)});
        spot.passangers.push_back({&p, delay});
    }
    return spot;
}

// The walker of a spot's slot i.
inline Passenger& P(PassangerSpot& spot, int i) {
    return *spot.passangers[std::size_t(i)].passanger;
}

// Steps until every prepared passenger of the spots is standing (or the limit is hit).
inline void RunUntilStill(eng::Runtime& runtime, const std::vector<PassangerSpot*>& spots,
                          int limit = 3000) {
    for (int f = 0; f < limit; ++f) {
        runtime.Step();
        bool any = false;
        for (PassangerSpot* s : spots)
            for (int i = 0; i < s->count; ++i) any = any || P(*s, i).Going();
        if (!any && f > 60) return;
    }
}

// Collects every boarding reported by any spot while alive; like the ride controller it
// can remove the boarded figure.
struct BoardingLog {
    std::vector<Passenger*> boarded;
    bool clear_figures = true;
    std::uint64_t token = 0;
    BoardingLog() {
        token = PassangerSpot::PassangerEntered().AddListener([this](Passenger* p) {
            boarded.push_back(p);
            if (clear_figures) p->Clear();
        });
    }
    ~BoardingLog() { PassangerSpot::PassangerEntered().RemoveListener(token); }
    BoardingLog(const BoardingLog&) = delete;
    BoardingLog& operator=(const BoardingLog&) = delete;
    int CountOf(const Passenger* p) const {
        int n = 0;
        for (const Passenger* b : boarded) n += b == p;
        return n;
    }
};

}  // namespace metro::test
