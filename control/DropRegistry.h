#pragma once
// The level's drops on the ground: experience gems, gold coins and everything else,
// each listed once. When a new gem or coin would pass its cap, the list is merged
// down to three quarters of the cap into fewer drops that keep the total value,
// off-screen drops first.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace vexlo {

class CollectibleLogic;
class LevelSettings;
class SimpleGameObject;

class DropRegistry {
public:
    using List = std::vector<eng::Ref<CollectibleLogic>>;
    enum class Kind { Exp, Gold, Other };

    List drop_exp_objects;
    List drop_gold_objects;
    List drop_other_objects;
    // The level's transforming collectables and their authored instance ids (all 64
    // bits), index-aligned.
    std::vector<eng::Ref<SimpleGameObject>> drop_transforming_collectables;
    std::vector<int64_t> drop_transforming_collectable_ids;

    // The caps are the level's (_max_exp_drops, _max_gold_drops); 200 without a level.
    static int exp_cap();
    static int gold_cap();
    // What merged drops are made from when set; else the game controller's templates.
    eng::Ref<eng::GameObject> exp20prefab, gold20prefab;
    // The gem sparkle when set; else the game controller's.
    eng::Ref<eng::GameObject> exp_shine_effect_go;
    // At most this many gems are looked at by one shine update.
    static constexpr int shiny_exp_per_second = 10;

    static Kind kind_of(const CollectibleLogic& c);
    // Gone for the registry: destroyed, inactive (back in a pool) or used up for good.
    static bool live(const CollectibleLogic* c);

    // Lists a drop that came into the level (at most once), merging its list first
    // when it already holds more than its cap. While the hero attracts experience,
    // gems are not merged and a new gem homes on the hero at once.
    void RegisterCollectable(CollectibleLogic& drop);
    void RegisterTransformingCollectable(SimpleGameObject& o);
    // The live transforming collectable with that instance id, nullptr when none.
    SimpleGameObject* find_transforming(int64_t id) const;
    // Lists a drop brought back by a saved run: not counted as dropped again (the
    // counts come back with the run's statistics) and not merged.
    void adopt(CollectibleLogic& drop);
    // A drop from a template at a position; quantity -1 keeps the template's value.
    // The coin template is taken from the coin pool.
    eng::GameObject* create_drop(const eng::GameObject& template_object, eng::Vec2 position, float quantity);
    // Lights and materials of a drop for the level's lighting.
    void PrepareDropEffects(CollectibleLogic& drop);

    // The shine, once per game second: a few random idle gems get (or replay) their
    // sparkle, which goes when its particles have played.
    void slow_update_effects();

    // Both throw std::runtime_error when the merged-drop template is missing.
    void compact_exp();
    void compact_gold();

    // Live drops; dead entries met on the way are removed.
    void for_each_exp(const std::function<void(CollectibleLogic&)>& fn);
    void for_each_gold(const std::function<void(CollectibleLogic&)>& fn);
    void for_each_collectable(const std::function<void(CollectibleLogic&)>& fn);
    // Total value of the live entries of a list.
    float total_value(Kind kind);

    size_t count(Kind kind) const { return list(kind).size(); }
    bool listed(const CollectibleLogic& c) const;
    void clear();

    // How long the last compaction took, in milliseconds (benchmarks).
    double last_compaction_ms = 0.0;
    int compactions = 0;

private:
    List& list(Kind kind);
    const List& list(Kind kind) const;
    void append(List& l, CollectibleLogic& c);
    void erase(List& l, size_t i);
    // Takes every drop gone for the registry out of the list in one pass, order kept.
    void prune(List& l);
    void walk(List& l, const std::function<void(CollectibleLogic&)>& fn);
    void compact(Kind kind, int cap, const eng::GameObject* merged_template, const char* template_name);
    void insert_compacted(Kind kind, const eng::GameObject& merged_template, float sum, eng::Vec2 weighted);
    std::unordered_set<uint64_t> listed_;
};

}  // namespace vexlo
