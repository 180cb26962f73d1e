/*
 * Turns track templates and marker descriptions into rail waypoints and line layouts, and checks
 * that the results fit together. Rails come first: a locator is walked over a standalone copy of
 * each template and the points are stored in the template's own rail data, which the joint check
 * and the hop distances later read through built lines. Lines are laid out, loaded and measured in
 * a temporary generator and line object that live for one call. That generator works on its own
 * catalogue, which is copied to the caller only after success. Failures come back as text or as a
 * DataError, often taken from the engine log captured during the step.
 */
#include "content/track/TrackAuthoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "content/track/GameLines.h"
#include "content/track/MissionStations.h"
#include "content/track/TrackDimensions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifetime.h"
#include "rules/StaticData.h"
#include "stations/Station.h"
#include "track/SubwayGenerator.h"
#include "track/TrackStorage.h"
#include "track/authoring/GenerateNodes.h"
#include "track/authoring/Locator.h"

namespace metro::content {

namespace {

using D = TrackDimensions;
using eng::GameObject;
using eng::Json;
using eng::Transform;
using eng::Vector3;

std::string Metres(float m) {
    return std::to_string(int(std::lround(m))) + " m";
}

// Adds up the straight steps between neighbouring points, so a curve is measured along its chords.
// Points (0,0,0), (0,0,3) and (4,0,3) give 3 + 4 = 7. A list of no points or one point gives 0,
// because the loop starts at the second.
float PolylineLength(const std::vector<Vector3>& points) {
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += Vector3::Distance(points[i - 1], points[i]);
    return total;
}

// One walk of the locator over a track of `piece` (an active copy standing alone), from
// `start` along `forward` (both in the piece's space). The points are spaced to split the
// track's design `length` evenly, so that the walk ends just inside the piece, by `end`.
// In tight curves each step gains a little on the design (the locator steps along the
// last chord), so the spacing is shortened by a thousandth at a time until the last point
// lands within a spacing's quarter of the end.
bool Walk(SubwayNode& piece, Vector3 start, Vector3 forward, Vector3 end, float length,
          const std::string& what, std::vector<Vector3>& out, std::string& error) {
    // The collider is looked up on the active copy that was passed in, and the locator probes that
    // one alone. A piece without a source object and one whose source has no collider end in the
    // same error.
    eng::MeshCollider* collider =
        piece.source ? piece.source->GetComponent<eng::MeshCollider>() : nullptr;
    if (!collider) {
        error = what + ": the piece has no rail collider";
        return false;
    }
    // The caller starts the walk one margin inside the piece and it must end one margin inside the
    // far end, hence two margins off the length. Rounding to whole steps and dividing again
    // spreads the remainder: a walk of 10 with a spacing of 3 would take 3 steps of 3.33. At least
    // one step is kept, so a short piece cannot cause a division by zero.
    const float walk = length - 2 * D::walk_margin;
    const int steps = std::max(1, int(std::lround(walk / D::point_spacing)));
    // A perfect walk still ends one margin short of the track's end, so the allowed distance is
    // that margin plus a quarter of the point spacing.
    const float reach = D::walk_margin + D::point_spacing * 0.25f;
    Transform& root = piece.transform();
    std::string stop;
    // The factor on the spacing runs from 1.0 on the first attempt to 0.991 on the tenth. Each
    // attempt uses a fresh locator, so no points or pose carry over from the one before.
    for (int attempt = 0; attempt < 10; ++attempt) {
        GameObject& go = GameObject::Create("Locator");
        Locator& loc = go.AddComponent<Locator>();
        loc.target = collider;
        loc.step_distance = walk / float(steps) * (1.0f - 0.001f * float(attempt));
        go.transform().SetPosition(root.TransformPoint(start + Vector3(0, loc.locator_height, 0)));
        go.transform().SetRotation(eng::Quaternion::LookRotation(root.TransformDirection(forward)));
        {
            // The capture covers only the walk itself. Of the messages that begin with a bracket
            // the last is kept, to say in the error where the walk stopped.
            eng::LogCapture log;
            loc.GenerateWayPoints();
            for (const eng::LogEntry& e : log.entries())
                if (!e.text.empty() && e.text[0] == '(') stop = e.text;
        }
        // The points are copied out before the locator's object is destroyed, as the component
        // that holds them goes with it.
        out = loc.points;
        eng::DestroyImmediate(go);
        // The starting point counts too, so n steps give n + 1 points. Both tests are needed: the
        // right number of points may still end far from the track's end, and a walk may come near
        // the end with a point too few or too many.
        if (int(out.size()) == steps + 1 && Vector3::Distance(out.back(), end) <= reach)
            return true;
    }
    // After the last attempt `out` still holds that attempt's points, which the message describes.
    // An empty walk is reported with a gap of 0.00 m, since there is no last point to measure
    // from.
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.2f m",
                  out.empty() ? 0.0 : double(Vector3::Distance(out.back(), end)));
    error = what + ": the walk found " + std::to_string(out.size()) + " points (" +
            std::to_string(steps + 1) + " wanted over " + Metres(length) + "), the last " + gap +
            " from the track's end; it stopped at " + stop;
    return false;
}

// Null when the piece has no child of that name; the caller checks for it before using the anchor.
Transform* Key(SubwayNode& n, const char* name) {
    return n.transform().Find(name);
}

// A generator over the templates, building under a new line object.
struct Builder {
    GameObject& line = GameObject::Create("Line");
    SubwayGenerator& gen = GameObject::Create("Generator").AddComponent<SubwayGenerator>();
    // The generator shares `data` with its creator, and whatever it saves lands there. Callers
    // therefore hand in a new or copied catalogue and read the result back from gen.DATA.
    explicit Builder(const TrackTemplates& t, std::shared_ptr<SubwayData> data) {
        gen.DATA = std::move(data);
        gen.tunnels = t.tunnels;
        gen.stations = t.stations;
        gen.finish = t.finish;
        gen.destination = line;
    }
    // Both objects go on every way out of the calling function, and the pieces built under the
    // line go with it. Anything needed from them must be copied out before the Builder leaves
    // scope.
    ~Builder() {
        eng::DestroyImmediate(gen.gameObject());
        eng::DestroyImmediate(line);
    }
    // Two copies would refer to the same scene objects and destroy them twice.
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
};

// Reads obj[key] as three finite numbers. When the key is missing the error points at the line of
// the enclosing object, otherwise at the bad value itself. `out` is filled component by component,
// so after a failure it may be partly written and must not be used.
bool ReadVector(const Json& obj, const char* key, const std::string& path, const std::string& file,
                Vector3& out, DataError& error) {
    const Json* v = obj.Find(key);
    if (!v || !v->IsArray() || v->Size() != 3) {
        error = {file, (v ? *v : obj).line(), path + "." + key,
                 "expected an array of three numbers"};
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const Json& c = v->Items()[std::size_t(i)];
        if (!c.IsNumber() || !std::isfinite(c.AsFloat())) {
            error = {file, c.line(), path + "." + key + "[" + std::to_string(i) + "]",
                     "expected a number"};
            return false;
        }
        out[i] = c.AsFloat();
    }
    return true;
}

}  // namespace

