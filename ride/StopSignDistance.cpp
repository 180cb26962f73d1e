#include "ride/StopSignDistance.h"

#include <limits>
#include <vector>

#include "ride/MainController.h"

namespace metro {

namespace {

// Where `p` lies along the node's rails (metres from their start, at the nearest point of
// the polyline) and the rails' whole length.
void Along(const SubwayNode& n, const std::vector<eng::Vector3>& W, eng::Vector3 p, float& at,
           float& length) {
    const eng::Transform& t = n.transform();
    at = 0.0f;
    length = 0.0f;
    float best = std::numeric_limits<float>::max();
    if (W.empty()) return;
    eng::Vector3 a = t.TransformPoint(W[0]);
    if (W.size() == 1) return;
    for (std::size_t i = 1; i < W.size(); ++i) {
        const eng::Vector3 b = t.TransformPoint(W[i]);
        const eng::Vector3 ab = b - a;
        const float len = ab.magnitude();
        float u = 0.0f;
        if (len > 1e-6f) u = eng::Vector3::Dot(p - a, ab) / (len * len);
        u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
        const float off = (a + ab * u - p).sqrMagnitude();
        if (off < best) {
            best = off;
            at = length + u * len;
        }
        length += len;
        a = b;
    }
}

}  // namespace

StopSignDistance StopSignDistance::Measure(const MainController& mc, float limit) {
    StopSignDistance out;
    const SubwayNode* here = mc.node.get();
    const MainTrain* train = mc.player.get();
    if (!here || !train) return out;
    const eng::Vector3 head = train->transform().position();
    float at = 0.0f, length = 0.0f;
    Along(*here, mc.WayPoints(*here), head, at, length);

    float before = -at;  // the way from the head to the start of the node looked at
    for (const SubwayNode* n = here; n; n = mc.revers ? n->prev.get() : n->next.get()) {
        if (n != here) {
            if (before > limit) return out;
            Along(*n, mc.WayPoints(*n), head, at, length);  // only its length is wanted
        }
        if (Station* st = n->GetComponent<Station>()) {
            if (const eng::GameObject* sign = st->GetStopSign(!mc.revers).get()) {
                float sign_at = 0.0f, unused = 0.0f;
                Along(*n, mc.WayPoints(*n), sign->transform().position(), sign_at, unused);
                const float d = before + sign_at;
                if (d > limit) return out;
                out.station = st;
                out.distance = d;
                return out;
            }
        }
        if (n->type == NodeType::Finish) return out;  // the train turns there
        before += length;
    }
    return out;
}

}  // namespace metro
