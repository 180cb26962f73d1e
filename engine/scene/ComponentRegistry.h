#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

// When a component was made, for keeping registries in creation order. A copy (as
// Instantiate makes) is a new component and takes a new stamp, so a class holding one can
// keep its defaulted copy constructor.
class CreationStamp {
public:
    CreationStamp() : value_(++counter_) {}
    CreationStamp(const CreationStamp&) : value_(++counter_) {}
    CreationStamp& operator=(const CreationStamp&) { return *this; }
    std::uint64_t value() const { return value_; }

private:
    static inline std::uint64_t counter_ = 0;
    std::uint64_t value_;
};

// The components of one kind that are active and enabled right now, in creation order, so
// that engine services (ray casts, rendering) reach them without walking the scene. A
// component joins in OnEnable and leaves in OnDisable (and, in case, in its destructor);
// re-enabled, it goes back to its place.
//
// Adding and removing move pointers within reserved storage: no heap allocation once the
// registry has held its largest number of components.
template <class T>
class ComponentRegistry {
public:
    void Add(T* component, const CreationStamp& stamp) {
        if (items_.capacity() == 0) {
            items_.reserve(kInitialCapacity);
            stamps_.reserve(kInitialCapacity);
        }
        auto at = std::lower_bound(stamps_.begin(), stamps_.end(), stamp.value());
        const auto index = at - stamps_.begin();
        if (at != stamps_.end() && *at == stamp.value()) return;  // already there
        stamps_.insert(at, stamp.value());
        items_.insert(items_.begin() + index, component);
    }
    void Remove(T* component) {
        auto it = std::find(items_.begin(), items_.end(), component);
        if (it == items_.end()) return;
        stamps_.erase(stamps_.begin() + (it - items_.begin()));
        items_.erase(it);
    }
    std::span<T* const> items() const { return {items_.data(), items_.size()}; }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    static constexpr std::size_t kInitialCapacity = 256;
    std::vector<T*> items_;
    std::vector<std::uint64_t> stamps_;
};

}  // namespace eng
