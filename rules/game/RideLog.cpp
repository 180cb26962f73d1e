/*
 * Builds the report of a ride by listening to the telemetry stream. Awake installs the log as the
 * sink and keeps the former one in downstream_, to which Write passes each event before reading
 * it. The "ride_start" event calls Begin; later events and the per-frame Update add marks, stops,
 * coins and speed samples until "win", "lose" or "new_line" calls End. Outside that span events
 * and frames leave the report as it is.
 */
#include "rules/game/RideLog.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/Time.h"
#include "ride/MainController.h"
#include "rules/StaticData.h"
#include "stations/Station.h"

namespace metro {

namespace {

const eng::TelemetryField* Field(std::span<const eng::TelemetryField> fields,
                                 std::string_view key) {
    for (const auto& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

// Integers, doubles and bools all come back as a number, with true as 1, so the signal's "red" can
// be tested against 0. A missing field or a text gives 0.
double Number(std::span<const eng::TelemetryField> fields, std::string_view key) {
    const auto* f = Field(fields, key);
    if (!f) return 0;
    if (const auto* i = std::get_if<std::int64_t>(&f->value)) return double(*i);
    if (const auto* d = std::get_if<double>(&f->value)) return *d;
    if (const auto* b = std::get_if<bool>(&f->value)) return *b ? 1 : 0;
    return 0;
}

std::string_view Text(std::span<const eng::TelemetryField> fields, std::string_view key) {
    const auto* f = Field(fields, key);
    if (!f) return {};
    const auto* s = std::get_if<std::string_view>(&f->value);
    return s ? *s : std::string_view{};
}

// Metres from the train's head to the station's stop sign: positive while the sign is ahead,
// negative once the train has passed it.
float SignOffset(const MainController& mc, const Station& st) {
    const eng::GameObject* sign = st.GetStopSign(!mc.revers).get();
    if (!sign || !mc.player) return 0;
    const eng::Transform& head = mc.player->transform();
    const eng::Vector3 s = sign->transform().position();
    const float d = eng::Vector3::Distance(head.position(), s);
    return head.InverseTransformPoint(s).z < 0.0f ? -d : d;
}

}  // namespace

void RideLog::Awake() {
    Instance = this;
    // One log listens at a time: a new ride's log takes over from the last one's listener.
    eng::TelemetrySink* current = eng::Telemetry::sink();
    // When the present sink is the previous log, its own downstream is taken instead, so logs do
    // not chain up from ride to ride and events are not forwarded to an old one.
    downstream_ = current && current == listening_ ? listening_->downstream_ : current;
    listening_ = this;
    eng::Telemetry::SetSink(this);
}

// Also when the runtime goes without destroying its objects one by one: the listener
// before this log gets the events again, and nothing keeps pointing at this one.
RideLog::~RideLog() {
    if (eng::Telemetry::sink() == this) eng::Telemetry::SetSink(downstream_);
    if (listening_ == this) listening_ = nullptr;
}

void RideLog::OnDestroy() {
    // A newer log may already have registered itself, and its entry must survive.
    if (Instance.get() == this) Instance = nullptr;
}

float RideLog::Now() const {
    return float(eng::Time::timeAsDouble() - started_at_);
}

void RideLog::Begin() {
    report_ = RideReport{};
    report_.level = StaticData::CurrentLevel;
    report_.line = StaticData::CurrentLine;
    report_.coins_start = report_.coins_end = StaticData::gold;
    if (report_.level > 0) {
        const Mission& m = StaticData::GetMission(report_.level);
        // Cut to whole seconds just as the countdown is when GameEvents starts it: 90.5 becomes
        // 90.
        if (m.time_limit_challenge) report_.time_limit = float(int(m.time_limit));
    }
    started_at_ = eng::Time::timeAsDouble();
    began_ = true;
    short_of_zone_ = false;
}

void RideLog::Update() {
    if (!began_ || report_.result != RideReport::Result::Running) return;
    const MainController* mc = MainController::Instance.get();
    if (!mc) return;
    const float kmh = mc->kmh();
    // Distance grows in reverse too, so positions in the report never run backwards; the sampled
    // speed is held at 0 instead.
    report_.distance += std::fabs(mc->move_speed) * eng::Time::deltaTime();
    report_.top_kmh = std::max(report_.top_kmh, kmh);
    report_.AddSample(report_.distance, std::max(kmh, 0.0f));
    report_.seconds = Now();
}

void RideLog::End(RideReport::Result result) {
    // The first outcome closes the report, so later endings cannot replace the result or record a
    // win twice.
    if (!began_ || report_.result != RideReport::Result::Running) return;
    report_.result = result;
    report_.seconds = Now();
    report_.coins_end = StaticData::gold;
    const float t = report_.seconds;
    if (RideReport::Stop* open = report_.OpenStop()) {
        open->dwell = t - stopped_at_time_;
        open->open = false;
    }
    // Only table missions keep records; a free ride has level 0 or below. The time and the open
    // stop are settled first because RecordWin reads them.
    if (result == RideReport::Result::Win && report_.level > 0) {
        const auto got =
            StaticData::RecordWin(report_.level, report_.seconds, report_.StopAccuracy());
        report_.new_time_record = got.time;
        report_.new_stop_record = got.stop;
    }
    // Called last, so that listeners find the finished report with its record flags.
    onEnded.Invoke();
}

void RideLog::Write(std::string_view type, std::span<const eng::TelemetryField> fields) {
    if (downstream_) downstream_->Write(type, fields);
    if (type == "ride_start") {
        Begin();
        return;
    }
    // This test comes after "ride_start", which has to get through before any ride has begun and
    // after one has ended.
    if (!began_ || report_.result != RideReport::Result::Running) return;
    const float at = report_.distance;
    const float t = Now();
    using Kind = RideReport::MarkKind;
    if (type == "arrive") {
        report_.AddMark(Kind::Station, at, 0, Text(fields, "station"));
        short_of_zone_ = false;
    } else if (type == "miss_stop") {
        short_of_zone_ = true;
    } else if (type == "stop") {
        if (RideReport::Stop* open = report_.OpenStop()) {  // a second stop in the zone
            // A stop at 40 s followed by another at 55 s closes the first with a dwell of 15.
            open->dwell = t - stopped_at_time_;
            open->open = false;
        }
        // A ride that starts in a station stops there without arriving: mark it too.
        const std::string_view name = Text(fields, "station");
        bool marked = false;
        // Searches back from the newest mark through all station marks, so a station already
        // marked by its arrival is not marked twice.
        for (std::size_t i = report_.mark_count; i-- > 0 && !marked;)
            if (report_.marks[i].kind == Kind::Station)
                marked = RideReport::View(report_.marks[i].label) == name;
        if (!marked) report_.AddMark(Kind::Station, at, 0, name);
        if (RideReport::Stop* s = report_.AddStop()) {
            RideReport::SetName(s->station, name);
            s->at = at;
            s->offset = float(Number(fields, "distance"));
            const MainController* mc = MainController::Instance.get();
            // The event's own distance is only the fallback; with a current station the signed
            // offset is measured, so an overshoot of 3 m reads -3.
            if (mc && mc->station_now) s->offset = SignOffset(*mc, *mc->station_now);
            // A "miss_stop" since the last arrival or departure makes this stop count as off
            // target.
            s->on_target = !short_of_zone_;
        }
        stopped_at_time_ = t;
    } else if (type == "board") {
        if (RideReport::Stop* s = report_.OpenStop()) ++s->boardings;
    } else if (type == "coins") {
        const int delta = int(Number(fields, "delta"));
        // Only gains count as earned and as fares of the open stop; a penalty's negative delta
        // shows up in the final balance alone.
        if (delta > 0) {
            report_.coins_earned += delta;
            if (RideReport::Stop* s = report_.OpenStop()) s->fares += delta;
        }
        report_.coins_end = int(Number(fields, "gold"));
    } else if (type == "depart") {
        if (RideReport::Stop* s = report_.OpenStop()) {
            s->dwell = t - stopped_at_time_;
            s->open = false;
        }
        short_of_zone_ = false;
    } else if (type == "penalty") {
        if (RideReport::Penalty* p = report_.AddPenalty()) {
            RideReport::SetName(p->kind, Text(fields, "kind"));
            p->value = int(Number(fields, "value"));
            p->at = at;
            p->seconds = t;
        }
    } else if (type == "signal") {
        // Placing a signal also emits this event, but only passing one leaves a mark.
        if (Text(fields, "action") == "passed")
            report_.AddMark(Number(fields, "red") != 0 ? Kind::SignalRed : Kind::SignalClear, at);
    } else if (type == "speed_limit") {
        const std::string_view action = Text(fields, "action");
        const float limit = float(Number(fields, "limit"));
        if (action == "shown")
            report_.AddMark(Kind::Limit, at, limit);
        else if (action == "removed" || action == "enforced")
            report_.AddMark(Kind::LimitEnd, at, limit);
    } else if (type == "win") {
        End(RideReport::Result::Win);
    } else if (type == "lose") {
        End(RideReport::Result::Lose);
    } else if (type == "new_line") {
        End(RideReport::Result::NewLine);
    }
}

}  // namespace metro
