/*
 * Hands out parked objects before making new ones and takes them back when their users are done.
 * Fixed queues and keyed pools share one cycle: park switches an object off and queues it, and a
 * later request takes the first entry that idle accepts or else instantiates the template. Keyed
 * pools open and close by counted owner registrations, which enemy waves make at their start and
 * withdraw at their end.
 */
#include "presentation/GameObjectPool.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "control/Game_EnemySpawnEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "presentation/ParticleBehaviour.h"

namespace vexlo {

using eng::GameObject;

VEXLO_REGISTER_COMPONENT(GameObjectPool);

void GameObjectPool::on_enable() {
    // The first live pool stays the shared one; another takes over only if it is enabled after
    // that one is gone.
    if (!shared_.alive()) shared_ = this;
}

void GameObjectPool::warn_no_pool(const std::string& key) { eng::log_warning("No dinamic pool matches \"" + key + "\""); }

// An object queued twice is handed out once: the first request activates it, and while it stays
// active its second entry fails this test and is dropped.
bool GameObjectPool::idle(const GameObject* go) { return go && !go->destroy_pending() && !go->active_in_hierarchy(); }

void GameObjectPool::park(GameObject* go, Queue& queue) {
    if (!go) return;
    go->set_active(false);
    if (go->parent()) go->transform().set_parent(nullptr);
    queue.push_back(go);
}

GameObject* GameObjectPool::GetPooledNumbers() { return GetPooled(damageNumbersPool, damageNumberTemplate.get()); }

GameObject* GameObjectPool::GetPooledCoin() { return GetPooled(goldCoinsPool, goldCoinTemplate.get()); }

GameObject* GameObjectPool::GetPooled(Queue& queue, const GameObject* template_object) {
    // Entries that are not idle are popped and forgotten. From a destroyed, an active and an idle
    // entry, in that order, the third is returned and the queue ends empty. Unlike in the keyed
    // pools, the transform is not reset here.
    while (!queue.empty()) {
        GameObject* go = queue.front().get();
        queue.pop_front();
        if (idle(go)) {
            go->set_active(true);
            return go;
        }
    }
    if (!template_object) {
        eng::log_error("GameObjectPool: no template to make a new object from");
        return nullptr;
    }
    return eng::instantiate(*template_object);
}

void GameObjectPool::ReleaseDamageNumber(GameObject* go) { park(go, damageNumbersPool); }

void GameObjectPool::ReleaseGoldCoin(GameObject* go) { park(go, goldCoinsPool); }

void GameObjectPool::ReleaseObjectToSpecificPool(GameObject* go, Queue& queue) { park(go, queue); }

void GameObjectPool::CreateBasePoolOf(const GameObject* template_object, Queue& queue, int count) {
    if (!template_object) return;
    for (int i = 0; i < count; ++i) {
        GameObject* go = eng::instantiate(*template_object);
        go->set_active(false);
        queue.push_back(go);
    }
}

void GameObjectPool::Clear() {
    // Only the references go: nothing here calls destroy, and the keyed pools lose their owner
    // registrations too.
    damageNumbersPool.clear();
    goldCoinsPool.clear();
    dinamicPools.clear();
}

void GameObjectPool::CreateDynamicPool(Owner owner, const std::string& key) {
    auto it = dinamicPools.find(key);
    if (it != dinamicPools.end()) it->second->registeredOwners.push_back(owner);
    else dinamicPools.emplace(key, std::make_unique<DynamicObjectPool>(owner));
}

bool GameObjectPool::HasPool(const std::string& key) const { return dinamicPools.count(key) != 0; }

void GameObjectPool::CopyTransform(const GameObject* source, GameObject* target) {
    if (!source || !target) {
        eng::log_error("Source or Target GameObject is null.");
        return;
    }
    const eng::Transform& s = source->transform();
    eng::Transform& t = target->transform();
    t.set_local_position(s.local_position());
    t.set_local_z(s.local_z());
    t.set_local_rotation(s.local_rotation());
    t.set_local_scale(s.local_scale());
}

GameObject* GameObjectPool::GetFromDynamicPool(const std::string& key, const GameObject& template_object) {
    auto it = dinamicPools.find(key);
    if (it != dinamicPools.end()) {
        Queue& q = it->second->pool;
        while (!q.empty()) {
            GameObject* go = q.front().get();
            q.pop_front();
            if (idle(go)) {
                go->set_active(true);
                // Objects of different templates can share a key, so transform and name are set
                // anew. Other component state is not reset here and is the caller's to overwrite.
                CopyTransform(&template_object, go);
                go->set_name(template_object.name());
                return go;
            }
        }
    } else {
        warn_no_pool(key);
    }
    GameObject* go = eng::instantiate(template_object);
    go->set_name(template_object.name());
    return go;
}

void GameObjectPool::ReleaseObjectToDynamicPool(const std::string& key, GameObject* go) {
    if (!go) return;
    auto it = dinamicPools.find(key);
    if (it != dinamicPools.end()) {
        park(go, it->second->pool);
        return;
    }
    // An object still in use when its pool closed was not in the queue, so it is destroyed here on
    // its return.
    eng::destroy(go);
    warn_no_pool(key);
}

void GameObjectPool::MarkDynamicPoolNotNeeded(const std::string& key, Owner owner) {
    auto it = dinamicPools.find(key);
    if (it == dinamicPools.end()) {
        warn_no_pool(key);
        return;
    }
    auto& owners = it->second->registeredOwners;
    auto o = std::find(owners.begin(), owners.end(), owner);
    // Removes one registration, not all of this owner's. An owner that registered three times
    // holds the pool open until its third withdrawal.
    if (o != owners.end()) owners.erase(o);
    if (!owners.empty()) return;
    // The queue is moved out first because erasing the entry frees the pool that holds it. A pool
    // opened later under the same key starts empty.
    Queue queue = std::move(it->second->pool);
    dinamicPools.erase(it);
    if (!queue.empty()) {
        if (is_active_and_enabled()) start_routine(empty_queue(std::move(queue)));
        else
            for (auto& r : queue)
                if (idle(r.get())) eng::destroy(r.get());
    }
}

eng::Routine GameObjectPool::empty_queue(Queue queue) {
    // At most one object a frame, so the end of a wave never stalls a frame.
    while (!queue.empty()) {
        GameObject* go = queue.front().get();
        queue.pop_front();
        if (idle(go)) {
            eng::destroy(go);
            co_await eng::NextFrame{};
        }
    }
}

void GameObjectPool::PrepareParticleCannon(Owner owner, const GameObject* template_object) {
    if (!template_object) return;
    auto* pb = template_object->get_component<ParticleBehaviour>();
    if (!pb) return;
    CreateDynamicPool(owner, ParticleCannonPoolKey);
    // One registration per decal template, all under the same key; the withdrawal has to run the
    // same number of times.
    for (size_t i = 0; i < pb->spritePrefab.size(); ++i) CreateDynamicPool(owner, ParticleDirtPoolKey);
}

namespace {
// The particle templates of an event enemy's death spawns.
template <class F>
void for_each_death_particles(const Game_EnemySpawnEvent& event, F&& fn) {
    const GameObject* prefab = event.data ? event.data->enemyPrefab.get() : nullptr;
    const EnemyLogic* enemy = prefab ? prefab->get_component<EnemyLogic>() : nullptr;
    if (!enemy) return;
    for (const auto& f : enemy->features) {
        if (f.type != EnemyLogic::EnemyFeature::FeatureType::DeathSpawn) continue;
        const GameObject* spawned = f.value3.get();
        if (!spawned) continue;
        if (auto* pb = spawned->get_component<ParticleBehaviour>()) fn(*spawned, *pb);
    }
}
}  // namespace

void GameObjectPool::PrepareForEnemyWaveStart(const Game_EnemySpawnEvent& event) {
    for_each_death_particles(event, [&](const GameObject& t, const ParticleBehaviour&) { PrepareParticleCannon(&event, &t); });
}

// Needs the same event object as PrepareForEnemyWaveStart, since its address is the owner, and
// unchanged features and spritePrefab sizes, or the counts will not match.
void GameObjectPool::OnEnemyWaveEnded(const Game_EnemySpawnEvent& event) {
    for_each_death_particles(event, [&](const GameObject&, const ParticleBehaviour& pb) {
        MarkDynamicPoolNotNeeded(ParticleCannonPoolKey, &event);
        for (size_t i = 0; i < pb.spritePrefab.size(); ++i) MarkDynamicPoolNotNeeded(ParticleDirtPoolKey, &event);
    });
}

}  // namespace vexlo