// Pieces are handled in order and each is stored as soon as both its tracks are walked. When a
// later piece fails, those before it keep their new rails.
bool TrackAuthoring::ExtractRails(const TrackTemplates& templates, std::string& error) {
    for (const TrackTemplates::Piece& p : templates.pieces) {
        // A copy of the template standing alone, so the probes see nothing else.
        GameObject& copy = eng::Instantiate(p.node->gameObject());
        copy.SetActive(true);
        SubwayNode& node = *copy.GetComponent<SubwayNode>();
        Transform* enter = Key(node, "EnterKey");
        Transform* exit = Key(node, "ExitKey");
        if (!enter || !exit) {
            error = p.name + ": the template has no EnterKey or ExitKey";
            eng::DestroyImmediate(copy);
            return false;
        }
        // Above the start of each track, facing along it: the direct track leaves the entry
        // on the right, the reverse track leaves the exit on its right (the line's left).
        Vector3 in = enter->localRotation() * Vector3::forward();
        Vector3 in_right = enter->localRotation() * Vector3::right();
        // The reverse track enters the piece at the exit, so both axes of that anchor are turned
        // round. With the exit facing +Z and its right along +X, travel goes towards -Z and the
        // right-hand side is -X, which puts the start on the opposite side from the end of the
        // direct track.
        Vector3 out_dir = -(exit->localRotation() * Vector3::forward());
        Vector3 out_right = -(exit->localRotation() * Vector3::right());
        Vector3 direct_start =
            enter->localPosition() + in_right * D::track_offset + in * D::walk_margin;
        Vector3 revers_start =
            exit->localPosition() + out_right * D::track_offset + out_dir * D::walk_margin;
        // Each track ends beside the other anchor, on the right of its direction of travel.
        Vector3 direct_end =
            exit->localPosition() + exit->localRotation() * Vector3::right() * D::track_offset;
        // Travel on the reverse track leaves through the entry against its forward axis, so its
        // right is the entry's left. With an entry at the origin, its right along +X and an offset
        // of 2, the direct track would start at x = 2 and the reverse track end at x = -2.
        Vector3 revers_end = enter->localPosition() - in_right * D::track_offset;
        std::vector<Vector3> dir, rev;
        bool ok = Walk(node, direct_start, in, direct_end, p.direct_length,
                       p.name + " direct track", dir, error) &&
                  Walk(node, revers_start, out_dir, revers_end, p.revers_length,
                       p.name + " reverse track", rev, error);
        // The copy is removed before the result is looked at, so a failed walk leaves nothing
        // behind for the next probes to hit.
        eng::DestroyImmediate(copy);
        if (!ok) return false;
        // The points go to the template's own rail data, not to the copy that was walked. Only the
        // direct track sets the piece's length, measured along the walked points and so without
        // the margins at the two ends.
        p.node->data->Write(dir, rev);
        p.node->data->way_length = PolylineLength(dir);
    }
    return true;
}

