#pragma once
// Identity of engine objects and the weak, generation-counted handles that point at them.
// A handle is an index and a generation passed by value; a handle to a destroyed
// object resolves to nullptr instead of dangling.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool valid() const { return index != 0; }
};

class Object {
public:
    Object();
    // A copy is a new object with its own identity.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId id() const { return id_; }

    // Looks up a live object; nullptr when the slot was freed or reused.
    static Object* lookup(ObjectId id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t live_count() { return live_; }

private:
    // A slot's object and generation side by side: a lookup reads one place. Slot 0 is
    // never given out. Constant-initialised, so objects made and destroyed during static
    // initialisation and at exit find it there.
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static ObjectId allocate(Object* o);
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> free_slots_;
    static inline size_t live_ = 0;

    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return id_.valid() ? static_cast<T*>(Object::lookup(id_)) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // True when the handle once pointed somewhere and that object is gone.
    bool destroyed() const { return id_.valid() && get() == nullptr; }
    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(const T* p) const { return get() == p; }

    // Used by clone remapping: point at another object of the same type.
    void rebind(ObjectId id) { id_ = id; }

private:
    ObjectId id_;
};

// Orders objects by identity rather than address, so that a set of them is walked in
// the same order on every run.
struct ById {
    bool operator()(const Object* a, const Object* b) const {
        const ObjectId x = a->id(), y = b->id();
        return x.index != y.index ? x.index < y.index : x.generation < y.generation;
    }
};

}  // namespace eng
