/*
 * Builds a track as children of `destination`, from catalogue records or piece by piece from
 * templates, and writes such a layout back as records. Sibling order ties the parts together: Load
 * and Add append children, Finilize moves one end piece to the front, and LinkNodes and Save read
 * the children in that order. A new layout is laid with Add, closed by Finilize and stored by
 * Save, which also links it; Load links its pieces itself. Problems go through Fail, which logs
 * them and gives the value the caller returns.
 */
#include "track/SubwayGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Transform.h"
#include "stations/Station.h"

namespace metro {

namespace {

bool Fail(const std::string& text) {
    eng::Log::Error("SubwayGenerator: " + text);
    return false;
}

// The same for functions that return a piece: logs and yields null in one statement.
SubwayNode* FailNode(const std::string& text) {
    Fail(text);
    return nullptr;
}

// The highest index of a template sharing the piece's rail data; 0 when none does.
std::int32_t TemplateIndex(const std::vector<eng::Ref<SubwayNode>>& templates,
                           const SubwayNode& node) {
    std::int32_t id = 0;
    // Compares the shared pointers, not the points in them. There is no early exit, so the last
    // match wins: if templates 1 and 3 share rail data, the result is 3.
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (templates[i] && node.data && templates[i]->data == node.data) id = std::int32_t(i);
    return id;
}

}  // namespace

bool SubwayGenerator::Load(int id) {
    const LineInfo* line = DATA ? DATA->Line(id) : nullptr;
    if (!line) return Fail("there is no line number " + std::to_string(id));
    // By its name, as a lookup by name would find it (the first line of that name).
    return Load(std::string_view(line->Name));
}

bool SubwayGenerator::Load(std::string_view line_name) {
    // Comes before the checks, so a load that fails on an unknown name has already removed the old
    // layout. LinkNodes later takes every child of `destination`, so no old piece may remain.
    Clear();
    if (!destination) return Fail("no destination for the line");
    const LineInfo* found = DATA ? DATA->Find(line_name) : nullptr;
    if (!found) return Fail("there is no line named '" + std::string(line_name) + "'");
    // A copy: the catalogue may be the caller's and stays untouched.
    const LineInfo line = *found;
    subway.emplace();
    // Counts station pieces, not records: the first one raises it to 0 and takes the first station
    // name, whatever its template id.
    int station = -1;
    for (std::size_t i = 0; i < line.Nodes.size(); ++i) {
        const SubwayNodeGenerationData& rec = line.Nodes[i];
        const SubwayNode* tmpl = nullptr;
        // Leaves tmpl null for an id outside the list or an empty slot. The sign is tested before
        // the cast, which would turn -1 into a huge index.
        auto pick = [&](const std::vector<eng::Ref<SubwayNode>>& list) {
            if (rec.id >= 0 && std::size_t(rec.id) < list.size())
                tmpl = list[std::size_t(rec.id)].get();
        };
        // There is a single end piece template, so the record's id is not looked at here.
        if (rec.type == NodeType::Finish)
            tmpl = finish.get();
        else if (rec.type == NodeType::Tunnel)
            pick(tunnels);
        else
            pick(stations);
        std::string where = "line '" + line.Name + "' piece " + std::to_string(i + 1);
        if (!tmpl)
            return Fail(where + ": no " + std::string(NodeTypeName(rec.type)) + " template " +
                        std::to_string(rec.id));

        eng::GameObject& copy = eng::Instantiate(tmpl->gameObject(), &destination->transform());
        SubwayNode& node = *copy.GetComponent<SubwayNode>();
        // Numbered by place among all pieces: a tunnel in the second record becomes "Tunnel 2",
        // even if it is the first tunnel.
        copy.SetName(std::string(NodeTypeName(node.type)) + " " + std::to_string(i + 1));
        // World placement, as archive recorded it, so the anchors are not consulted.
        copy.transform().SetPosition(rec.position);
        copy.transform().SetEulerAngles(rec.rotation);
        node.inversed = rec.inversed;
        copy.SetActive(true);
        if (node.type == NodeType::Station) {
            ++station;
            Station* st = copy.GetComponent<Station>();
            if (!st) return Fail(where + ": a station piece without a Station");
            // Too few names stop the load here; surplus names are simply not used.
            if (station >= line.StationsCount())
                return Fail(where + ": the line has only " + std::to_string(line.StationsCount()) +
                            " station names");
            st->name = line.stations[std::size_t(station)];
        }
        // The ends are told by position, not by type, which keeps `subway` to the inner pieces. A
        // line with one record sets finish1 and then fails in LinkNodes.
        if (i == 0)
            finish1 = node;
        else if (i + 1 == line.Nodes.size())
            finish2 = node;
        else
            subway->emplace_back(node);
    }
    return LinkNodes();
}

bool SubwayGenerator::LinkNodes() {
    if (!destination) return Fail("no destination for the line");
    return LinkNodes(destination->transform());
}

bool SubwayGenerator::LinkNodes(eng::Transform& parent) {
    int c = parent.childCount();
    if (c < 2) return Fail("a line needs at least two pieces to link, it has " + std::to_string(c));
    std::vector<SubwayNode*> nodes;
    // Collects every node before changing a link, so a child that is not a track piece leaves the
    // existing links as they were.
    for (int k = 0; k < c; ++k) {
        SubwayNode* n = parent.GetChild(k).gameObject().GetComponent<SubwayNode>();
        if (!n)
            return Fail("'" + parent.GetChild(k).gameObject().name() + "' is not a track piece");
        nodes.push_back(n);
    }
    // Inner pieces only: with four children this handles 1 and 2, with two it does nothing and the
    // ends below point at each other.
    for (int k = 1; k + 1 < c; ++k) {
        nodes[std::size_t(k)]->next = nodes[std::size_t(k + 1)];
        nodes[std::size_t(k)]->prev = nodes[std::size_t(k - 1)];
    }
    nodes.front()->prev = nodes.front()->next = nodes[1];
    nodes.back()->prev = nodes.back()->next = nodes[std::size_t(c - 2)];
    return true;
}

// Searches direct children only. Attach depends on that: it uses the anchor's local position as
// its offset from the piece's root.
eng::Transform* SubwayGenerator::Anchor(SubwayNode& node, std::string_view name) {
    eng::Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i).gameObject().name() == name) return &t.GetChild(i);
    Fail("piece '" + node.gameObject().name() + "' has no " + std::string(name));
    return nullptr;
}

