#pragma once
// A set of handles kept in insertion order, with constant-time membership.
// Removal leaves a hole that compact() closes, so indices stay valid while the
// owner walks the set by index and members are removed under it.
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
        if (index_.count(k)) return false;
        index_[k] = items_.size();
        items_.push_back(eng::Ref<T>(p));
        ++count_;
        return true;
    }
    bool remove(eng::ObjectId id) {
        auto it = index_.find(key(id));
        if (it == index_.end()) return false;
        items_[it->second].reset();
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
        return it->second;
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
    // Closes the holes in place: only the members that move down get their index
    // entry rewritten.
    void compact() {
        if (items_.size() == count_) return;
        size_t to = 0;
        for (size_t from = 0; from < items_.size(); ++from) {
            if (!items_[from].id().valid()) continue;
            if (to != from) {
                items_[to] = items_[from];
                index_.find(key(items_[to].id()))->second = to;
            }
            ++to;
        }
        items_.resize(to);
    }

private:
    static uint64_t key(eng::ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    std::vector<eng::Ref<T>> items_;
    std::unordered_map<uint64_t, size_t> index_;
    size_t count_ = 0;
};

}  // namespace vexlo
