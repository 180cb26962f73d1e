#include "app/WebTestProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/scenes/CabControls.h"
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

void Append(std::string& out, const char* format, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    out += buf;
}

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
    if (!widget || !Bounds(widget->gameObject(), r)) return {};
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

std::string Lever(eng::Slider* lever) {
    if (!lever) return "null";
    eng::Vector2 at = Centre(lever);
    if (eng::RectTransform* handle = lever->handleRect())
        at = handle->localToScreen().Apply(eng::Vector2::zero());
    std::string s = Point(at);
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
    Append(s, "\"x\":%.1f,\"y\":%.1f,", r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Append(s, "\"w\":%.1f,\"h\":%.1f,", r.width, r.height);
    return s + Screen() + "}";
}

std::string Cab() {
    MainController* mc = MainController::Instance.get();
    eng::GameObject* cabObject = eng::GameObject::Find(content::CabControls::kObjectName);
    content::CabControls* cab =
        cabObject ? cabObject->GetComponent<content::CabControls>() : nullptr;
    if (!mc || !cab || !mc->player) return "null";
    std::string s = "{";
    Append(s, "\"kmh\":%.2f,\"stopped\":%.0f,", mc->kmh(), mc->stop_on_station ? 1 : 0);
    Station* st = mc->station_now.get();
    const eng::GameObject* sign = st ? st->GetStopSign(!mc->revers).get() : nullptr;
    s += "\"station\":";
    eng::JsonLinesSink::AppendEscaped(s, st ? std::string_view(st->name) : std::string_view());
    s += ",";
    if (sign && mc->node && mc->node->type == NodeType::Station) {
        const eng::Transform& head = mc->player->transform();
        const eng::Vector3 at = sign->transform().position();
        Append(s, "\"sign\":%.3f,\"ahead\":%.0f,", eng::Vector3::Distance(head.position(), at),
               head.InverseTransformPoint(at).z >= 0.0f ? 1 : 0);
    } else {
        s += "\"sign\":null,\"ahead\":0,";
    }
    s += "\"speed\":" + Lever(cab->speed_lever.get()) + ",";
    s += "\"brake\":" + Lever(cab->brake_lever.get()) + ",";
    s += "\"doors\":" + Point(Centre(cab->doors.get())) + ",";
    eng::GameObject* tutorial = eng::GameObject::Find("Tutorial");
    s += tutorial ? "\"tutorial\":" + Point(Centre(&tutorial->transform())) + ","
                  : "\"tutorial\":null,";
    eng::GameObject* popup = eng::GameObject::Find("AchievUnlocked");
    eng::Transform* close = popup ? popup->transform().Find("CloseButton") : nullptr;
    s += close ? "\"popup\":" + Point(Centre(close)) + "," : "\"popup\":null,";
    return s + Screen() + "}";
}

}  // namespace

std::string QueryWebTestProbe(std::string_view what) {
    if (what == "cab") return Cab();
    if (what.starts_with("object ")) return Object(what.substr(7));
    return "null";
}

}  // namespace metro
