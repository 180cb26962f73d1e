#pragma once
#include <string>

namespace metro {

// One ride's task: where it starts and ends, its reward and its challenge.
class Mission {
public:
    std::string station_start;
    std::string station_finish;
    int reward = 0;
    bool just_reach = false;               // reaching the finish is enough
    bool distance_before_station = false;  // start one node before the start station
    bool max_speed_challenge = false;      // the top speed must reach max_speed (km/h)
    float max_speed = 0.0f;
    bool time_limit_challenge = false;  // a countdown of time_limit seconds
    float time_limit = 0.0f;
    bool can_ignore_stations = false;  // skipping a stop that is not the finish is allowed
    bool freeride = false;

    Mission() = default;
    Mission(std::string start, std::string end, int reward_)
        : station_start(std::move(start)), station_finish(std::move(end)), reward(reward_) {}
};

}  // namespace metro
