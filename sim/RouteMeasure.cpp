#include "sim/RouteMeasure.h"

#include <algorithm>

#include "engine/core/FloatBits.h"
#include "ride/MainController.h"
#include "track/SubwayNode.h"

namespace metro {

namespace {

constexpr float kAside = 8.0f;    // a sign stands beside its track, not on the other one
constexpr float kBehind = 60.0f;  // how far behind the head a point is still measured
// A point this much farther than kAside from a run's sphere matches none of its stretches,
// rounding included.
constexpr float kRunMargin = kAside + 2.0f;
// A run's length summed in another order than a walk sums it differs from the walk's sum by
// far less than this share (and a metre on top).
constexpr float kRunSlack = 1.001f;
// The same the other way: a run's length less this share and this much is never more than a
// walk's sum of its stretches.
constexpr float kRunShort = 1e-3f;
constexpr float kRunShortAbs = 0.05f;
// Half the spacing of floats below 4096 m, more than the measured lengths reach: the most a
// single addition to a walk's count rounds away.
constexpr double kAddRounding = 2.5e-4;
// This share of the limit away in a straight line, a point is looked for the quick way first.
constexpr float kLikelyOutOfReach = 0.75f;
// The way to spare when a point is found out of reach, so that the finding holds for a while
// as the head moves on.
constexpr float kReachSpare = 20.0f;

// A point farther from a stretch's start than the stretch's length and the reach beside it
// (and a metre for rounding) matches none of it: the quick test spares the projection. The
// stretch's length is the one Project works out, the same operations on the same points.
bool OutOfTouch(eng::Vector3 start, float length, eng::Vector3 p) {
    const float reach = length + kAside + 1.0f;
    return (p - start).sqrMagnitude() > reach * reach;
}

eng::Vector3 Lower(eng::Vector3 a, eng::Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
eng::Vector3 Upper(eng::Vector3 a, eng::Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace

namespace {
// Project in two parts, so that Touches can stop after the first with the same figures.
float AlongOf(eng::Vector3 a, eng::Vector3 ab, eng::Vector3 p, float length) {
    return eng::Vector3::Dot(p - a, ab) / length;
}
float AsideOf(eng::Vector3 a, eng::Vector3 ab, eng::Vector3 p, float along, float length) {
    return eng::Vector3::Distance(a + ab * (along / length), p);
}
}  // namespace

void RouteMeasure::Project(eng::Vector3 a, eng::Vector3 b, eng::Vector3 p, float& along,
                           float& length, float& aside) {
    const eng::Vector3 ab = b - a;
    length = ab.magnitude();
    if (length < 1e-6f) {
        along = 0;
        aside = eng::Vector3::Distance(a, p);
        return;
    }
    along = AlongOf(a, ab, p, length);
    aside = AsideOf(a, ab, p, along, length);
}

bool RouteMeasure::Matches(float along, float length, float aside) {
    return aside < kAside && along >= 0 && along <= length;
}

bool RouteMeasure::Touches(eng::Vector3 a, eng::Vector3 b, eng::Vector3 p, float& along) {
    const eng::Vector3 ab = b - a;
    const float length = ab.magnitude();
    if (length < 1e-6f) {
        along = 0;
        return Matches(along, length, eng::Vector3::Distance(a, p));
    }
    along = AlongOf(a, ab, p, length);
    // Level with the stretch or not, the point's distance from it only counts when it is.
    if (!(along >= 0 && along <= length)) return false;
    return Matches(along, length, AsideOf(a, ab, p, along, length));
}

void RouteMeasure::Fill(Piece& piece, const SubwayNode& node,
                        const std::vector<eng::Vector3>& local) {
    const eng::Transform& t = node.transform();
    piece.source = &local;
    piece.count = local.size();
    piece.stamp = t.worldStamp();
    piece.points.resize(local.size());
    piece.lengths.assign(local.size(), 0.0f);
    for (std::size_t i = 0; i < local.size(); ++i) {
        piece.points[i] = t.TransformPoint(local[i]);
        if (i > 0) piece.lengths[i] = (piece.points[i] - piece.points[i - 1]).magnitude();
    }
    const std::size_t stretches = local.size() > 1 ? local.size() - 1 : 0;
    piece.runs.resize((stretches + kRun - 1) / kRun);
    for (std::size_t k = 0; k < piece.runs.size(); ++k) {
        const std::size_t first = k * kRun, last = std::min(first + kRun, stretches);
        eng::Vector3 lo = piece.points[first], hi = lo;
        for (std::size_t i = first; i <= last; ++i) {
            lo = Lower(lo, piece.points[i]);
            hi = Upper(hi, piece.points[i]);
        }
        Run& run = piece.runs[k];
        run.centre = (lo + hi) * 0.5f;
        run.radius = 0;
        run.length = 0;
        for (std::size_t i = first; i <= last; ++i) {
            run.radius = std::max(run.radius, eng::Vector3::Distance(run.centre, piece.points[i]));
            if (i > first) run.length += piece.lengths[i];
        }
    }
    piece.whole = Run{};
    piece.tail = 0;
    piece.tail_stretches = 0;
    if (!local.empty()) {
        eng::Vector3 lo = piece.points[0], hi = lo;
        for (const eng::Vector3& p : piece.points) {
            lo = Lower(lo, p);
            hi = Upper(hi, p);
        }
        piece.whole.centre = (lo + hi) * 0.5f;
        for (const eng::Vector3& p : piece.points)
            piece.whole.radius =
                std::max(piece.whole.radius, eng::Vector3::Distance(piece.whole.centre, p));
        for (std::size_t i = 2; i + 1 < local.size(); ++i) {
            piece.tail += piece.lengths[i];
            ++piece.tail_stretches;
        }
    }
}

const RouteMeasure::Piece& RouteMeasure::PieceOf(const SubwayNode& node,
                                                 const std::vector<eng::Vector3>& local) const {
    // Copies of a template share their waypoint arrays: the key is the piece and the way.
    const std::uintptr_t way = &local == &node.WayPointDirect() ? 0 : 1;
    const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(&node) * 2 + way;
    Piece* found = nullptr;
    for (const Recent& r : recent_)
        if (r.piece && r.key == key) found = r.piece;
    if (!found) {
        found = &pieces_[key];
        recent_[recent_next_] = {key, found};
        recent_next_ = (recent_next_ + 1) % kRecent;
    }
    Piece& piece = *found;
    if (piece.source != &local || piece.count != local.size() ||
        piece.stamp != node.transform().worldStamp())
        Fill(piece, node, local);
    return piece;
}

void RouteMeasure::Prepare(const MainController& mc) const {
    // Both ways from the train's piece to the line's ends, both directions of travel.
    for (bool forward : {true, false}) {
        const SubwayNode* n = mc.node.get();
        for (int hops = 0; n && hops < 100000; ++hops) {
            PieceOf(*n, n->WayPointDirect());
            PieceOf(*n, n->WayPointRevers());
            if (n->type == NodeType::Finish && hops > 0) break;
            n = forward ? n->next.get() : n->prev.get();
        }
    }
}

bool RouteMeasure::MayFind(const MainController& mc, eng::Vector3 point, float limit,
                           eng::Vector3 b, float travelled, Visits* visits) const {
    // `counted` never exceeds the walk's `travelled` at the same stretch: the walk looks at a
    // stretch only while its count is under the limit, so every stretch it looks at is looked
    // at here too.
    float counted = travelled;
    const SubwayNode* n = mc.node.get();
    int from = mc.ind + 1;
    float along = 0, length = 0, aside = 0;
    for (int hops = 0; n && counted < limit && hops < 64; ++hops) {
        const Piece& piece = PieceOf(*n, mc.WayPoints(*n));
        if (visits) {
            if (visits->count < kVisits)
                visits->at[visits->count++] = {n, &piece, piece.stamp};
            else
                visits->overflow = true;
        }
        const std::vector<eng::Vector3>& P = piece.points;
        const int last = int(P.size()) - 2;
        const int stretches = int(P.size()) - 1;
        int i = std::max(from, 1);
        if (from <= last) {
            Project(b, P[std::size_t(from)], point, along, length, aside);
            if (Matches(along, length, aside)) return true;
            counted += length;
            i = from + 1;
            if (from == 1 && eng::Vector3::Distance(piece.whole.centre, point) >
                                 piece.whole.radius + kRunMargin) {
                // Nowhere near the point: the rest of the piece at once. Each of the walk's
                // additions rounds by less than kAddRounding while its count is under the
                // limit (and past the limit it looks at nothing more).
                counted = float(double(counted) + piece.tail -
                                kAddRounding * (piece.tail_stretches + 1) - kRunShortAbs);
                i = last + 1;
            }
        }
        while (i <= last && counted < limit) {
            const int k = (i - 1) / kRun;
            const Run& run = piece.runs[std::size_t(k)];
            const int run_end = std::min(last, (k + 1) * kRun);
            if (eng::Vector3::Distance(run.centre, point) <= run.radius + kRunMargin) {
                // Near the point (or a run of long stretches): stretch by stretch.
                for (; i <= run_end; ++i) {
                    const float stretch = piece.lengths[std::size_t(i)];
                    if (!OutOfTouch(P[std::size_t(i - 1)], stretch, point) &&
                        Touches(P[std::size_t(i - 1)], P[std::size_t(i)], point, along))
                        return true;
                    counted += stretch;
                }
            } else if (i == k * kRun + 1 && run_end == std::min((k + 1) * kRun, stretches)) {
                // The whole run: its length less far more than any order of summing differs.
                counted += run.length * (1.0f - kRunShort) - kRunShortAbs;
                i = run_end + 1;
            } else {
                for (; i <= run_end; ++i) counted += piece.lengths[std::size_t(i)];
            }
        }
        // Where the walk stands when it goes on to the next piece (it went all the way through
        // this one, or it stopped for good).
        if (std::max(from, 1) <= last || from <= last) b = P[std::size_t(last)];
        if (n->type == NodeType::Finish) break;
        n = mc.revers ? n->prev.get() : n->next.get();
        from = 1;
    }
    return false;
}

namespace {
void BitsOf(eng::Vector3 v, std::uint32_t (&bits)[3]) {
    bits[0] = eng::FloatBits(v.x);
    bits[1] = eng::FloatBits(v.y);
    bits[2] = eng::FloatBits(v.z);
}
bool SameBits(eng::Vector3 v, const std::uint32_t (&bits)[3]) {
    return eng::FloatBits(v.x) == bits[0] && eng::FloatBits(v.y) == bits[1] &&
           eng::FloatBits(v.z) == bits[2];
}
}  // namespace

void RouteMeasure::KeepOutOfReach(const MainController& mc, eng::Vector3 point, float limit,
                                  eng::Vector3 target, float head_stretch,
                                  const Visits& visits) const {
    std::uint32_t bits[3];
    BitsOf(point, bits);
    OutOfReach* slot = nullptr;
    for (OutOfReach& o : out_of_reach_)
        if (o.point[0] == bits[0] && o.point[1] == bits[1] && o.point[2] == bits[2] &&
            o.limit == eng::FloatBits(limit))
            slot = &o;
    if (!slot) {
        slot = &out_of_reach_[out_of_reach_next_];
        out_of_reach_next_ = (out_of_reach_next_ + 1) % kOutOfReach;
    }
    OutOfReach& o = *slot;
    o.valid = !visits.overflow;
    BitsOf(point, o.point);
    BitsOf(target, o.target);
    o.limit = eng::FloatBits(limit);
    o.node = mc.node.get();
    o.ind = mc.ind;
    o.revers = mc.revers;
    o.head_stretch = head_stretch;
    o.visits = visits;
}

bool RouteMeasure::StillOutOfReach(const MainController& mc, eng::Vector3 point, float limit,
                                   eng::Vector3 target, float head_stretch) const {
    for (const OutOfReach& o : out_of_reach_)
        if (o.valid && o.limit == eng::FloatBits(limit) && SameBits(point, o.point))
            return StillOutOfReach(o, mc, limit, target, head_stretch);
    return false;
}

bool RouteMeasure::StillOutOfReach(const OutOfReach& o, const MainController& mc, float limit,
                                   eng::Vector3 target, float head_stretch) const {
    if (!o.valid || o.node != mc.node.get() || o.ind != mc.ind || o.revers != mc.revers ||
        o.limit != eng::FloatBits(limit) || !SameBits(target, o.target))
        return false;
    // Less than half the spare way gained: every stretch the look now goes over is one the
    // kept look went over, rounding and all.
    if (!(head_stretch > o.head_stretch - kReachSpare * 0.5f)) return false;
    // The same pieces, in the same order, unmoved.
    for (int k = 0; k < o.visits.count; ++k) {
        const Visit& v = o.visits.at[k];
        if (k > 0) {
            const SubwayNode* before = o.visits.at[k - 1].node;
            if (v.node != (mc.revers ? before->prev.get() : before->next.get())) return false;
        }
        const std::vector<eng::Vector3>& local = mc.WayPoints(*v.node);
        if (v.piece->source != &local || v.piece->count != local.size() ||
            v.piece->stamp != v.stamp || v.node->transform().worldStamp() != v.stamp)
            return false;
    }
    return true;
}

bool RouteMeasure::Distance(const MainController& mc, eng::Vector3 point, float limit,
                            float& out) const {
    const SubwayNode* n = mc.node.get();
    if (!n || !mc.player || !mc.t2) return false;
    eng::Vector3 a = mc.player->transform().position();
    eng::Vector3 b = mc.t2->position();
    float along = 0, length = 0, aside = 0;
    Project(a, b, point, along, length, aside);
    if (aside < kAside && along >= -kBehind && along <= length) {
        out = along;
        return true;
    }
    float travelled = length;
    // A point far off in a straight line is most likely out of reach along the rails too:
    // the quick look tells so at a fraction of the walk (a nearer one would only pay twice).
    if (eng::Vector3::Distance(a, point) > limit * kLikelyOutOfReach) {
        if (StillOutOfReach(mc, point, limit, b, length)) return false;
        Visits visits;
        if (!MayFind(mc, point, limit + kReachSpare, b, travelled, &visits)) {
            KeepOutOfReach(mc, point, limit, b, length, visits);
            return false;
        }
        if (!MayFind(mc, point, limit, b, travelled)) return false;
    }
    // The rest of the current node's targets, then the nodes ahead from their
    // waypoint 1.
    int from = mc.ind + 1;
    for (int hops = 0; n && travelled < limit && hops < 64; ++hops) {
        const Piece& piece = PieceOf(*n, mc.WayPoints(*n));
        const std::vector<eng::Vector3>& P = piece.points;
        const int last = int(P.size()) - 2;  // the last waypoint index measured to
        int i = std::max(from, 1);
        if (from <= last && travelled < limit) {
            // The stretch from where the walk stands (the head's target or the last piece's
            // end) to the first waypoint looked at.
            a = b;
            b = P[std::size_t(from)];
            Project(a, b, point, along, length, aside);
            if (Matches(along, length, aside)) {
                out = travelled + along;
                return true;
            }
            travelled += length;
            i = from + 1;
        }
        while (i <= last && travelled < limit) {
            const Run& run = piece.runs[std::size_t((i - 1) / kRun)];
            const int run_end = std::min(last, ((i - 1) / kRun + 1) * kRun);
            if (eng::Vector3::Distance(run.centre, point) > run.radius + kRunMargin) {
                if (travelled + run.length * kRunSlack + 1.0f < limit) {
                    // The limit lies beyond this run, rounding and all: no need to ask.
                    for (; i <= run_end; ++i) travelled += piece.lengths[std::size_t(i)];
                } else {
                    for (; i <= run_end && travelled < limit; ++i)
                        travelled += piece.lengths[std::size_t(i)];
                }
                b = P[std::size_t(i - 1)];
                continue;
            }
            for (; i <= run_end && travelled < limit; ++i) {
                a = P[std::size_t(i - 1)];
                b = P[std::size_t(i)];
                const float stretch = piece.lengths[std::size_t(i)];
                if (!OutOfTouch(a, stretch, point) && Touches(a, b, point, along)) {
                    out = travelled + along;
                    return true;
                }
                travelled += stretch;
            }
        }
        if (n->type == NodeType::Finish) break;  // the route turns about there
        n = mc.revers ? n->prev.get() : n->next.get();
        from = 1;
    }
    return false;
}

}  // namespace metro
