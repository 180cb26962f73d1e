#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Identity of a scene object: a slot in the object registry plus the slot's generation,
// so an id of a destroyed object never matches the object that reuses its slot.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 means "no object"
    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object;

// Process-wide table from ids to live objects.
class ObjectRegistry {
public:
    static ObjectId Reserve();
    static void Bind(ObjectId id, Object* object);
    static void Release(ObjectId id);
    static Object* Find(ObjectId id) {
        if (id.index >= tableSize_) return nullptr;
        const Slot& s = table_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        bool used = false;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeList();
    // Where slots() keeps its table now, so that Find, which every Ref read goes through,
    // needs no call. Empty until the first object is made.
    static inline const Slot* table_ = nullptr;
    static inline std::size_t tableSize_ = 0;
};

// While an Instantiate copies a hierarchy, references to objects inside the original are
// rewritten to the matching objects of the copy.
class CloneMap {
public:
    static ObjectId Remap(ObjectId id) {
        if (!active_ || !id.valid()) return id;
        return active_->Lookup(id);
    }
    void Add(ObjectId from, ObjectId to) { pairs_.push_back({from, to}); }
    void Activate() { active_ = this; }
    void Deactivate() { active_ = nullptr; }

private:
    ObjectId Lookup(ObjectId id) const;
    struct Pair {
        ObjectId from, to;
    };
    std::vector<Pair> pairs_;
    static inline CloneMap* active_ = nullptr;
};

// Base of everything that lives in a scene: game objects and their components.
class Object {
public:
    Object();
    virtual ~Object();
    // A copy has a new identity and the same name.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string_view name) { name_ = name; }

private:
    friend class Runtime;
    friend class GameObject;
    ObjectId id_;
    std::string name_;
};

}  // namespace eng