// Only builds the texts in memory; writing them to disk is left to the caller. It reads the rail
// data as it stands now, so new rails must have been extracted before.
std::map<std::string, std::string> TrackAuthoring::RailFiles(const TrackTemplates& templates,
                                                             const std::string& data_dir) {
    std::map<std::string, std::string> files;
    for (const TrackTemplates::Piece& p : templates.pieces)
        files[TrackTemplates::RailsPath(data_dir, p.name)] =
            TrackStorage::ToJson(*p.node->data).Dump();
    return files;
}

bool TrackAuthoring::LayOutLines(const TrackTemplates& templates, std::uint64_t seed,
                                 SubwayData& out, std::string& error) {
    Builder b(templates, std::make_shared<SubwayData>());
    // Seeded once for the whole set, not per line: each line starts from where the draws of the
    // one before it left off. Adding, removing or resizing a line in the list can therefore change
    // the layout of those after it.
    eng::Random::InitState(seed);
    eng::LogCapture log;
    for (const GameLine& line : GameLines::All()) {
        if (!b.gen.GenerateRandomLine(line.stations) || !b.gen.Save(line.Name)) {
            error = "laying out " + line.Name + ": " +
                    (log.entries().empty() ? std::string("failed") : log.entries().back().text);
            return false;
        }
    }
    // Reached only when every line was laid out and saved, so a failure leaves `out` as the caller
    // had it.
    out = *b.gen.DATA;
    return true;
}

