#pragma once
// Small hand-made piece templates for the track tests: no meshes, just the root with its
// SubwayNode, the "Object" visual child and the two anchors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "stations/Station.h"
#include "track/SubwayNode.h"

namespace metro::testing {

inline void ExpectNear(eng::Vector3 a, eng::Vector3 b, float tol, const std::string& what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct TrackFixture : ::testing::Test {
    eng::Runtime runtime;
    eng::GameObject* library = nullptr;  // inactive holder of the templates

    void SetUp() override {
        library = &eng::GameObject::Create("Templates");
        library->SetActive(false);
    }

    // A piece whose exit anchor stands at `exit` turned by `exitYaw` degrees; its rail data
    // holds two recognisable arrays (direct along +Z on the right, reverse back on the left).
    SubwayNode& MakeTemplate(const std::string& name, NodeType type, eng::Vector3 exit,
                             float exitYaw = 0.0f, int directCount = 3, int reversCount = 3) {
        eng::GameObject& root = eng::GameObject::Create(name, &library->transform());
        eng::GameObject& visual = eng::GameObject::Create("Object", &root.transform());
        eng::GameObject& enter = eng::GameObject::Create("EnterKey", &root.transform());
        eng::GameObject& exitKey = eng::GameObject::Create("ExitKey", &root.transform());
        (void)enter;
        exitKey.transform().SetLocalPosition(exit);
        exitKey.transform().SetLocalEulerAngles({0, exitYaw, 0});
        auto data = std::make_shared<RailData>();
        data->log = name;
        for (int i = 0; i < directCount; ++i)
            data->DirectWayPoints.push_back({2, 0, exit.z * float(i) / float(directCount - 1)});
        for (int i = 0; i < reversCount; ++i)
            data->ReversWayPoints.push_back(
                {-2, 0, exit.z * (1 - float(i) / float(reversCount - 1))});
        SubwayNode& node = root.AddComponent<SubwayNode>([&](SubwayNode& n) {
            n.type = type;
            n.data = data;
            n.source = visual;
        });
        if (type == NodeType::Station) root.AddComponent<Station>();
        return node;
    }
};

}  // namespace metro::testing
