#pragma once
// The live members of a component type, kept by the members themselves from
// on_enable / on_disable, so the renderer never walks the scene tree.
// Order is registration order; removal swaps the last member in.
#include <cstddef>
#include <vector>

namespace eng {

template <class T>
class LiveSet {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    void add(T* t, size_t& slot) {
        if (slot != npos) return;
        slot = items_.size();
        items_.push_back(t);
        slots_.push_back(&slot);
    }
    void remove(size_t& slot) {
        if (slot == npos || slot >= items_.size()) return;
        size_t last = items_.size() - 1;
        if (slot != last) {
            items_[slot] = items_[last];
            slots_[slot] = slots_[last];
            *slots_[slot] = slot;
        }
        items_.pop_back();
        slots_.pop_back();
        slot = npos;
    }
    const std::vector<T*>& items() const { return items_; }
    size_t size() const { return items_.size(); }

private:
    std::vector<T*> items_;
    std::vector<size_t*> slots_;
};

}  // namespace eng