bool TrackAuthoring::LayOutFromMarkers(const TrackTemplates& templates, const Json& markers,
                                       const std::string& file, SubwayData& catalogue,
                                       DataError& error) {
    // Returns false so that a check can report and leave in one statement. Callers pass the
    // offending value when it exists and otherwise the object that lacks it, so the error still
    // carries a useful line number.
    auto fail = [&](const Json& at, const std::string& field, const std::string& message) {
        error = {file, at.line(), field, message};
        return false;
    };
    if (!markers.IsObject()) return fail(markers, "", "expected an object");
    const Json* name = markers.Find("Name");
    if (!name || !name->IsString() || name->AsString().empty())
        return fail(name ? *name : markers, "Name", "expected the line's name");
    const Json* names = markers.Find("stations");
    if (!names || !names->IsArray())
        return fail(names ? *names : markers, "stations", "expected an array");
    std::vector<std::string> stations;
    for (std::size_t i = 0; i < names->Size(); ++i) {
        const Json& s = names->Items()[i];
        if (!s.IsString() || s.AsString().empty())
            return fail(s, "stations[" + std::to_string(i) + "]", "expected a station name");
        stations.push_back(s.AsString());
    }

    // The work is done on a copy of the catalogue. An error at any later step leaves the caller's
    // catalogue unchanged.
    Builder b(templates, std::make_shared<SubwayData>(catalogue));
    GameObject& tunnel_markers = GameObject::Create("Tunnel markers");
    GameObject& station_markers = GameObject::Create("Station markers");
    // Removes the marker objects on every return below, including those in the middle of reading
    // the file. It is declared after the Builder and so runs before the Builder's own clean-up.
    struct Cleanup {
        GameObject& a;
        GameObject& b;
        ~Cleanup() {
            eng::DestroyImmediate(a);
            eng::DestroyImmediate(b);
        }
    } cleanup{tunnel_markers, station_markers};

    // The end pieces stand under the line's parent already, as the author placed them.
    const Json* ends = markers.Find("ends");
    if (!ends || !ends->IsArray() || ends->Size() != 2)
        return fail(ends ? *ends : markers, "ends", "expected the two end pieces");
    for (std::size_t i = 0; i < 2; ++i) {
        const Json& e = ends->Items()[i];
        std::string path = "ends[" + std::to_string(i) + "]";
        Vector3 pos, rot;
        if (!e.IsObject()) return fail(e, path, "expected an object");
        if (!ReadVector(e, "position", path, file, pos, error) ||
            !ReadVector(e, "rotation", path, file, rot, error))
            return false;
        GameObject& end = eng::Instantiate(templates.finish->gameObject(), &b.line.transform());
        end.SetActive(true);
        end.transform().SetPosition(pos);
        end.transform().SetEulerAngles(rot);
    }
    // The markers, each named for its template.
    struct Group {
        // The number of templates of this kind, which is the highest number a marker's name may
        // carry.
        const char* key;
        GameObject* parent;
        std::size_t templates;
    };
    for (Group g : {Group{"tunnels", &tunnel_markers, templates.tunnels.size()},
                    Group{"station_markers", &station_markers, templates.stations.size()}}) {
        const Json* list = markers.Find(g.key);
        if (!list || !list->IsArray())
            return fail(list ? *list : markers, g.key, "expected an array");
        for (std::size_t i = 0; i < list->Size(); ++i) {
            const Json& m = list->Items()[i];
            std::string path = std::string(g.key) + "[" + std::to_string(i) + "]";
            if (!m.IsObject()) return fail(m, path, "expected an object");
            const Json* n = m.Find("name");
            std::string mark = n && n->IsString() ? n->AsString() : "";
            // The length is tested first so that the second character exists. "T4" gives 4 and
            // passes when there are at least four tunnel templates. One digit is read, so only
            // templates 1 to 9 can be named. A missing name has become an empty string and fails
            // here too.
            if (mark.size() < 2 || mark[1] < '1' || mark[1] > '9' ||
                std::size_t(mark[1] - '0') > g.templates)
                return fail(n ? *n : m, path + ".name",
                            "the second character must be a template number from 1 to " +
                                std::to_string(g.templates));
            Vector3 pos, rot;
            if (!ReadVector(m, "position", path, file, pos, error) ||
                !ReadVector(m, "rotation", path, file, rot, error))
                return false;
            GameObject& marker = GameObject::Create(mark, &g.parent->transform());
            marker.transform().SetPosition(pos);
            marker.transform().SetEulerAngles(rot);
        }
    }

    GenerateNodes& tool = GameObject::Create("Layout tool").AddComponent<GenerateNodes>();
    tool.destination = b.line;
    tool.tunnels_parent = tunnel_markers;
    tool.stations_parent = station_markers;
    tool.tunnel_prefabs = templates.tunnels;
    tool.stations_prefabs = templates.stations;
    eng::LogCapture log;
    // Indexing runs only if the nodes were generated. The log capture opened just before supplies
    // the reason when either step fails.
    bool ok = tool.GenerateMapNodes() && tool.Indexate();
    eng::DestroyImmediate(tool.gameObject());
    if (!ok)
        return fail(markers, "",
                    log.entries().empty() ? "the layout failed" : log.entries().back().text);
    // Counts the station pieces that were really laid out under the line. Children without a
    // SubwayNode, and nodes of other types, add 0.
    const Transform& line = b.line.transform();
    int station_pieces = 0;
    for (int i = 0; i < line.childCount(); ++i) {
        const SubwayNode* n = line.GetChild(i).gameObject().GetComponent<SubwayNode>();
        station_pieces += n && n->type == NodeType::Station;
    }
    // Checked before saving, because the names are handed out to the line's stations as one list:
    // three names for four station pieces are refused here.
    if (station_pieces != int(stations.size()))
        return fail(*names, "stations",
                    std::to_string(stations.size()) + " names for " +
                        std::to_string(station_pieces) + " station markers");
    // The line has to be saved first, since SetStations looks it up by the name it was saved
    // under.
    if (!b.gen.Save(name->AsString()) || !b.gen.SetStations(name->AsString(), stations))
        return fail(markers, "",
                    log.entries().empty() ? "saving failed" : log.entries().back().text);
    catalogue = *b.gen.DATA;
    return true;
}

