#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/anim/Keyframe.h"

namespace eng {

// A float function of time made of keys. Between two neighbouring keys the curve is the
// cubic Hermite spline through their values with the left key's outTangent and the right
// key's inTangent (slopes per unit of time, so they are scaled by the interval). Before
// the first key and after the last it holds their values; one key gives a constant; no key
// gives 0. Keys are kept sorted by time, at most one per time. Evaluating allocates nothing.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Sorts the keys; of keys with equal times the first given is kept.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // The value v from t0 to t1 (and beyond, as every curve holds its ends).
    static AnimationCurve Constant(float t0, float t1, float v);
    // From (t0, v0) to (t1, v1), flat at both ends (a smooth step).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    // Inserts the key in time order and returns its index, or -1 when a key at that time
    // exists already (the curve is unchanged).
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    // Replaces key `index` by `key`, re-sorting; returns the key's new index, or -1 (and no
    // change) for an index out of range or a time another key has.
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);
    void SetKeys(std::vector<Keyframe> keys);

    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t length() const { return keys_.size(); }
    const Keyframe& operator[](std::size_t i) const { return keys_[i]; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace eng
