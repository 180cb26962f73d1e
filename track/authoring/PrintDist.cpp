/*
 * Offers small scene measurements: two report to the log when called, and one draws a ray on every
 * update. They keep no results, so the order of calls does not matter.
 */
#include "track/authoring/PrintDist.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/gfx/DebugDraw.h"
#include "engine/gfx/MeshFilter.h"

namespace metro {

void PrintDist::PrintDistance() {
    if (!t1 || !t2) return;
    float d = eng::Vector3::Distance(t1->transform().position(), t2->transform().position());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(d));
    eng::Log::Info(buf);
}

void PrintDist::CheckMesh() {
    const eng::MeshFilter* a = t1 ? t1->GetComponent<eng::MeshFilter>() : nullptr;
    const eng::MeshFilter* b = t2 ? t2->GetComponent<eng::MeshFilter>() : nullptr;
    // Two missing meshes give "false", and so do separate meshes of equal shape.
    bool same = a && b && a->sharedMesh() && a->sharedMesh() == b->sharedMesh();
    eng::Log::Info(same ? "true" : "false");
}

void PrintDist::Update() {
    if (!t1) return;
    const eng::Transform& t = t1->transform();
    eng::DebugDraw::Ray(t.position(), t.rotation() * local_dir, eng::Color::red());
}

}  // namespace metro