bool TrackAuthoring::CheckJoints(const TrackTemplates& templates, const SubwayData& catalogue,
                                 int number, float tolerance, std::string& problem, float* widest) {
    Builder b(templates, std::make_shared<SubwayData>(catalogue));
    eng::LogCapture log;
    if (!b.gen.Load(number)) {
        problem = log.entries().empty() ? "the line does not load" : log.entries().back().text;
        return false;
    }
    // The loaded pieces are the line's children in travel order, so neighbours in this list share
    // a joint. A line with fewer than two children has no joint and passes with a widest gap of 0.
    const Transform& line = b.line.transform();
    float worst = 0.0f;
    auto world = [](const SubwayNode& n, Vector3 p) { return n.transform().TransformPoint(p); };
    for (int k = 0; k + 1 < line.childCount(); ++k) {
        const SubwayNode& a = *line.GetChild(k).gameObject().GetComponent<SubwayNode>();
        const SubwayNode& c = *line.GetChild(k + 1).gameObject().GetComponent<SubwayNode>();
        if (a.WayPointDirect().size() < 2 || a.WayPointRevers().size() < 2 ||
            c.WayPointDirect().size() < 2 || c.WayPointRevers().size() < 2) {
            problem = "piece " + std::to_string(k + 1) + " or " + std::to_string(k + 2) +
                      " has fewer than two waypoints on a track";
            return false;
        }
        // Going direct from a to c, and going back from c to a.
        float direct = Vector3::Distance(world(a, a.WayPointDirect().back()),
                                         world(c, c.WayPointDirect().front()));
        // Reverse waypoints run against the line's order, so going back the last point of the
        // later piece meets the first point of the earlier one.
        float revers = Vector3::Distance(world(c, c.WayPointRevers().back()),
                                         world(a, a.WayPointRevers().front()));
        // Updated before the tolerance test, so `widest` includes the failing joint. Joints after
        // that one are not measured. A gap exactly equal to the tolerance passes.
        worst = std::max({worst, direct, revers});
        if (direct > tolerance || revers > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.2f", double(std::max(direct, revers)));
            problem = "the rails of pieces " + std::to_string(k + 1) + " (" +
                      a.gameObject().name() + ") and " + std::to_string(k + 2) + " (" +
                      c.gameObject().name() + ") are " + buf + " m apart on the " +
                      (direct > tolerance ? "direct" : "reverse") + " track";
            if (widest) *widest = worst;
            return false;
        }
    }
    if (widest) *widest = worst;
    return true;
}

