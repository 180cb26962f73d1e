/*
 * Sets up the rules of a ride so that tests can report events to GameEvents directly, without a
 * train moving. SetUp installs a store and loads StaticData; the test then calls Line to lay the
 * track and Ride to create the controller, the widgets and the rules, in that order, because Ride
 * uses the track and reads the stations from it. Run releases the ride and SetKmh sets the speed
 * the rules see. Settings, progress and the controller instance are static, so tests share them.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "rules/game/GameEvents.h"
#include "rules/game/Tutorial.h"
#include "stations/Station.h"
#include "tests/rules/FreshRun.h"
#include "track/SubwayNode.h"
#include "train/MainTrain.h"

namespace metro::testing {

// The rules of one ride, with their widgets, over a small line of our own and a ride
// controller that never runs (it is disabled): the tests report to the rules as the ride
// would and set the controller's speed and direction themselves.
struct RulesFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::MemoryPrefsStore* store = nullptr;
    MainController* mc = nullptr;
    GameEvents* rules = nullptr;
    Semaphore* sem = nullptr;
    SpeedLimit* limit = nullptr;
    MoneyIndicator* money = nullptr;
    Penalty* penalty = nullptr;
    Timer* timer = nullptr;
    AchievUnlocked* popup = nullptr;
    eng::Text* lose_text = nullptr;
    eng::Text* popup_name = nullptr;
    eng::Text* popup_level = nullptr;
    eng::Text* popup_description = nullptr;
    eng::Text* penalty_type = nullptr;
    eng::Text* penalty_value = nullptr;
    eng::Transform* line = nullptr;
    std::vector<SubwayNode*> nodes;
    // Counted by the wrappers that Ride puts around the rules' win and lose methods.
    int wins = 0, losses = 0;

    // A fresh application run over a store holding `saved`.
    void SetUp() override { Store({}); }
    // SetUp calls this with nothing saved; a test that needs earlier progress calls it again with
    // its own values before building the ride. `store` then points to the newer store.
    void Store(eng::PrefsStore::Values saved) {
        store = &FreshRun(std::move(saved));
        StaticData::Init();
    }
    void TearDown() override {
        // Static data outlives the fixture, so it is cleared here and an empty store takes the
        // place of the one the test filled.
        StaticData::Reset();
        eng::PlayerPrefs::SetStore(std::make_unique<eng::MemoryPrefsStore>());
    }

    static eng::Text& Label(const char* name, eng::Transform* parent = nullptr) {
        return eng::GameObject::Create(name, parent).AddComponent<eng::Text>();
    }
    // The component is added while its object is still active and the object is hidden afterwards,
    // so the widget exists but stays out of sight until something shows it.
    template <class T>
    static T& Hidden(const char* name) {
        eng::GameObject& go = eng::GameObject::Create(name);
        T& t = go.AddComponent<T>();
        go.SetActive(false);
        return t;
    }

    // The line: 'E' end piece, 'T' tunnel, 'S' a station named by the next of `names`. Each
    // node's direct waypoints run along +Z over its 100 m, the reverse ones back.
    void Line(std::string_view layout, std::vector<std::string> names) {
        // The layout needs at least two pieces, since an end piece is linked to its neighbour. Any
        // letter other than 'S' and 'E' makes a tunnel.
        line = &eng::GameObject::Create("Subway").transform();
        nodes.clear();
        std::size_t next_name = 0;
        for (std::size_t i = 0; i < layout.size(); ++i) {
            eng::GameObject& go = eng::GameObject::Create("Node" + std::to_string(i), line);
            // Piece i starts at 100 * i, so the third one stands at z = 200 and the fourth at 300.
            go.transform().SetPosition({0, 0, 100.0f * float(i)});
            SubwayNode& n = go.AddComponent<SubwayNode>();
            n.type = layout[i] == 'S'   ? NodeType::Station
                     : layout[i] == 'E' ? NodeType::Finish
                                        : NodeType::Tunnel;
            n.data = std::make_shared<RailData>();
            n.data->DirectWayPoints = {{0, 0, 1}, {0, 0, 50}, {0, 0, 99}};
            // The way back lies 4 m to the side and lists its points from the far end, in the
            // order a returning train meets them.
            n.data->ReversWayPoints = {{-4, 0, 99}, {-4, 0, 50}, {-4, 0, 1}};
            // Names are used up in track order. at() throws if the layout has more stations than
            // names, while spare names are ignored.
            if (n.type == NodeType::Station)
                go.AddComponent<Station>().name = names.at(next_name++);
            nodes.push_back(&n);
        }
        // A second pass, because a piece can be linked to the next one only once that exists. At
        // both ends prev and next are the same neighbour: in a line of three, the last piece has
        // the middle one on both sides, so following the links turns back instead of meeting null.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->prev = i > 0 ? nodes[i - 1] : nodes[i + 1];
            nodes[i]->next = i + 1 < nodes.size() ? nodes[i + 1] : nodes[i - 1];
        }
    }
    Station& StationNamed(std::string_view name) {
        Station* found = nullptr;
        // Goes through the whole line without stopping, so of two stations with the same name the
        // later one is returned. The name has to be one given to Line.
        for (SubwayNode* n : nodes)
            if (Station* st = n->GetComponent<Station>(); st && st->name == name) found = st;
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    int IndexOf(const SubwayNode* n) const {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == n) return int(i);
        // Also the answer for null, as the line holds no null nodes.
        return -1;
    }

    // The ride controller, the rules and their widgets; then the rules' Init for mission
    // `level` (0: free ride on a line named "Test" with the line's stations).
    void Ride(int level) {
        eng::GameObject& ride = eng::GameObject::Create("Ride");
        lose_text = &Label("LoseText");
        MainTrain& train = eng::GameObject::Create("Head").AddComponent<MainTrain>();
        mc = &ride.AddComponent<MainController>([&](MainController& m) {
            m.SetEnabled(false);  // never starts: the tests drive the rules
            m.player = &train;
            m.lose_text = lose_text;
            m.move_speed = 0.0f;
        });
        // Code that looks the controller up through the static instance must find this one, so it
        // is set before the rules are created.
        MainController::Instance = mc;

        sem = &Hidden<Semaphore>("Semaphore");
        limit = &Hidden<SpeedLimit>("SpeedLimit");
        // The sign and the labels are children of their widgets, so they disappear and return
        // together with them.
        limit->the_sign = &eng::GameObject::Create("Sign", &limit->transform());
        limit->label = &Label("Limit", &limit->transform());
        money = &Hidden<MoneyIndicator>("Coins");
        money->label = &Label("Amount", &money->transform());
        penalty = &Hidden<Penalty>("Penalty");
        penalty_type = &Label("Type", &penalty->transform());
        penalty_value = &Label("Value", &penalty->transform());
        penalty->type_label = penalty_type;
        penalty->value_label = penalty_value;
        penalty->alpha_group = &penalty->gameObject().AddComponent<eng::CanvasGroup>();
        timer = &Hidden<Timer>("Timer");
        timer->label = &Label("Time", &timer->transform());
        popup = &Hidden<AchievUnlocked>("AchievUnlocked");
        popup_name = &Label("Name", &popup->transform());
        popup_level = &Label("Level", &popup->transform());
        popup_description = &Label("Description", &popup->transform());
        popup->name_label = popup_name;
        popup->level_label = popup_level;
        popup->description_label = popup_description;

        rules = &eng::GameObject::Create("Rules").AddComponent<GameEvents>([&](GameEvents& g) {
            g.semaphore = sem;
            g.speed_limit = limit;
            g.money = money;
            g.penalty = penalty;
            g.timer = timer;
            g.achiev_screen = popup;
        });
        mc->events = rules;
        // Set before Init, which is handed neither the level nor the line number as an argument.
        StaticData::CurrentLevel = level;
        StaticData::CurrentLine = 1;
        LineInfo info;
        info.Name = "Test";
        // Collected in track order, so the list agrees with the order in which a ride along +Z
        // meets the stations.
        for (SubwayNode* n : nodes)
            if (Station* st = n->GetComponent<Station>()) info.stations.push_back(st->name);
        rules->Init(*line, info);
        // Copied after Init and captured by value, because the members are about to be
        // overwritten: a wrapper that called the member itself would call itself without end. The
        // counters go up first, then the original runs, so a win or loss keeps its full effect.
        auto win = rules->win_method;
        auto lose = rules->lose_method;
        rules->win_method = [this, win] {
            ++wins;
            win();
        };
        rules->lose_method = [this, lose] {
            ++losses;
            lose();
        };
    }

    // The ride is running (the popup or a result holds it).
    void Run() {
        mc->pause = false;
        eng::Time::SetTimeScale(1.0f);
    }
    // The controller keeps its speed in its own unit, which times kmh_mul gives km/h; dividing
    // here turns that round.
    void SetKmh(float kmh) { mc->move_speed = kmh / mc->kmh_mul; }
    Achivment& Achievement(std::string_view name) { return StaticData::achivments[name]; }
};

}  // namespace metro::testing
