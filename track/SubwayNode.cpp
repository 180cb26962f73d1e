#include "track/SubwayNode.h"

#include "engine/gfx/DebugDraw.h"
#include "engine/scene/Transform.h"

namespace metro {

const std::vector<eng::Vector3>& SubwayNode::Empty() {
    static const std::vector<eng::Vector3> empty;
    return empty;
}

void SubwayNode::Update() {
    if (!drawLines_) return SetUpdating(false);
    // Nothing to show without a direct track (no rail data, or an empty array).
    if (WayPointDirect().empty()) return;
    // Through the node root, the parent of `source`.
    const eng::Transform& root =
        source && source->transform().parent() ? *source->transform().parent() : transform();
    auto draw = [&](const std::vector<eng::Vector3>& points, eng::Color color) {
        for (std::size_t i = 1; i < points.size(); ++i)
            eng::DebugDraw::Line(root.TransformPoint(points[i - 1]), root.TransformPoint(points[i]),
                                 color);
    };
    draw(WayPointRevers(), eng::Color::red());
    draw(WayPointDirect(), eng::Color::blue());
    // Where the direct track starts: a cube of edge 1 around its first point.
    const eng::Vector3 c = root.TransformPoint(WayPointDirect().front());
    auto corner = [&](int i) {
        return c +
               eng::Vector3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    };
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit)) eng::DebugDraw::Line(corner(i), corner(i | bit), eng::Color::white());
}

}  // namespace metro
