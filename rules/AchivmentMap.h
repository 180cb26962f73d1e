#pragma once
#include <string_view>
#include <vector>

#include "rules/Achivment.h"

namespace metro {

// The achievements keyed by their Name, kept in the order they were added (the order of
// the achievement table), which is the order screens list them and saves write them.
class AchivmentMap {
public:
    void Add(Achivment a) { items_.push_back(std::move(a)); }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    // The achievement with that name, or null.
    Achivment* Find(std::string_view name) {
        for (auto& a : items_)
            if (a.Name == name) return &a;
        return nullptr;
    }
    const Achivment* Find(std::string_view name) const {
        return const_cast<AchivmentMap*>(this)->Find(name);
    }
    bool contains(std::string_view name) const { return Find(name) != nullptr; }
    // The achievement with that name; it must exist (the names are the table's).
    Achivment& operator[](std::string_view name) { return *Find(name); }
    const Achivment& operator[](std::string_view name) const { return *Find(name); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<Achivment> items_;
};

}  // namespace metro