// The turn comes first, because the final move runs along the piece's own, already turned axes.
// Without rotation, X at z = 50 and E at local z = -10 put the root at 50 and then at 60, which
// leaves E at 50.
void SubwayGenerator::Attach(SubwayNode& N, eng::Transform& X, eng::Transform& E) {
    eng::Transform& n = N.transform();
    // Taken before the piece turns, since E turns with it. X at yaw 90 and E at yaw 0 turn the
    // piece by 90.
    eng::Vector3 d = X.eulerAngles() - E.eulerAngles();
    n.SetEulerAngles(n.eulerAngles() + d);
    eng::Vector3 l = E.localPosition();
    n.SetPosition(X.position());
    n.Translate(-l, eng::Space::Self);
}

SubwayNode* SubwayGenerator::Create(int id, const std::vector<eng::Ref<SubwayNode>>& source) {
    if (!destination) return FailNode("no destination for the line");
    // `id` counts from 0 here, but the message adds 1 to agree with the numbers given to Add.
    if (id < 0 || std::size_t(id) >= source.size() || !source[std::size_t(id)])
        return FailNode("no template " + std::to_string(id + 1) + " among " +
                        std::to_string(source.size()));
    eng::GameObject& copy =
        eng::Instantiate(source[std::size_t(id)]->gameObject(), &destination->transform());
    copy.SetActive(true);
    return copy.GetComponent<SubwayNode>();
}

SubwayNode* SubwayGenerator::Add(int id, bool invers,
                                 const std::vector<eng::Ref<SubwayNode>>& source) {
    // The first piece has nothing to attach to: it stands at the origin of `destination` and keeps
    // its own rotation.
    if (!subway || subway->empty()) {
        subway.emplace();
        SubwayNode* first = Create(id - 1, source);
        if (!first) return nullptr;
        subway->emplace_back(first);
        first->gameObject().SetName("Node 1");
        first->transform().SetLocalPosition(eng::Vector3::zero());
        return first;
    }
    SubwayNode* P = subway->back().get();
    if (!P) return FailNode("the last piece of the layout is gone");
    // Looked up before Create, so a last piece without an exit stops the call before a copy is
    // made.
    eng::Transform* X = Anchor(*P, "ExitKey");
    if (!X) return nullptr;
    SubwayNode* N = Create(id - 1, source);
    if (!N) return nullptr;
    eng::Transform* E = Anchor(*N, "EnterKey");
    if (!E) return nullptr;
    // Swaps the anchors and turns each by 180 degrees, so Attach needs no special case. With E at
    // z = -10 and K at z = 10, both at yaw 0, E ends at 10 with yaw 180. Attaching to an exit at
    // yaw 0 then turns the whole piece by half a turn.
    if (invers) {
        eng::Transform* K = Anchor(*N, "ExitKey");
        if (!K) return nullptr;
        N->inversed = true;
        // K's placement is saved first, because K is overwritten before E takes it over.
        eng::Vector3 pK = K->position();
        eng::Vector3 eK = K->eulerAngles();
        K->SetPosition(E->position());
        K->SetEulerAngles(E->eulerAngles() + eng::Vector3(0, 180, 0));
        E->SetPosition(pK);
        E->SetEulerAngles(eK + eng::Vector3(0, 180, 0));
    }
    Attach(*N, *X, *E);
    subway->emplace_back(N);
    N->gameObject().SetName("Node " + std::to_string(subway->size()));
    return N;
}