std::vector<float> TrackAuthoring::HopDistances(const TrackTemplates& templates,
                                                const SubwayData& catalogue, int number,
                                                bool revers) {
    Builder b(templates, std::make_shared<SubwayData>(catalogue));
    std::vector<float> hops;
    eng::LogCapture log;
    // A line that does not load gives an empty list, the same as a line with fewer than two stops.
    if (!b.gen.Load(number)) return hops;
    const Transform& line = b.line.transform();
    const int c = line.childCount();
    // `along` never goes below zero, so -1 can stand for "no stop passed yet". Stops at 40, 640
    // and 1500 give the hops 600 and 860.
    float along = 0.0f, last_stop = -1.0f;
    bool have_point = false;
    Vector3 prev;
    for (int k = 0; k < c; ++k) {
        const GameObject& g = line.GetChild(revers ? c - 1 - k : k).gameObject();
        const SubwayNode& n = *g.GetComponent<SubwayNode>();
        // Finish pieces are left out altogether, so neither their rails nor the step onto them
        // count towards a distance.
        if (n.type == NodeType::Finish) continue;
        const std::vector<Vector3>& w = revers ? n.WayPointRevers() : n.WayPointDirect();
        const Station* st = g.GetComponent<Station>();
        // An index into this direction's waypoints. A piece that is not a station gets -1, which
        // matches none of them.
        int stop = st ? st->NearestToStopWp(!revers) : -1;
        for (std::size_t i = 0; i < w.size(); ++i) {
            Vector3 p = n.transform().TransformPoint(w[i]);
            // `prev` is kept from piece to piece, so the small gap at each joint is counted as
            // well. Only the very first point of the line has nothing to measure from.
            if (have_point) along += Vector3::Distance(prev, p);
            prev = p;
            have_point = true;
            if (int(i) == stop) {
                if (last_stop >= 0) hops.push_back(along - last_stop);
                last_stop = along;
            }
        }
    }
    return hops;
}

bool TrackAuthoring::Validate(const TrackTemplates& templates, const std::string& data_dir,
                              DataError& error) {
    // The rails must be loaded before the catalogue is checked, because the joint check measures
    // the waypoints the templates hold at that moment.
    if (!templates.LoadRails(data_dir, error)) return false;
    std::string path = data_dir + "/lines.json";
    Json json;
    return TrackStorage::ReadJson(path, json, error) &&
           CheckCatalogue(templates, json, path, error);
}

bool TrackAuthoring::CheckCatalogue(const TrackTemplates& templates, const Json& json,
                                    const std::string& path, DataError& error) {
    SubwayData catalogue;
    if (!TrackStorage::FromJson(json, path, templates.Counts(), catalogue, error) ||
        !MissionStations::Check(catalogue, json, path, error))
        return false;
    // FromJson has accepted the document by now, and the lookup relies on that. The parsed lines
    // and the JSON items are taken to match index for index, which gives an error the source line
    // of the right entry.
    const Json& lines = *json.Find("Lines");
    for (std::size_t i = 0; i < catalogue.Lines.size(); ++i) {
        std::string problem;
        // CheckJoints counts lines from 1, hence the added one, while the path in the error keeps
        // the zero-based index of the JSON array.
        if (!CheckJoints(templates, catalogue, int(i) + 1, kJointTolerance, problem)) {
            const Json& l = lines.Items()[i];
            error = {path, l.line(), "Lines[" + std::to_string(i) + "].Nodes",
                     "line \"" + catalogue.Lines[i].Name + "\": " + problem};
            return false;
        }
    }
    return true;
}

}  // namespace metro::content
