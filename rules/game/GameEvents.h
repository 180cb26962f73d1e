#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include "rules/LossReason.h"

#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Sprite.h"
#include "ride/RideRules.h"
#include "rules/Achivment.h"
#include "rules/MoneyIndicator.h"
#include "rules/Penalty.h"
#include "rules/Semaphore.h"
#include "rules/Timer.h"
#include "rules/game/AchievUnlocked.h"
#include "rules/game/SpeedLimit.h"

namespace metro {

class MainController;

// The referee of a ride. At ride start it picks the mission (a table entry, or a free ride
// from the line's first to its last station), the start node and the direction, and starts
// a timed mission's countdown. The ride controller reports the train's progress to it; from
// the mission's flags it decides wins and losses, which it hands back to the controller's Win
// and Lose. In free ride it places the signal and the speed-limit signs, charges penalties,
// pays fares, keeps the coin counter and ends the ride when the coins run out. In every ride
// it advances the achievements and announces their new levels.
//
// A ride ends once: after the rules have ended it (a mission won or lost, a free ride lost,
// or a free ride won on the newest open line) they report nothing more.
class GameEvents : public RideRules {
public:
    // Scene references.
    eng::Ref<Semaphore> semaphore;
    eng::Ref<SpeedLimit> speed_limit;
    eng::Ref<MoneyIndicator> money;
    eng::Ref<Penalty> penalty;
    eng::Ref<Timer> timer;
    eng::Ref<AchievUnlocked> achiev_screen;
    eng::Ref<eng::Text> lose_reason;  // on the loss screen, under the ride's loss text
    std::shared_ptr<const eng::Sprite> speed_lover_spr;
    std::shared_ptr<const eng::Sprite> careful_driver_spr;
    std::shared_ptr<const eng::Sprite> money_maker_spr;
    std::shared_ptr<const eng::Sprite> on_target_spr;
    std::shared_ptr<const eng::Sprite> station_collector_spr;

    // Ride state.
    bool not_stoped_at_station_yet = true;
    float max_speed_reached = 0.0f;  // km/h, forward only
    float time_to_next_semaphore = 0.0f;
    float time_to_next_speed_limit = 0.0f;
    bool sign_skiped_this_station = false;
    std::function<void()> win_method;
    std::function<void()> lose_method;

    // Calls from the ride controller.
    void Init(eng::Transform& subway_, const LineInfo& line_info) override;
    void OnUpdate() override;
    void FreeRideEventsOnNewNode(SubwayNode& node) override;
    void OnNextNode(SubwayNode& node) { FreeRideEventsOnNewNode(node); }
    void OnEnterStation(Station& st);
    void MissStopOnStation() { miss_stop_on_station = true; }
    void OnSignSkipped(Station& st) override;
    void OnStopStation(Station& st) override;
    void OnLeaveStation(Station& st) override;
    void AddGold(int val) override;
    void HideAchievementPopup() override;

    // The rules have ended the ride.
    bool RideOver() const { return ride_over_; }
    LossReason loss_reason() const { return loss_reason_; }
    eng::Transform* Subway() const { return subway.get(); }

    // The popup texts of an achievement that has just reached a new level.
    // The description is written into the struct itself, so announcing a level allocates
    // nothing.
    struct Unlock {
        static constexpr std::size_t kMaxDescription = 128;
        std::string_view name;  // as the popup shows it, "CAREFUL DRIVER" …
        std::string_view description() const { return {text_, length_}; }
        void SetDescription(std::string_view text);
        void SetDescription(std::string_view before, long long n, std::string_view after);

    private:
        void Put(std::string_view s);
        char text_[kMaxDescription] = {};
        std::size_t length_ = 0;
    };
    static Unlock Describe(const Achivment& a);

private:
    void InitFreeRide();
    void FreeRideEvents();
    void Lose();
    void OnSemaphoreOverlap(bool is_red);
    void OnSpeedLimitBrake();
    void StationPenalty();
    void ChargePenalty(std::string_view kind, int value);
    // Advances the achievement and shows the popup when it reached a new level.
    void Advance(std::string_view key, int val);
    void Announce(const Achivment& a);
    void ReportWin();
    void ReportLose(LossReason reason, std::string_view station = {});
    bool IsFinish(const Station& st) const;

    eng::Ref<eng::Transform> subway;
    eng::Ref<MainController> MC;
    bool ride_over_ = false;
    bool out_of_coins_ = false;  // the loss for running out of coins is on its way
    LossReason loss_reason_ = LossReason::None;
};

}  // namespace metro
