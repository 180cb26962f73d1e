#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace metro {

// Authoring: measures between two objects and compares their meshes.
class PrintDist : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> t1;
    eng::Ref<eng::GameObject> t2;
    eng::Vector3 local_dir{};  // a direction in t1's own axes

    // Logs the distance between t1 and t2.
    void PrintDistance();
    // Logs "true" when the mesh filters of t1 and t2 hold the very same mesh, else "false".
    void CheckMesh();
    // A red ray from t1 along local_dir (turned into world axes), as long as local_dir.
    void Update() override;
};

}  // namespace metro
