#include <gtest/gtest.h>

#include <string>

#include "content/scenes/AuthoringOverlay.h"
#include "content/scenes/CabControls.h"
#include "content/scenes/GameData.h"
#include "content/scenes/Scenes.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "tests/rules/FreshRun.h"
#include "track/DefaultDataDir.h"

using namespace metro;

namespace {

// A free ride on line 1 in the real "Game" scene, past the introduction.
struct AuthoringRide : ::testing::Test {
    eng::Runtime runtime;
    MainController* mc = nullptr;
    content::AuthoringOverlay* overlay = nullptr;

    void SetUp() override {
        metro::testing::FreshRun({{"first time", 0}});
        DataError error;
        if (!content::GameData::Loaded() && !content::GameData::Load(DefaultDataDir(), error))
            FAIL() << error.ToString();
        content::RegisterScenes();
        StaticData::CurrentLevel = 0;
        StaticData::CurrentLine = 1;
        eng::SceneManager::LoadSceneImmediate("Game");
        runtime.Steps(2);
        mc = MainController::Instance.get();
        if (content::CabControls* cab = content::CabControls::Find())
            overlay = cab->GetComponent<content::AuthoringOverlay>();
        ASSERT_TRUE(mc && overlay);
    }
    void TearDown() override {
        eng::DebugDraw::SetShown(false);
        StaticData::Reset();
    }

    struct Counts {
        int red = 0, blue = 0;
    };
    static Counts Rails() {
        Counts c;
        for (const eng::DebugDraw::Segment& s : eng::DebugDraw::Lines()) {
            c.red += s.color == eng::Color::red();
            c.blue += s.color == eng::Color::blue();
        }
        return c;
    }
    // What the active pieces' rails come to: one line per waypoint step.
    Counts Expected() const {
        Counts c;
        const eng::Transform& line = *mc->subway;
        for (int i = 0; i < line.childCount(); ++i) {
            const eng::GameObject& g = line.GetChild(i).gameObject();
            const SubwayNode* n = g.GetComponent<SubwayNode>();
            if (!g.activeInHierarchy() || !n) continue;
            c.red += int(n->WayPointRevers().size()) - 1;
            c.blue += int(n->WayPointDirect().size()) - 1;
        }
        return c;
    }
    bool HasLine(eng::Vector3 a, eng::Vector3 b, eng::Color color) const {
        for (const eng::DebugDraw::Segment& s : eng::DebugDraw::Lines())
            if (s.color == color && eng::Vector3::Distance(s.start, a) < 1e-3f &&
                eng::Vector3::Distance(s.end, b) < 1e-3f)
                return true;
        return false;
    }
    const std::string& Panel() const { return overlay->panel_text->text(); }
};

}  // namespace

// Off, the ride draws no rails and shows no panel; the authoring view (F1) draws the rails of
// the pieces around the train, direct blue and reverse red, and names them on the panel; it
// follows the train from piece to piece; off again, all of it goes.
TEST_F(AuthoringRide, TheAuthoringViewShowsTheRailsAndTheNamesOfThePiecesAroundTheTrain) {
    EXPECT_EQ(Rails().red + Rails().blue, 0);
    EXPECT_FALSE(overlay->view->activeSelf());

    eng::DebugDraw::SetShown(true);
    runtime.Steps(2);
    const Counts want = Expected();
    ASSERT_GT(want.blue, 0);
    EXPECT_EQ(Rails().blue, want.blue) << "every step of the active pieces' direct tracks";
    EXPECT_EQ(Rails().red, want.red) << "and of their reverse tracks";
    const SubwayNode& node = *mc->node;
    const auto& direct = node.WayPointDirect();
    const auto& reverse = node.WayPointRevers();
    const eng::Transform& root = node.transform();
    EXPECT_TRUE(HasLine(root.TransformPoint(direct[0]), root.TransformPoint(direct[1]),
                        eng::Color::blue()));
    EXPECT_TRUE(HasLine(root.TransformPoint(reverse[0]), root.TransformPoint(reverse[1]),
                        eng::Color::red()));

    EXPECT_TRUE(overlay->view->activeSelf());
    const std::string first = node.gameObject().name();
    EXPECT_NE(Panel().find("ON " + first), std::string::npos) << Panel();
    EXPECT_NE(Panel().find("AHEAD " + mc->NextNode()->gameObject().name()), std::string::npos)
        << Panel();
    EXPECT_NE(Panel().find("BEHIND " + mc->PrevNode()->gameObject().name()), std::string::npos)
        << Panel();
    bool named = false;  // the pieces' names float over them, where the camera sees them
    for (const auto& label : overlay->node_labels)
        named = named || (label->gameObject().activeSelf() && !label->text().empty());
    EXPECT_TRUE(named);

    // Under way to the next piece: the panel and the rails follow.
    content::CabControls::Find()->speed_lever->SetValue(1.0f);
    for (int i = 0; i < 60 * 120 && mc->node.get() == &node; ++i) runtime.Step();
    ASSERT_NE(mc->node.get(), &node) << "the train left its first piece";
    runtime.Steps(2);
    EXPECT_NE(Panel().find("ON " + mc->node->gameObject().name()), std::string::npos) << Panel();
    EXPECT_EQ(Rails().blue, Expected().blue);

    eng::DebugDraw::SetShown(false);
    runtime.Steps(2);
    EXPECT_EQ(Rails().red + Rails().blue, 0);
    EXPECT_FALSE(overlay->view->activeSelf());
    const eng::Transform& line = *mc->subway;
    for (int i = 0; i < line.childCount(); ++i)
        EXPECT_FALSE(line.GetChild(i).gameObject().GetComponent<SubwayNode>()->DrawLines());
}
