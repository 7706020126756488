#pragma once
// A set of handles kept in insertion order, with constant-time membership.
// Removal leaves a hole that compact() closes, so indices stay valid while the
// owner walks the set by index and members are removed under it. Each member keeps
// the number of its insertion, found by its id; the slots hold those numbers in
// increasing order, so a member's slot is found by a search over them, and closing the
// holes rewrites no entry of the index.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace vexlo {

template <class T>
class ObjectSet {
public:
    // True when added (false when already a member or null).
    bool add(T* p) {
        if (!p) return false;
        uint64_t k = key(eng::Ref<T>(p).id());
        if (!index_.try_emplace(k, next_).second) return false;
        items_.push_back(eng::Ref<T>(p));
        numbers_.push_back(next_++);
        ++count_;
        return true;
    }
    bool remove(eng::ObjectId id) {
        auto it = index_.find(key(id));
        if (it == index_.end()) return false;
        items_[slot_at(it->second)].reset();
        index_.erase(it);
        --count_;
        return true;
    }
    bool remove(const T* p) { return p && remove(static_cast<const eng::Object*>(p)->id()); }
    bool contains(eng::ObjectId id) const { return index_.count(key(id)) != 0; }
    bool contains(const T* p) const { return p && contains(static_cast<const eng::Object*>(p)->id()); }

    // Members, destroyed ones included, until they are removed.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        items_.clear();
        numbers_.clear();
        index_.clear();
        count_ = 0;
    }

    // Slots in insertion order; a removed member leaves an empty slot until compact().
    size_t slots() const { return items_.size(); }
    const eng::Ref<T>& slot(size_t i) const { return items_[i]; }
    // The slot of a member; none for a non-member.
    std::optional<size_t> slot_of(const T* p) const {
        if (!p) return std::nullopt;
        auto it = index_.find(key(static_cast<const eng::Object*>(p)->id()));
        if (it == index_.end()) return std::nullopt;
        return slot_at(it->second);
    }

    // Removes the members for which pred(T* or nullptr when destroyed) holds.
    template <class P>
    void remove_if(P pred) {
        for (auto& r : items_)
            if (r.id().valid() && pred(r.get())) {
                index_.erase(key(r.id()));
                r.reset();
                --count_;
            }
    }
    // Live members in insertion order.
    std::vector<T*> live() const {
        std::vector<T*> out;
        out.reserve(count_);
        for (auto& r : items_)
            if (T* p = r.get()) out.push_back(p);
        return out;
    }
    // Closes the holes in place, the members and their numbers moving down together.
    void compact() {
        if (items_.size() == count_) return;
        size_t to = 0;
        for (size_t from = 0; from < items_.size(); ++from) {
            if (!items_[from].id().valid()) continue;
            if (to != from) {
                items_[to] = items_[from];
                numbers_[to] = numbers_[from];
            }
            ++to;
        }
        items_.resize(to);
        numbers_.resize(to);
    }

private:
    static uint64_t key(eng::ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    // The slot holding the member of insertion number n (a member's is always there).
    size_t slot_at(uint64_t n) const {
        return static_cast<size_t>(std::lower_bound(numbers_.begin(), numbers_.end(), n) - numbers_.begin());
    }
    std::vector<eng::Ref<T>> items_;
    std::vector<uint64_t> numbers_;  // by slot: its member's insertion number
    std::unordered_map<uint64_t, uint64_t> index_;  // id key -> insertion number
    uint64_t next_ = 0;
    size_t count_ = 0;
};

}  // namespace vexlo
