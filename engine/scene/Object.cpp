/*
 * Hands out ids for scene objects and turns them back into pointers through a table of slots. An
 * object reserves or takes over a slot when constructed and releases it when destroyed. Releasing
 * raises the slot's generation, so older ids stop resolving.
 */
#include "engine/scene/Object.h"

#include <algorithm>

namespace eng {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
    static std::vector<Slot> s = [] {
        std::vector<Slot> v;
        v.reserve(4096);
        v.push_back({});  // slot 0 is never handed out
        v[0].used = true;
        return v;
    }();
    return s;
}

std::vector<std::uint32_t>& ObjectRegistry::freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}

ObjectId ObjectRegistry::Reserve() {
    auto& s = slots();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = std::uint32_t(s.size());
        s.push_back({});
        // The push may move the table, and Find reads it through these cached values.
        table_ = s.data();
        tableSize_ = s.size();
    }
    s[index].used = true;
    s[index].object = nullptr;
    return {index, s[index].generation};
}

void ObjectRegistry::Bind(ObjectId id, Object* object) {
    Slot& s = slots()[id.index];
    if (s.generation == id.generation) s.object = object;
}

void ObjectRegistry::Release(ObjectId id) {
    if (!id.valid() || id.index >= slots().size()) return;
    Slot& s = slots()[id.index];
    // A stale id must not free the slot again, or the index would be handed out twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    s.used = false;
    // Slot 5 goes from generation 1 to 2, so the id {5, 1} finds null. On wrapping, 0 is skipped
    // because it means no object.
    if (++s.generation == 0) s.generation = 1;
    freeList().push_back(id.index);
}

std::size_t ObjectRegistry::LiveCount() {
    return std::size_t(std::count_if(slots().begin() + 1, slots().end(),
                                     [](const Slot& s) { return s.object != nullptr; }));
}

ObjectId CloneMap::Lookup(ObjectId id) const {
    for (const Pair& p : pairs_)
        if (p.from == id) return p.to;
    // Objects outside the copied hierarchy keep their id.
    return id;
}

Object::Object() : id_(ObjectRegistry::Reserve()) {
    ObjectRegistry::Bind(id_, this);
}

Object::Object(const Object& other) : name_(other.name_) {
    // Inside Instantiate the copy's id was reserved up front, so that references to it
    // could be remapped before it existed.
    ObjectId mapped = CloneMap::Remap(other.id_);
    // An unchanged id means no mapping, so a fresh slot is taken.
    id_ = mapped == other.id_ ? ObjectRegistry::Reserve() : mapped;
    ObjectRegistry::Bind(id_, this);
}

Object::~Object() {
    ObjectRegistry::Release(id_);
}

}  // namespace eng
