#pragma once

namespace metro {

// The few moments a ride is felt in the hand where the platform vibrates and the player
// left vibration on: a penalty, and coins earned (one short tick, however many come at once).
class Buzz {
public:
    static constexpr int kPenaltyMs = 120;
    static constexpr int kCoinsMs = 30;
    // Coins coming in a row (passengers boarding one after another) tick at most this often.
    static constexpr float kCoinsEvery = 0.4f;

    static void Penalty();
    static void Coins();
};

}  // namespace metro
