#pragma once
#include <functional>
#include <span>
#include <string_view>

#include "engine/platform/Telemetry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "rules/RideReport.h"

namespace metro {

class MainController;

// Keeps the ride's report while it runs: it listens to the ride's events (stops, boardings,
// coins, penalties, signals, speed limits, the end) as they are told, passing each on to
// whoever listened before it, and notes the speed and the distance driven every frame. When
// a mission is won it keeps the mission's records. Lives in the ride scene.
class RideLog : public eng::Behaviour, public eng::TelemetrySink {
public:
    static inline eng::Ref<RideLog> Instance;

    const RideReport& report() const { return report_; }
    // The ride ended: won, lost or a whole line driven.
    eng::Event<> onEnded;

    RideLog() = default;
    ~RideLog() override;
    RideLog(const RideLog&) = delete;
    RideLog& operator=(const RideLog&) = delete;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Write(std::string_view type, std::span<const eng::TelemetryField> fields) override;

private:
    void Begin();
    void End(RideReport::Result result);
    float Now() const;

    static inline RideLog* listening_ = nullptr;  // the log installed as the listener

    RideReport report_;
    eng::TelemetrySink* downstream_ = nullptr;
    double started_at_ = 0;
    bool began_ = false;
    bool short_of_zone_ = false;  // stood short of the stop zone at this station
    float stopped_at_time_ = 0;
};

}  // namespace metro
