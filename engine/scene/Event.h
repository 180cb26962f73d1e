#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace eng {

// A multicast callback. Subscribers are called in the order they were added; invoking
// with none does nothing. Subscribing or unsubscribing during an invoke is safe: new
// subscribers are called from the next invoke on, removed ones are not called again.
// Copying an Event (as Instantiate does) gives one without subscribers.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // A member function of a scene object: skipped once that object is destroyed.
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        Subscribe(KeyOf(target, method), LiveId(target), [target, method](Args... a) {
            (target->*method)(a...);
        });
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        Unsubscribe(KeyOf(target, method));
    }
    // A plain function.
    void Add(void (*fn)(Args...)) { Subscribe(KeyOf(nullptr, fn), {}, fn); }
    void Remove(void (*fn)(Args...)) { Unsubscribe(KeyOf(nullptr, fn)); }
    // Any callable; remove it with the returned token.
    std::uint64_t AddListener(std::function<void(Args...)> fn) {
        std::uint64_t token = ++nextToken_;
        Key k{};
        k.token = token;
        Subscribe(k, {}, std::move(fn));
        return token;
    }
    void RemoveListener(std::uint64_t token) {
        Key k{};
        k.token = token;
        Unsubscribe(k);
    }
    void Clear() {
        for (auto& s : subs_) s.removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = subs_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (subs_[i].removed) continue;
            if (subs_[i].owner.valid() && !ObjectRegistry::Find(subs_[i].owner)) {
                subs_[i].removed = true;
                continue;
            }
            // Subscribers added meanwhile wait in pending_, so this storage stays put.
            subs_[i].fn(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }
    std::size_t subscriberCount() const {
        std::size_t n = 0;
        for (const auto& s : subs_) n += !s.removed;
        for (const auto& s : pending_) n += !s.removed;
        return n;
    }

private:
    struct Key {
        const void* target = nullptr;
        unsigned char method[2 * sizeof(void*)] = {};
        std::uint64_t token = 0;
        bool operator==(const Key& o) const {
            return target == o.target && token == o.token &&
                   std::memcmp(method, o.method, sizeof(method)) == 0;
        }
    };
    struct Sub {
        Key key;
        ObjectId owner;
        std::function<void(Args...)> fn;
        bool removed = false;
    };
    template <class T, class M>
    static Key KeyOf(T* target, M method) {
        static_assert(sizeof(M) <= sizeof(Key::method));
        Key k{};
        k.target = target;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }
    template <class T>
    static ObjectId LiveId(T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return target->id();
        } else {
            return {};
        }
    }
    void Subscribe(Key key, ObjectId owner, std::function<void(Args...)> fn) {
        (depth_ > 0 ? pending_ : subs_).push_back({key, owner, std::move(fn), false});
    }
    void Unsubscribe(const Key& key) {
        for (auto* list : {&subs_, &pending_}) {
            for (auto& s : *list) {
                if (!s.removed && s.key == key) {
                    s.removed = true;
                    Compact();
                    return;
                }
            }
        }
    }
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(subs_, [](const Sub& s) { return s.removed; });
        for (auto& s : pending_)
            if (!s.removed) subs_.push_back(std::move(s));
        pending_.clear();
    }

    std::vector<Sub> subs_;
    std::vector<Sub> pending_;
    int depth_ = 0;
    inline static std::uint64_t nextToken_ = 0;
};

}  // namespace eng
