#pragma once
// Random choices from lists, 2D point helpers and searches of the object hierarchy.
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "foundations/Extensions.h"
#include "foundations/Random.h"

namespace vexlo {

// The value a missing choice gives: T{}, and a colour of all zeros for colours.
template <class T>
T DefaultOf() {
    if constexpr (std::is_same_v<T, eng::Color>)
        return eng::Color(0.0f, 0.0f, 0.0f, 0.0f);
    else
        return T{};
}

// The entries of a list in random order without repetition, drawn one at a time:
// reading m entries draws exactly m numbers. The list is copied when a walk starts
// and is never changed; a list passed by reference must outlive the sequence.
// Each begin() is an independent walk over the same list and stream.
template <class T>
class RandomlySequence {
public:
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(std::vector<T> copy, Random* rng) : copy_(std::move(copy)), rng_(rng) {}
        const T& operator*() const {
            pick();
            return copy_[*current_];
        }
        iterator& operator++() {
            pick();
            copy_.erase(copy_.begin() + static_cast<std::ptrdiff_t>(*current_));
            current_.reset();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return copy_.empty(); }

    private:
        void pick() const {
            if (!current_) current_ = static_cast<size_t>(Extensions::Range(*rng_, 0, static_cast<int32_t>(copy_.size())));
        }
        mutable std::vector<T> copy_;
        Random* rng_ = nullptr;
        mutable std::optional<size_t> current_;
    };

    RandomlySequence(const std::vector<T>* list, Random& rng) : list_(list), rng_(&rng) {}
    RandomlySequence(std::shared_ptr<const std::vector<T>> owned, Random& rng)
        : owned_(std::move(owned)), list_(owned_.get()), rng_(&rng) {}

    iterator begin() const { return iterator(list_ ? *list_ : std::vector<T>{}, rng_); }
    std::default_sentinel_t end() const { return {}; }

private:
    std::shared_ptr<const std::vector<T>> owned_;
    const std::vector<T>* list_;
    Random* rng_;
};

// Objects of a subtree whose name is one of a set, depth first, self first.
// Walks step by step; objects destroyed during the walk are skipped.
class ChildNameSearch {
public:
    class iterator {
    public:
        using value_type = eng::GameObject*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const ChildNameSearch* search);
        eng::GameObject* operator*() const { return current_.get(); }
        iterator& operator++() {
            advance();
            return *this;
        }
        void operator++(int) { advance(); }
        bool operator==(std::default_sentinel_t) const { return done_; }

    private:
        void advance();
        struct Frame {
            eng::Ref<eng::GameObject> object;
            size_t next_child = 0;
            bool visited = false;
        };
        const ChildNameSearch* search_ = nullptr;
        std::vector<Frame> stack_;
        eng::Ref<eng::GameObject> current_;
        bool done_ = false;
    };

    ChildNameSearch(eng::GameObject* target, std::vector<std::string> names)
        : target_(target), names_(std::move(names)) {}
    iterator begin() const { return iterator(this); }
    std::default_sentinel_t end() const { return {}; }
    bool matches(const std::string& name) const;

private:
    eng::Ref<eng::GameObject> target_;
    std::vector<std::string> names_;
};

class ExtensionMethods {
public:
    ExtensionMethods() = delete;

    // ---- Random choices ------------------------------------------------------
    template <class T>
    static RandomlySequence<T> Randomly(const std::vector<T>& list, Random& rangen) {
        return RandomlySequence<T>(&list, rangen);
    }
    template <class T>
    static RandomlySequence<T> Randomly(std::vector<T>&& list, Random& rangen) {
        return RandomlySequence<T>(std::make_shared<const std::vector<T>>(std::move(list)), rangen);
    }

    // An absent or empty list gives DefaultOf<T>() without drawing; else one entry, one draw.
    template <class T>
    static T RandomOrDefault(const std::vector<T>* list, Random& rangen) {
        if (!list || list->empty()) return DefaultOf<T>();
        return (*list)[static_cast<size_t>(Extensions::Range(rangen, 0, static_cast<int32_t>(list->size())))];
    }
    template <class T>
    static T RandomOrDefault(const std::vector<T>& list, Random& rangen) {
        return RandomOrDefault(&list, rangen);
    }

    // Shuffles in place: a list of c entries takes c - 1 draws.
    template <class T>
    static void Shuffle(std::vector<T>& list, Random& rangen) {
        size_t n = list.size();
        while (n > 1) {
            size_t k = static_cast<size_t>(Extensions::Range(rangen, 0, static_cast<int32_t>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }

    // ---- 2D points (degrees, counter-clockwise) ------------------------------
    static eng::Vec2 rotate(eng::Vec2 v, float delta_deg) {
        const float a = delta_deg * 0.017453292f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        return {v.x * c - v.y * s, v.x * s + v.y * c};
    }
    // Lazy: each point is rotated as it is read.
    template <std::ranges::viewable_range R>
    static auto rotate_many(R&& vs, float delta_deg) {
        const float a = delta_deg * 0.017453292f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        return std::views::transform(std::forward<R>(vs), [c, s](eng::Vec2 v) {
            return eng::Vec2{v.x * c - v.y * s, v.x * s + v.y * c};
        });
    }
    template <std::ranges::viewable_range R>
    static auto shift_many(R&& vs, float delta_x, float delta_y) {
        return std::views::transform(std::forward<R>(vs), [delta_x, delta_y](eng::Vec2 v) {
            return eng::Vec2{v.x + delta_x, v.y + delta_y};
        });
    }

    // ---- Hierarchy (names compare exactly; children in sibling order) ---------
    // target itself when it bears the name, else the first match depth first; nullptr when none.
    static eng::GameObject* FindChildByNameRecursive(eng::GameObject* target, std::string_view name);
    static ChildNameSearch FindAllChildsByNameRecursive(eng::GameObject* target, std::string name) {
        return ChildNameSearch(target, {std::move(name)});
    }
    static ChildNameSearch FindAllChildsByNamesRecursive(eng::GameObject* target, std::vector<std::string> names) {
        return ChildNameSearch(target, std::move(names));
    }
    // The first component of type T on an ancestor, the target itself excluded.
    template <class T>
    static T* FindParentComponent(eng::GameObject* target) {
        if (!target) return nullptr;
        for (eng::GameObject* g = target->parent(); g; g = g->parent())
            if (T* t = g->get_component<T>()) return t;
        return nullptr;
    }
};

}  // namespace vexlo