// Places the end pieces but sets no prev or next; that is left to LinkNodes, which Save calls.
bool SubwayGenerator::Finilize() {
    if (!subway || subway->empty() || !subway->front() || !subway->back())
        return Fail("Finilize needs a layout with at least one piece");
    eng::Transform* firstEnter = Anchor(*subway->front(), "EnterKey");
    eng::Transform* lastExit = Anchor(*subway->back(), "ExitKey");
    if (!firstEnter || !lastExit) return false;
    // Wrapped in a list so that Create can copy it; an unset `finish` then fails there as a
    // missing template.
    std::vector<eng::Ref<SubwayNode>> end{finish};
    SubwayNode* F1 = Create(0, end);
    SubwayNode* F2 = Create(0, end);
    if (!F1 || !F2) return false;
    // Create appends, so the first end piece has to be moved to the front; the second is already
    // last.
    F1->transform().SetSiblingIndex(0);
    eng::Transform* e1 = Anchor(*F1, "ExitKey");
    eng::Transform* e2 = Anchor(*F2, "EnterKey");
    if (!e1 || !e2) return false;
    // The track runs out of the first end piece into the line, so its exit meets the first piece's
    // entry. The other end does the reverse.
    Attach(*F1, *firstEnter, *e1);
    F1->gameObject().SetName("Endline 1");
    finish1 = F1;
    Attach(*F2, *lastExit, *e2);
    F2->gameObject().SetName("Endline 2");
    finish2 = F2;
    return true;
}

// Three names give 1 + 3 + 2 * 3 + 1 = 11 pieces, 13 with the ends. No names give two tunnels
// between the ends.
bool SubwayGenerator::GenerateRandomLine(const std::vector<std::string>& station_names) {
    Clear();
    if (tunnels.size() < 4) return Fail("a generated line needs at least four tunnel templates");
    if (!station_names.empty() && stations.empty()) return Fail("there are no station templates");
    if (!Add(4, false, tunnels)) return false;
    // The first station uses template 1; the later ones are drawn.
    int st = 1;
    for (std::size_t i = 0; i < station_names.size(); ++i) {
        SubwayNode* piece = Add(st, false, stations);
        if (!piece) return false;
        Station* station = piece->GetComponent<Station>();
        if (!station) return Fail("station template " + std::to_string(st) + " has no Station");
        station->name = station_names[i];
        if (i + 1 == station_names.size()) break;
        for (int k = 0; k < 3; ++k) {
            // The template is drawn before the turn. Swapping these draws would give another line
            // from the same random state.
            int t = eng::Random::Range(1, int(tunnels.size()));
            bool turned = eng::Random::value() > 0.5f;
            if (!Add(t, turned, tunnels)) return false;
        }
        st = eng::Random::Range(1, int(stations.size()));
    }
    if (!Add(4, false, tunnels)) return false;
    return Finilize();
}

// Destroys at once because the loop waits for childCount to fall. Without a destination only the
// layout list is dropped.
void SubwayGenerator::Clear() {
    if (destination) {
        eng::Transform& t = destination->transform();
        while (t.childCount() > 0) eng::DestroyImmediate(t.GetChild(0).gameObject());
    }
    subway.reset();
}

bool SubwayGenerator::Save(std::string_view line_name) {
    if (!DATA) return Fail("no catalogue to save into");
    if (!destination) return Fail("no destination for the line");
    if (!DATA->ContainStation(line_name)) {
        DATA->Lines.emplace_back();
        DATA->Lines.back().Name = std::string(line_name);
    }
    // Looked up after the append, which may move the lines in memory. An existing line keeps its
    // place and so its number.
    LineInfo& line = *DATA->Find(line_name);
    line.Nodes.clear();
    line.stations.clear();
    eng::Transform& t = destination->transform();
    for (int k = 0; k < t.childCount(); ++k) {
        eng::GameObject& child = t.GetChild(k).gameObject();
        SubwayNode* node = child.GetComponent<SubwayNode>();
        if (!node) return Fail("'" + child.name() + "' is not a track piece");
        line.Nodes.push_back(archive(*node));
        if (node->type == NodeType::Station) {
            Station* st = child.GetComponent<Station>();
            if (!st) return Fail("station piece '" + child.name() + "' has no Station");
            line.stations.push_back(st->name);
        }
    }
    return LinkNodes();
}

// The counterpart of Load: world placement, and the template found again through the rail data
// that copies share with it.
SubwayNodeGenerationData SubwayGenerator::archive(const SubwayNode& node) const {
    SubwayNodeGenerationData rec;
    rec.type = node.type;
    rec.inversed = node.inversed;
    rec.position = node.transform().position();
    rec.rotation = node.transform().eulerAngles();
    if (node.type == NodeType::Station)
        rec.id = TemplateIndex(stations, node);
    else if (node.type == NodeType::Tunnel)
        rec.id = TemplateIndex(tunnels, node);
    else
        rec.id = 0;
    return rec;
}

// Changes the names alone. With fewer names than station pieces, Load stops at the first piece
// left without one.
bool SubwayGenerator::SetStations(std::string_view line, const std::vector<std::string>& names) {
    LineInfo* info = DATA ? DATA->Find(line) : nullptr;
    if (!info) return Fail("there is no line named '" + std::string(line) + "'");
    info->stations.clear();
    info->stations.insert(info->stations.end(), names.begin(), names.end());
    return true;
}

}  // namespace metro
