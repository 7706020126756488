#pragma once
// Runs tweens: values moved over time through setter functions, ticked once per
// frame by the engine (after routines, before the late hooks).
//
//   eng::TweenManager::get().value(0, 1, 0.3f, [img](float a) { img->set_alpha(a); })
//       .set_ease(eng::Ease::OutExpo).set_owner(go->id()).on_complete([] { ... });
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace eng {

class Transform;

class TweenManager : public EngineSystem {
public:
    // The current engine's manager, created and added to the engine on first use.
    static TweenManager& get();

    TweenManager() = default;
    ~TweenManager() override = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween value(float from, float to, float duration, std::function<void(float)> set);
    Tween color(Color from, Color to, float duration, std::function<void(Color)> set);
    // From the value `get` returns when the tween starts (after its delay).
    Tween alpha(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    Tween move(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, float duration);
    // World or local position of a transform; owned by the transform's object.
    Tween move(Transform& t, Vec2 to, float duration);
    Tween move_local(Transform& t, Vec2 to, float duration);
    // Calls fn after delay seconds.
    Tween delayed_call(float delay, std::function<void()> fn);

    bool is_active(TweenId id) const;
    size_t count() const;
    void set_delay(TweenId id, float seconds);
    void set_ease(TweenId id, Ease e);
    void set_unscaled(TweenId id, bool unscaled);
    void set_owner(TweenId id, ObjectId owner);
    void set_on_complete(TweenId id, std::function<void()> fn);

    void complete(TweenId id);
    void kill(TweenId id, bool complete = false);
    void kill_all(bool complete = false);
    // Kills the tweens owned by an object, without touching it.
    void kill_owner(ObjectId owner);

    void update(float scaled_dt, float unscaled_dt) override;

private:
    struct Item {
        TweenId id = 0;
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = Ease::Linear;
        bool unscaled = false;
        bool started = false;
        bool dead = false;
        ObjectId owner;
        std::function<void()> begin;        // reads the start value
        std::function<void(float)> apply;   // eased progress 0..1
        std::function<void()> done;
    };
    Tween add(float duration, std::function<void()> begin, std::function<void(float)> apply);
    Item* find(TweenId id) const;
    Lifetime owner_state(const Item& it) const;
    // Runs the end of a tween (final value and callback) unless its owner is gone.
    void finish(Item& it);
    void collect();

    std::vector<std::unique_ptr<Item>> items_;
    std::unordered_map<TweenId, Item*> by_id_;
    TweenId next_id_ = 0;
    size_t dead_ = 0;
};

}  // namespace eng
