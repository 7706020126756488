/*
 * Holds drops in three lists by kind, with a set of object keys beside them that must change in
 * step so no drop is listed twice. A new drop is prepared for the lighting, counted, and appended
 * after its list has been merged if it was over the cap. Merging releases old drops, sums their
 * values and appends replacements at the value-weighted centre. Drops can die without telling the
 * registry, so walks, the shine and merging test each entry with live and remove dead ones as they
 * go.
 */
#include "control/DropRegistry.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "actors/CollectibleLogic.h"
#include "actors/SimpleGameObject.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/particles/ParticleSystem.h"
#include "foundations/NetworkLogic.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;
using T = PowerUpData::Type;
using Op = PowerUpData::Operation;

namespace {
// Index 2 with generation 5 gives 2 * 2^32 + 5 = 8589934597. Including the generation keeps a new
// object in a reused slot from being taken for the old one.
uint64_t key(eng::ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

PlayerLogic* level_hero() {
    // When a level exists its answer is final, even if it is null; the run's player is asked only
    // without a level.
    if (LevelSettings* l = LevelSettings::Instance.get()) return l->hero();
    if (GameObject* h = GameLogic::run.Player.get()) return h->get_component<PlayerLogic>();
    return nullptr;
}
}  // namespace

int DropRegistry::exp_cap() { return LevelSettings::Instance ? LevelSettings::Instance->_max_exp_drops : 200; }
int DropRegistry::gold_cap() { return LevelSettings::Instance ? LevelSettings::Instance->_max_gold_drops : 200; }

DropRegistry::Kind DropRegistry::kind_of(const CollectibleLogic& c) {
    const PowerUpData& e = c.immediateEffect;
    // A drop that opts out of merging, or whose effect is not an addition, goes to the Other list,
    // which is never compacted. Summing values would be wrong for operations other than Add.
    if (c.skipCompacting || e.operation != Op::Add) return Kind::Other;
    if (e.type == T::Xp) return Kind::Exp;
    if (e.type == T::Gold) return Kind::Gold;
    return Kind::Other;
}

bool DropRegistry::live(const CollectibleLogic* c) {
    if (!c) return false;
    const GameObject& go = c->game_object();
    return !go.destroy_pending() && go.active_in_hierarchy() && !c->used_for_good();
}

DropRegistry::List& DropRegistry::list(Kind k) {
    return k == Kind::Exp ? drop_exp_objects : k == Kind::Gold ? drop_gold_objects : drop_other_objects;
}
const DropRegistry::List& DropRegistry::list(Kind k) const {
    return k == Kind::Exp ? drop_exp_objects : k == Kind::Gold ? drop_gold_objects : drop_other_objects;
}

bool DropRegistry::listed(const CollectibleLogic& c) const { return listed_.count(key(c.id())) != 0; }

void DropRegistry::append(List& l, CollectibleLogic& c) {
    // The set decides, so a second append of the same object leaves the list unchanged.
    if (!listed_.insert(key(c.id())).second) return;  // never listed twice
    l.emplace_back(&c);
}

void DropRegistry::erase(List& l, size_t i) {
    // The key must be read before the vector erase, which moves the following entries down over
    // this slot.
    listed_.erase(key(l[i].id()));
    l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
}

void DropRegistry::prune(List& l) {
    std::erase_if(l, [this](const eng::Ref<CollectibleLogic>& r) {
        if (live(r.get())) return false;
        // The key comes from the reference itself, so it can be dropped from the set even when the
        // object no longer resolves.
        listed_.erase(key(r.id()));
        return true;
    });
}

void DropRegistry::clear() {
    drop_exp_objects.clear();
    drop_gold_objects.clear();
    drop_other_objects.clear();
    // Has to be emptied together with the lists, or append would refuse drops whose keys were left
    // behind.
    listed_.clear();
}

// ---- Registration -------------------------------------------------------------------

void DropRegistry::RegisterTransformingCollectable(SimpleGameObject& o) {
    // Both pushes belong together, as the two vectors share their indexes.
    drop_transforming_collectable_ids.push_back(o.MyInstanceId);
    drop_transforming_collectables.emplace_back(&o);
}

SimpleGameObject* DropRegistry::find_transforming(int64_t id) const {
    for (const auto& r : drop_transforming_collectables)
        if (SimpleGameObject* o = r.get(); o && o->MyInstanceId == id && !o->game_object().destroy_pending()) return o;
    return nullptr;
}

void DropRegistry::adopt(CollectibleLogic& drop) {
    if (listed(drop)) return;
    // Goes straight to append, so neither the drop counter nor the cap check of
    // RegisterCollectable is reached.
    append(list(kind_of(drop)), drop);
}

void DropRegistry::RegisterCollectable(CollectibleLogic& drop) {
    PrepareDropEffects(drop);
    if (listed(drop)) {
        // A pooled coin back on the ground: its old entry already stands for it.
        Statistics::run.dropped_collectables_by_id.Increase(drop.unique_id);
        return;
    }
    Statistics::run.dropped_collectables_by_id.Increase(drop.unique_id);
    switch (kind_of(drop)) {
        case Kind::Gold:
            // The test runs before the new drop is added and is strict: with a cap of 200, a list
            // of 200 still grows to 201, and the next coin after that starts the merge. Dead
            // entries count in this size until something removes them. Appending afterwards keeps
            // the new coin out of the merge.
            if (static_cast<int>(drop_gold_objects.size()) > gold_cap()) {
                eng::log_info("Compacting GOLD, starting with: " + std::to_string(drop_gold_objects.size()));
                compact_gold();
                eng::log_info("Compacting GOLD, ending with: " + std::to_string(drop_gold_objects.size()));
            }
            append(drop_gold_objects, drop);
            break;
        case Kind::Exp: {
            PlayerLogic* hero = level_hero();
            // A duration of -1 stands for not attracting; any other value suspends merging and
            // makes the new gem follow the hero.
            const bool attracting = hero && hero->attracting_exp_duration != -1.0f;
            if (!attracting && static_cast<int>(drop_exp_objects.size()) > exp_cap()) {
                eng::log_info("Compacting EXP, starting with: " + std::to_string(drop_exp_objects.size()));
                compact_exp();
                eng::log_info("Compacting EXP, ending with: " + std::to_string(drop_exp_objects.size()));
            }
            append(drop_exp_objects, drop);
            if (attracting) drop.set_follow_gameobject(&hero->game_object());
            break;
        }
        case Kind::Other: append(drop_other_objects, drop); break;
    }
}

GameObject* DropRegistry::create_drop(const GameObject& template_object, Vec2 position, float quantity) {
    GameObject* go = nullptr;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    // Compares addresses, so only the pool's own template object selects the pool; an equal copy
    // would be instantiated normally.
    const bool coin = pool && pool->goldCoinTemplate.get() == &template_object;
    if (coin) {
        go = pool->GetPooledCoin();
        // An empty-handed pool means no drop at all; there is no fallback to instantiating the
        // coin.
        if (!go) return nullptr;
        if (CollectibleLogic* c = go->get_component<CollectibleLogic>()) {
            c->DestroyToPool = pool;
            // Reset runs before the quantity is written below, so it cannot undo the requested
            // value.
            c->Reset();
        }
    } else {
        go = eng::instantiate(template_object);
    }
    if (!go) return nullptr;
    CollectibleLogic* c = go->get_component<CollectibleLogic>();
    if (c && quantity != -1.0f) c->immediateEffect.value = quantity;
    // Value and position are set before registration, which may start the drop moving toward the
    // hero.
    go->transform().set_position(position);
    if (c) RegisterCollectable(*c);
    else eng::log_warning("Drop " + template_object.name() + " has no CollectibleLogic");
    return go;
}

void DropRegistry::PrepareDropEffects(CollectibleLogic& drop) {
    GameObject& go = drop.game_object();
    LevelSettings* level = LevelSettings::Instance.get();
    if (level) level->SetupLightInternal(go, level->interactablesLightMultiplier);
    for (eng::SpriteRenderer* s : go.get_components_in_children<eng::SpriteRenderer>(true)) {
        if (PerformanceOptions::LightingEnabled) {
            s->material = s->sorting_layer == "UI" ? eng::SpriteMaterial::Unlit : eng::SpriteMaterial::Lit;
            continue;
        }
        s->material = eng::SpriteMaterial::Unlit;
        if (drop.skipRecolorInPerformanceMode || !level || !level->RecolorForLighting) continue;
        const eng::Color& c = s->color;
        // Squared distance from opaque white. Only sprites still white to within rounding take the
        // level's colour: a red of 0.9 gives 0.01, far above 1e-10, and keeps its own tint.
        const float d = (c.r - 1) * (c.r - 1) + (c.g - 1) * (c.g - 1) + (c.b - 1) * (c.b - 1) + (c.a - 1) * (c.a - 1);
        if (d < 1e-10f) s->color = level->performanceModeColor;
    }
}

// ---- Walkers ---------------------------------------------------------------------------

void DropRegistry::walk(List& l, const std::function<void(CollectibleLogic&)>& fn) {
    // Removing the dead in one pass first avoids shifting the rest of the list once for each of
    // them, as erase(l, i) does in the loop.
    prune(l);
    // What fn uses up on the way goes too.
    for (size_t i = 0; i < l.size();) {
        CollectibleLogic* c = l[i].get();
        if (!live(c)) {
            erase(l, i);
            continue;
        }
        // An index is used instead of an iterator, so fn may append to this list; the added
        // entries are then visited too. An entry fn has just used up stays until a later walk or
        // prune.
        fn(*c);
        ++i;
    }
}

void DropRegistry::for_each_exp(const std::function<void(CollectibleLogic&)>& fn) { walk(drop_exp_objects, fn); }
void DropRegistry::for_each_gold(const std::function<void(CollectibleLogic&)>& fn) { walk(drop_gold_objects, fn); }
void DropRegistry::for_each_collectable(const std::function<void(CollectibleLogic&)>& fn) {
    walk(drop_other_objects, fn);
    walk(drop_exp_objects, fn);
    walk(drop_gold_objects, fn);
}

float DropRegistry::total_value(Kind kind) {
    float sum = 0.0f;
    walk(list(kind), [&](CollectibleLogic& c) { sum += c.immediateEffect.value; });
    return sum;
}

// ---- Shine -----------------------------------------------------------------------------

void DropRegistry::slow_update_effects() {
    List& l = drop_exp_objects;
    prune(l);
    const GameLogic* g = GameLogic::Instance.get();
    const GameObject* shine =
        exp_shine_effect_go.get() ? exp_shine_effect_go.get() : g ? g->exp_shine_effect_go.get() : nullptr;
    // With 4 gems listed this makes 4 picks, with 50 it makes 10. Picks are random with
    // repetition, so one gem may come up twice.
    size_t k = std::min(l.size(), static_cast<size_t>(shiny_exp_per_second));
    for (size_t picked = 0; picked < k && !l.empty();) {
        const size_t i = static_cast<size_t>(NetworkLogic::graphics_random.Next(static_cast<int32_t>(l.size())));
        CollectibleLogic* c = l[i].get();
        if (!live(c)) {
            erase(l, i);
            // The limit shrinks with the list. Every round either counts a pick or removes an
            // entry, so the loop ends.
            k = std::min(l.size(), k);
            continue;  // the same pick again
        }
        // Counted before the checks below, so a moving or used-up gem costs a pick and is not
        // replaced by another.
        ++picked;
        if (c->moving || c->isUsedUp()) continue;
        if (GameObject* s = c->shine_object.get(); s && !s->destroy_pending()) {
            eng::ParticleSystem* ps = s->get_component_in_children<eng::ParticleSystem>(true);
            if (!ps) eng::log_error("Unexpected shine_object state");
            else if (!ps->is_playing()) ps->play();
            continue;
        }
        c->shine_object.reset();
        if (!shine) continue;
        GameObject* s = eng::instantiate(*shine);
        if (!s) continue;
        // The template's own position is an offset from the gem.
        s->transform().set_position(s->transform().position() + c->transform().position());
        c->shine_object = s;
        const eng::ParticleSystem* ps = s->get_component_in_children<eng::ParticleSystem>(true);
        // The effect goes after one particle duration, or with no delay if it has no particle
        // system. A later pick then finds the reference gone or pending and makes a new effect.
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(s), ps ? ps->main.duration : 0.0f);
    }
}

