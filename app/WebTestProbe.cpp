/*
 * Answers a test's text question with JSON or a bare number, read from the live game at the moment
 * of asking. QueryWebTestProbe picks the answer by the question's first word; Cab, Object and
 * Announcements then look their objects up by name on each call, so nothing is remembered between
 * questions. Each gives "null" when what it needs is not there. The JSON is pieced together by
 * hand: the helpers return fragments, and the caller places the braces and commas.
 */
#include "app/WebTestProbe.h"

#include <emscripten/heap.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/audio/Announcer.h"
#include "content/scenes/CabControls.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Telemetry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "ride/MainController.h"
#include "stations/Station.h"
#include "track/SubwayNode.h"
#include "train/MainTrain.h"

namespace metro {

namespace {

// How many nodes Cab looks at, the train's current one included, so a line without a matching sign
// ends the search early.
constexpr int kNodesAhead = 12;
constexpr float kBehind = 3.0f;  // metres past a sign that still count as stopping at it

// The format must take exactly two doubles, which is why counts and yes/no flags are passed as
// numbers and printed with %.0f. Text beyond 95 characters is cut off.
void Append(std::string& out, const char* format, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    out += buf;
}

// A bare member without braces or a trailing comma, so callers put it last in their object.
std::string Screen() {
    std::string s;
    Append(s, "\"screen\":[%.0f,%.0f]", eng::Screen::width(), eng::Screen::height());
    return s;
}

// The bounds of an object's rectangle on the screen.
bool Bounds(eng::GameObject& g, eng::Rect& out) {
    if (!g.GetComponent<eng::RectTransform>()) return false;
    const eng::RectTransform& r = eng::RectTransform::Of(g);
    const eng::Rect local = r.rect();
    const eng::Affine2 m = r.localToScreen();
    // Two opposite corners are mapped, then sorted, so an axis that the transform flips still
    // gives a positive size: corners at x 300 and 100 become x 100, width 200.
    const eng::Vector2 a = m.Apply({local.x, local.y});
    const eng::Vector2 b = m.Apply({local.x + local.width, local.y + local.height});
    out = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
}

std::string Point(eng::Vector2 p) {
    std::string s;
    Append(s, "{\"x\":%.1f,\"y\":%.1f}", p.x, p.y);
    return s;
}

eng::Vector2 Centre(eng::Component* widget) {
    eng::Rect r{};
    // A missing widget, or one without a rectangle, yields a default point and not an error, so
    // callers that must tell the difference check for null first.
    if (!widget || !Bounds(widget->gameObject(), r)) return {};
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

std::string Lever(eng::Slider* lever) {
    if (!lever) return "null";
    eng::Vector2 at = Centre(lever);
    // The handle's own position replaces the centre of the slider when there is one, so a test
    // presses where the handle is now.
    if (eng::RectTransform* handle = lever->handleRect())
        at = handle->localToScreen().Apply(eng::Vector2::zero());
    std::string s = Point(at);
    // The object is reopened to take one more member: {"x":10.0,"y":20.0} becomes
    // {"x":10.0,"y":20.0,"value":0.5000}. This relies on Point ending with the brace.
    s.pop_back();  // the closing brace
    char value[48];
    std::snprintf(value, sizeof value, ",\"value\":%.4f}", double(lever->normalizedValue()));
    return s + value;
}

std::string Object(std::string_view name) {
    eng::GameObject* g = eng::GameObject::Find(name);
    eng::Rect r{};
    if (!g || !Bounds(*g, r)) return "null";
    std::string s = "{";
    // The centre, not the corner: x 100 with width 200 is reported as 200, so a touch at the point
    // lands in the middle.
    Append(s, "\"x\":%.1f,\"y\":%.1f,", r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Append(s, "\"w\":%.1f,\"h\":%.1f,", r.width, r.height);
    return s + Screen() + "}";
}

// Whether `name` is one of the '|'-separated names of `list`.
bool Listed(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        // Compares whole names. For "A|B" and B, "A" fails, the prefix up to the bar is removed,
        // and "B" matches; with no bar left, substr takes the whole rest. An empty list matches
        // nothing.
        if (list.substr(0, bar) == name) return true;
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return false;
}

std::string Cab(std::string_view passed) {
    MainController* mc = MainController::Instance.get();
    eng::GameObject* cabObject = eng::GameObject::Find(content::CabControls::kObjectName);
    content::CabControls* cab =
        cabObject ? cabObject->GetComponent<content::CabControls>() : nullptr;
    // The controller, its player and the cab controls are all used below without further checks.
    if (!mc || !cab || !mc->player) return "null";
    std::string s = "{";
    Append(s, "\"kmh\":%.2f,\"stopped\":%.0f,", mc->kmh(), mc->stop_on_station ? 1 : 0);
    // The next stop sign ahead that the train has not stopped at yet, as the crow flies.
    const Station* next = nullptr;
    const eng::GameObject* sign = nullptr;
    const eng::Transform& head = mc->player->transform();
    const SubwayNode* n = mc->node.get();
    // Walks from the train's node in its direction of travel and stops at the first sign that
    // qualifies. The revers flag chooses both the side's stop sign and the way to the next node,
    // so the two must agree.
    for (int i = 0; n && i < kNodesAhead && !sign; ++i) {
        const Station* st = n->GetComponent<Station>();
        const eng::GameObject* candidate = st ? st->GetStopSign(!mc->revers).get() : nullptr;
        // A station is done while the train stands stopped at it, or once the caller has named it
        // in the list.
        const bool done = st && ((st == mc->station_now.get() && mc->stop_on_station) ||
                                 Listed(passed, st->name));
        // In the train's own space z points forward: a sign at z -2 is still the one to stop at,
        // one at -3.5 has been passed.
        if (candidate && !done &&
            head.InverseTransformPoint(candidate->transform().position()).z > -kBehind) {
            next = st;
            sign = candidate;
        }
        n = mc->revers ? n->prev.get() : n->next.get();
    }
    s += "\"station\":";
    eng::JsonLinesSink::AppendEscaped(s, next ? std::string_view(next->name) : std::string_view());
    s += ",";
    if (sign) {
        const eng::Vector3 at = sign->transform().position();
        const float along = head.InverseTransformPoint(at).z;
        // The distance carries no direction, so "ahead" tells the side: a sign 2 m straight behind
        // gives 2.000 and 0.
        Append(s, "\"sign\":%.3f,\"ahead\":%.0f,", eng::Vector3::Distance(head.position(), at),
               along >= 0.0f ? 1 : 0);
    } else {
        // The same keys as above, so a reader finds them whether or not there is a sign.
        s += "\"sign\":null,\"ahead\":0,";
    }
    s += "\"speed\":" + Lever(cab->speed_lever.get()) + ",";
    s += "\"brake\":" + Lever(cab->brake_lever.get()) + ",";
    s += "\"doors\":" + Point(Centre(cab->doors.get())) + ",";
    eng::GameObject* tutorial = eng::GameObject::Find("Tutorial");
    s += tutorial ? "\"tutorial\":" + Point(Centre(&tutorial->transform())) + ","
                  : "\"tutorial\":null,";
    eng::GameObject* popup = eng::GameObject::Find("AchievUnlocked");
    // Looked up under the popup itself, so a button of the same name elsewhere is not taken for
    // it.
    eng::Transform* close = popup ? popup->transform().Find("CloseButton") : nullptr;
    s += close ? "\"popup\":" + Point(Centre(close)) + "," : "\"popup\":null,";
    // Every member before this one ends with a comma, so the screen size has to close the object.
    return s + Screen() + "}";
}

// The ride's station announcements: how many of the line's files are ready or missing,
// whether downloads still run, how many were played and the last one.
std::string Announcements() {
    eng::GameObject* sounds = eng::GameObject::Find("Sounds");
    const content::Announcer* a = sounds ? sounds->GetComponent<content::Announcer>() : nullptr;
    if (!a) return "null";
    std::string s = "{";
    Append(s, "\"wanted\":%.0f,\"loaded\":%.0f,", a->wanted(), a->loaded());
    Append(s, "\"missing\":%.0f,\"loading\":%.0f,", a->missing(), a->loading() ? 1 : 0);
    // Without a voice the answer is simply not playing; the counts are still reported.
    const bool playing = a->voice && a->voice->isPlaying();
    Append(s, "\"said\":%.0f,\"playing\":%.0f,\"last\":", a->said(), playing ? 1 : 0);
    eng::JsonLinesSink::AppendEscaped(s, a->last_said());
    return s + "}";
}

}  // namespace

std::string QueryWebTestProbe(std::string_view what) {
    if (what.starts_with("pref ")) {
        // Everything after the space is the key, further spaces included.
        const std::string_view key = what.substr(5);
        // Asked first so that a preference never set reads as null and not as a number.
        if (!eng::PlayerPrefs::HasKey(key)) return "null";
        return std::to_string(eng::PlayerPrefs::GetInt(key));
    }
    if (what == "announcements") return Announcements();
    // The empty list leaves no station out.
    if (what == "cab") return Cab({});
    if (what.starts_with("cab ")) return Cab(what.substr(4));
    if (what.starts_with("object ")) return Object(what.substr(7));
    if (what == "heap") {
        // The allocator's own count: what the game holds now, and what it has taken from the
        // WebAssembly memory (which only grows) so far.
        const struct mallinfo m = mallinfo();
        return "{\"size\":" + std::to_string(emscripten_get_heap_size()) +
               ",\"taken\":" + std::to_string(m.arena) + ",\"used\":" + std::to_string(m.uordblks) +
               "}";
    }
    // An unknown question gets the same answer as a thing that is not there.
    return "null";
}

}  // namespace metro
