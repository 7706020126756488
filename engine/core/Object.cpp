/*
 * Gives each object a slot when constructed and frees it on destruction, reusing freed slots last
 * in, first out. The generation rises at both moments, so it is odd while the slot is occupied,
 * and ids of earlier occupants no longer match.
 */
#include "engine/core/Object.h"

namespace eng {

ObjectId Object::allocate(Object* o) {
    // Fills slot 0 first, because index 0 means no object.
    if (slots_.empty()) slots_.emplace_back();
    uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.object = o;
    ++live_;
    return ObjectId{index, ++s.generation};
}

Object::Object() : id_(allocate(this)) {}
Object::Object(const Object&) : id_(allocate(this)) {}

Object::~Object() {
    if (id_.index < slots_.size() && slots_[id_.index].object == this) {
        Slot& s = slots_[id_.index];
        s.object = nullptr;
        ++s.generation;
        free_slots_.push_back(id_.index);
        --live_;
    }
}

}  // namespace eng