// ---- Compaction ------------------------------------------------------------------------

void DropRegistry::compact_exp() {
    const GameLogic* g = GameLogic::Instance.get();
    // The registry's own template wins over the game controller's. If both are absent, compact
    // throws before any drop is released.
    const GameObject* t = exp20prefab.get() ? exp20prefab.get() : g ? g->exp20prefab.get() : nullptr;
    compact(Kind::Exp, exp_cap(), t, "exp20prefab");
}

void DropRegistry::compact_gold() {
    const GameLogic* g = GameLogic::Instance.get();
    const GameObject* t = gold20prefab.get() ? gold20prefab.get() : g ? g->gold20prefab.get() : nullptr;
    compact(Kind::Gold, gold_cap(), t, "gold20prefab");
}

void DropRegistry::compact(Kind kind, int cap, const GameObject* merged, const char* template_name) {
    if (!merged) throw std::runtime_error(template_name);
    const auto started = std::chrono::steady_clock::now();
    List& l = list(kind);
    // A cap of 200 gives 150, well below the trigger, so the next merge is not due after just a
    // few more drops.
    const float threshold = static_cast<float>(cap) * 3.0f * 0.25f;
    float total = 0.0f;
    for (auto& r : l)
        if (CollectibleLogic* c = r.get(); live(c)) total += c->immediateEffect.value;
    // The value each merged drop should reach: ten times total / threshold, but at least 20. With
    // a threshold of 150, a total of 600 gives 40, while a total of 210 gives 14 and is raised to
    // 20.
    const float target = std::max(20.0f, 10.0f * total / threshold);

    // How many entries a pass may still look at. Replacements are appended at the end, so counting
    // from the starting size stops the pass before it reaches and merges its own results.
    size_t budget = l.size();
    size_t i = 0;
    bool first_pass = true;
    float group = 0.0f;
    Vec2 weighted{};
    while (static_cast<float>(l.size()) > threshold) {
        if (budget < 1 || i >= l.size()) {
            // The second pass starts over from the front and takes on-screen drops as well. If
            // that is not enough either, merging stops above the threshold.
            if (!first_pass) break;
            first_pass = false;
            budget = l.size();
            i = 0;
        }
        bool reached = false;
        for (;;) {
            if (budget < 2) {
                budget = 0;
                break;
            }
            --budget;
            if (i >= l.size()) break;
            CollectibleLogic* c = l[i].get();
            if (!live(c)) {
                erase(l, i);
                continue;
            }
            // Stepping over a drop needs ++i, whereas after an erase the next entry has already
            // moved to index i.
            if (first_pass && c->InsideScreen()) {
                ++i;
                continue;
            }
            const float v = c->immediateEffect.value;
            const Vec2 p = c->transform().position();
            // Marked used up by the release at once, so it cannot be collected meanwhile.
            c->DestroyOrRelease(0.1f);
            // Takes back the count made when this drop was registered; the replacement is counted
            // by insert_compacted.
            Statistics::run.dropped_collectables_by_id.Decrease(c->unique_id);
            erase(l, i);
            group += v;
            // The sum of position times value, divided by the total later: value 10 at x 0 and
            // value 30 at x 4 give 120 / 40 = 3.
            weighted = weighted + p * v;
            if (group >= target) {
                reached = true;
                break;
            }
        }
        // A group completed at the very end of the list is not placed yet. It carries over into
        // the next pass or to the insert after the loop, so its value is kept.
        if (reached && i < l.size()) {
            insert_compacted(kind, *merged, group, weighted);
            group = 0.0f;
            weighted = {};
        }
    }
    // Places a group left unfinished when the loop ended, so the list may finish one entry above
    // the threshold.
    if (group > 0.0f) insert_compacted(kind, *merged, group, weighted);
    ++compactions;
    last_compaction_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void DropRegistry::insert_compacted(Kind kind, const GameObject& merged, float sum, Vec2 weighted) {
    GameObject* go = eng::instantiate(merged);
    if (!go) return;
    // The sum must not be zero. Both callers see to that: one passes a group of at least 20, the
    // other checks that it is above 0.
    go->transform().set_position({weighted.x / sum, weighted.y / sum});
    CollectibleLogic* c = go->get_component<CollectibleLogic>();
    if (!c) {
        eng::log_error("Merged drop " + merged.name() + " has no CollectibleLogic; its value is lost");
        return;
    }
    c->immediateEffect.value = sum;
    PrepareDropEffects(*c);
    // Appends directly, because RegisterCollectable would test the cap again and could start a
    // second merge inside this one.
    append(list(kind), *c);
    Statistics::run.dropped_collectables_by_id.Increase(c->unique_id);
}

}  // namespace vexlo
