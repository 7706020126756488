#include "engine/core/Object.h"

namespace eng {
namespace {
struct Table {
    std::vector<Object*> slots{nullptr};
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> free_slots;
    size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
ObjectId allocate(Object* o) {
    Table& t = table();
    uint32_t index;
    if (!t.free_slots.empty()) {
        index = t.free_slots.back();
        t.free_slots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(nullptr);
        t.generations.push_back(0);
    }
    t.slots[index] = o;
    ++t.live;
    return ObjectId{index, ++t.generations[index]};
}
}  // namespace

Object::Object() : id_(allocate(this)) {}
Object::Object(const Object&) : id_(allocate(this)) {}

Object::~Object() {
    Table& t = table();
    if (id_.index < t.slots.size() && t.slots[id_.index] == this) {
        t.slots[id_.index] = nullptr;
        ++t.generations[id_.index];
        t.free_slots.push_back(id_.index);
        --t.live;
    }
}

Object* Object::lookup(ObjectId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    if (t.generations[id.index] != id.generation) return nullptr;
    return t.slots[id.index];
}

size_t Object::live_count() { return table().live; }

}  // namespace eng
