/*
 * Keeps tweens as heap items in items_, with by_id_ pointing at the same items for lookup by
 * handle. The factory methods reduce each kind of tween to an optional begin closure, which reads
 * the start value, and an optional apply closure, which writes the value for an eased progress.
 * update advances the items, runs the closures and ends with collect. Ending a tween sets its dead
 * flag and raises dead_; the item stays in memory until collect, so callbacks can add or end
 * tweens while a loop runs.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

TweenManager& TweenManager::get() {
    Engine& e = Engine::get();
    if (TweenManager* m = e.find_system<TweenManager>()) return *m;
    return static_cast<TweenManager&>(*e.own_system(std::make_unique<TweenManager>()));
}

Tween TweenManager::add(float duration, std::function<void()> begin, std::function<void(float)> apply) {
    auto it = std::make_unique<Item>();
    // Ids start at 1, so a default handle, whose id is 0, matches no tween.
    it->id = ++next_id_;
    it->duration = duration;
    it->begin = std::move(begin);
    it->apply = std::move(apply);
    by_id_[it->id] = it.get();
    items_.push_back(std::move(it));
    return Tween(next_id_);
}

Tween TweenManager::value(float from, float to, float duration, std::function<void(float)> set) {
    // With from 2 and to 6, a progress of 0.25 sets 3.
    return add(duration, nullptr, [from, to, set = std::move(set)](float k) { set(from + (to - from) * k); });
}

Tween TweenManager::color(Color from, Color to, float duration, std::function<void(Color)> set) {
    return add(duration, nullptr, [from, to, set = std::move(set)](float k) { set(Color::lerp(from, to, k)); });
}

Tween TweenManager::alpha(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // Shared by the two closures: begin stores the start value here when the tween starts, and
    // apply reads it on later ticks.
    auto from = std::make_shared<float>(0.0f);
    return add(
        duration, [from, get = std::move(get)] { *from = get(); },
        [from, to, set = std::move(set)](float k) { set(*from + (to - *from) * k); });
}

Tween TweenManager::move(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration) {
    auto from = std::make_shared<Vec2>();
    return add(
        duration, [from, get = std::move(get)] { *from = get(); },
        [from, to, set = std::move(set)](float k) { set(Vec2::lerp(*from, to, k)); });
}

Tween TweenManager::move(Transform& t, Vec2 to, float duration) {
    // The closures hold a reference to the object, not to the Transform, and test it on each use,
    // so they do nothing once it no longer resolves.
    Ref<GameObject> go(&t.game_object());
    return move([go] { return go ? go->transform().position() : Vec2{}; },
                [go](Vec2 p) {
                    if (go) go->transform().set_position(p);
                },
                to, duration)
        .set_owner(go.id());
}

Tween TweenManager::move_local(Transform& t, Vec2 to, float duration) {
    Ref<GameObject> go(&t.game_object());
    return move([go] { return go ? go->transform().local_position() : Vec2{}; },
                [go](Vec2 p) {
                    if (go) go->transform().set_local_position(p);
                },
                to, duration)
        .set_owner(go.id());
}

Tween TweenManager::delayed_call(float delay, std::function<void()> fn) {
    // With zero duration and no apply, the tween ends in the first update where elapsed reaches
    // the delay. Even a zero delay waits for an update instead of calling fn at once.
    Tween t = add(0.0f, nullptr, nullptr);
    set_delay(t.id(), delay);
    set_on_complete(t.id(), std::move(fn));
    return t;
}

TweenManager::Item* TweenManager::find(TweenId id) const {
    auto it = by_id_.find(id);
    // A dead item stays in by_id_ until collect, so it has to be filtered out here.
    return it == by_id_.end() || it->second->dead ? nullptr : it->second;
}

bool TweenManager::is_active(TweenId id) const { return find(id) != nullptr; }
size_t TweenManager::count() const { return items_.size() - dead_; }

void TweenManager::set_delay(TweenId id, float seconds) {
    if (Item* it = find(id)) it->delay = seconds;
}
void TweenManager::set_ease(TweenId id, Ease e) {
    if (Item* it = find(id)) it->ease = e;
}
void TweenManager::set_unscaled(TweenId id, bool unscaled) {
    if (Item* it = find(id)) it->unscaled = unscaled;
}
void TweenManager::set_owner(TweenId id, ObjectId owner) {
    if (Item* it = find(id)) it->owner = owner;
}
void TweenManager::set_on_complete(TweenId id, std::function<void()> fn) {
    if (Item* it = find(id)) it->done = std::move(fn);
}

Lifetime TweenManager::owner_state(const Item& it) const {
    // A tween without an owner counts as having a live one.
    return it.owner.valid() ? lifetime_of(it.owner) : Lifetime::Live;
}

// Marks the item dead before any callback, so a callback that completes or kills the same id finds
// nothing and cannot end it twice. A failed step drops those after it: when apply fails, done is
// not run.
void TweenManager::finish(Item& it) {
    it.dead = true;
    ++dead_;
    if (owner_state(it) != Lifetime::Live) return;
    // A tween completed during its delay, or passing its whole length in one tick, has not read
    // its start value yet; apply would otherwise use the default.
    if (!it.started) {
        it.started = true;
        if (it.begin && !safe_call("tween start", it.begin)) return;
    }
    if (it.apply && !safe_call("tween", [&] { it.apply(ease(it.ease, 1.0f)); })) return;
    if (it.done) {
        // Moved out: the callback may start new tweens, or kill this one again.
        auto done = std::move(it.done);
        safe_call("tween completion", done);
    }
}

void TweenManager::complete(TweenId id) {
    if (Item* it = find(id)) finish(*it);
}

void TweenManager::kill(TweenId id, bool complete_first) {
    Item* it = find(id);
    if (!it) return;
    if (complete_first) {
        finish(*it);
        return;
    }
    it->dead = true;
    ++dead_;
}

void TweenManager::kill_all(bool complete_first) {
    // Index loop: completion callbacks may start new tweens, which are kept.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        Item& it = *items_[i];
        if (it.dead) continue;
        if (complete_first) finish(it);
        else {
            it.dead = true;
            ++dead_;
        }
    }
}

void TweenManager::kill_owner(ObjectId owner) {
    // Flags only: no final value is set and no completion callback runs.
    for (auto& it : items_)
        if (!it->dead && it->owner == owner) {
            it->dead = true;
            ++dead_;
        }
}

void TweenManager::update(float scaled_dt, float unscaled_dt) {
    // Index loop over the tweens present at the start: callbacks may add more.
    const size_t n = items_.size();
    for (size_t i = 0; i < n; ++i) {
        // The reference stays valid when a callback adds tweens: items_ may reallocate, but it
        // holds pointers and the item itself does not move.
        Item& it = *items_[i];
        if (it.dead) continue;
        const Lifetime owner = owner_state(it);
        if (owner == Lifetime::Gone) {
            it.dead = true;
            ++dead_;
            continue;
        }
        // A dying owner may still be moved out of its tree before the frame ends.
        if (owner == Lifetime::Dying) continue;
        // Time counts from creation and includes the delay. With delay 0.5, duration 2 and elapsed
        // 1, k below is 0.25.
        it.elapsed += it.unscaled ? unscaled_dt : scaled_dt;
        if (it.elapsed < it.delay) continue;
        float k = it.duration > 0.0f ? (it.elapsed - it.delay) / it.duration : 1.0f;
        if (k >= 1.0f) {
            // finish applies progress 1 itself, so an overshoot such as k = 1.3 still lands on the
            // end value.
            finish(it);
            continue;
        }
        if (!it.started) {
            it.started = true;
            if (it.begin && !safe_call("tween start", it.begin)) {
                it.dead = true;
                ++dead_;
                continue;
            }
        }
        if (it.apply && !safe_call("tween", [&] { it.apply(ease(it.ease, k)); })) {
            it.dead = true;
            ++dead_;
        }
    }
    collect();
}

void TweenManager::collect() {
    if (dead_ == 0) return;
    std::vector<std::unique_ptr<Item>> gone;
    std::vector<std::unique_ptr<Item>> keep;
    // Relies on dead_ matching the number of flagged items, which is why each place that sets the
    // flag also raises the count.
    keep.reserve(items_.size() - dead_);
    for (auto& it : items_) {
        if (it->dead) {
            // Erased before the item is freed, since by_id_ holds a plain pointer to it.
            by_id_.erase(it->id);
            gone.push_back(std::move(it));
        } else {
            keep.push_back(std::move(it));
        }
    }
    items_.swap(keep);
    dead_ = 0;
    // `gone` is freed here, outside the list: captured values may run code as they die.
}

}  // namespace eng
