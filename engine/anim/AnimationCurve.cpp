/*
 * Stores keys sorted by time with no two at the same time, and interpolates between neighbours.
 * The constructors and factories go through SetKeys, which establishes that order; AddKey, MoveKey
 * and RemoveKey then preserve it. Evaluate depends on it for its binary search and for dividing by
 * the gap between two keys.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The sort must be stable so that the first key given stays ahead of others at its time, since
    // unique keeps the front one. Keys (1, 5), (0, 2), (1, 9) become (0, 2), (1, 5).
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    auto last = std::unique(keys.begin(), keys.end(),
                            [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; });
    keys.erase(last, keys.end());
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve becomes a single key holding v0.
    if (t0 == t1) return AnimationCurve{Keyframe{t0, v0}};
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve{Keyframe{t0, v}, Keyframe{t1, v}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe{t0, v0}};
    // The tangents stay at Keyframe's defaults, which the flat ends depend on.
    return AnimationCurve{Keyframe{t0, v0}, Keyframe{t1, v1}};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN too
    if (time >= keys_.back().time) return keys_.back().value;
    // The first key after `time`; there is one before it.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    // The two range checks above guarantee a key on both sides, and distinct times make dt
    // positive. At exactly a key's time that key is the left one.
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    const float m0 = k0.outTangent, m1 = k1.inTangent;
    // A non-finite tangent makes the interval a step: it holds the left value until the next key's
    // time.
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // For Linear(0, 0, 2, 10) at time 1, dt is 2, s is 0.5 and both slopes are 5: 0 + 0.125·2·5 +
    // 0.5·10 − 0.125·2·5 = 5.
    return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    // Taken before the insert, which may invalidate the iterator.
    const auto index = at - keys_.begin();
    keys_.insert(at, key);
    return int(index);
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || std::size_t(index) >= keys_.size()) return -1;
    // Clashes are checked before erasing, so a refused move loses no key. With keys at 0, 1 and 2,
    // moving key 0 to time 1.5 returns 1.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (int(i) != index && keys_[i].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || std::size_t(index) >= keys_.size()) return;
    keys_.erase(keys_.begin() + index);
}

}  // namespace eng
