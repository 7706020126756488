/*
 * Reuses game objects instead of making and destroying them each time. Releasing an object
 * deactivates it, detaches it and puts it at the back of a queue; taking one pops from the front
 * until a usable object turns up, and otherwise a new copy is made. Template queues are found by
 * the template's id and appear on first use. Keyed queues must first be created by an owner, and
 * go away when the last registration is withdrawn.
 */
#include "control/GameObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace vexlo {

using eng::GameObject;

VEXLO_REGISTER_COMPONENT(GameObjectPool);

// The first pool enabled stays the shared one while it is alive; a later one takes over only after
// that.
void GameObjectPool::on_enable() {
    if (!shared_.alive()) shared_ = this;
}

void GameObjectPool::warn_no_pool(const std::string& key) { eng::log_warning("No dinamic pool matches \"" + key + "\""); }

// An object that was reactivated while queued fails this test, so a second entry for an object
// already in use is not handed out again.
bool GameObjectPool::idle(const GameObject* go) { return go && !go->destroy_pending() && !go->active_in_hierarchy(); }

void GameObjectPool::park(GameObject* go, Queue& queue) {
    if (!go) return;
    go->set_active(false);
    if (go->parent()) go->transform().set_parent(nullptr);
    queue.push_back(go);
}

// Entries that fail the test are dropped for good, so the queue shrinks even when nothing is
// found.
GameObject* GameObjectPool::take_idle(Queue& queue) {
    while (!queue.empty()) {
        GameObject* go = queue.front().get();
        queue.pop_front();
        if (idle(go)) {
            go->set_active(true);
            return go;
        }
    }
    return nullptr;
}

GameObjectPool::Queue& GameObjectPool::queue_of(const GameObject* template_object) {
    const eng::ObjectId id = template_object ? template_object->id() : eng::ObjectId{};
    // The index fills the high 32 bits and the generation the low ones: index 3, generation 2
    // gives 3 * 2^32 + 2. A null template uses the default id's queue.
    return queues_[(uint64_t(id.index) << 32) | id.generation];
}

// ---- Template queues ----------------------------------------------------------------

GameObject* GameObjectPool::take(const GameObject& template_object) {
    if (GameObject* go = take_idle(queue_of(&template_object))) return go;
    return eng::instantiate(template_object);
}

void GameObjectPool::give_back(const GameObject& template_object, GameObject* go) { park(go, queue_of(&template_object)); }

void GameObjectPool::prewarm(const GameObject& template_object, int n) {
    Queue& q = queue_of(&template_object);
    // Destroyed entries still count here: with 3 queued and n = 5, two copies are made whatever
    // state the 3 are in.
    while (static_cast<int>(q.size()) < n) {
        GameObject* go = eng::instantiate(template_object);
        go->set_active(false);
        q.push_back(go);
    }
}

size_t GameObjectPool::queued(const GameObject& template_object) const {
    const eng::ObjectId id = template_object.id();
    // Uses find, not [], so asking adds no empty queue.
    auto it = queues_.find((uint64_t(id.index) << 32) | id.generation);
    return it == queues_.end() ? 0 : it->second.size();
}

GameObject* GameObjectPool::take_or_make(const eng::Ref<GameObject>& template_object) {
    const GameObject* t = template_object.get();
    // The queue is tried before the null check, so a missing template matters only once no idle
    // object is left.
    if (GameObject* go = take_idle(queue_of(t))) return go;
    if (!t) {
        eng::log_error("GameObjectPool: no template to make a new object from");
        return nullptr;
    }
    return eng::instantiate(*t);
}

GameObject* GameObjectPool::GetPooledNumbers() { return take_or_make(damageNumberTemplate); }

GameObject* GameObjectPool::GetPooledCoin() { return take_or_make(goldCoinTemplate); }

void GameObjectPool::ReleaseDamageNumber(GameObject* go) { park(go, queue_of(damageNumberTemplate.get())); }

void GameObjectPool::ReleaseGoldCoin(GameObject* go) { park(go, queue_of(goldCoinTemplate.get())); }

void GameObjectPool::Clear() {
    // Only the references are dropped; no object is destroyed here.
    queues_.clear();
    dinamicPools.clear();
}

// ---- Keyed queues -------------------------------------------------------------------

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
        if (GameObject* go = take_idle(it->second->pool)) {
            // Only the local transform and the name are reset; other state from the last use
            // remains.
            CopyTransform(&template_object, go);
            go->set_name(template_object.name());
            return go;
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
    // Without a queue nothing could hand the object out again.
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
    // Removes one registration: {A, A, B} becomes {A, B} when A withdraws.
    if (o != owners.end()) owners.erase(o);
    if (!owners.empty()) return;
    // Moved out first, because the erase destroys the pool and leaves owners dangling.
    Queue queue = std::move(it->second->pool);
    dinamicPools.erase(it);
    if (!queue.empty()) {
        if (is_active_and_enabled()) start_routine(empty_queue(std::move(queue)));
        else
            for (auto& r : queue)
                if (idle(r.get())) eng::destroy(r.get());
    }
}

// Takes the queue by value, since its pool entry is already gone while this runs over several
// frames.
eng::Routine GameObjectPool::empty_queue(Queue queue) {
    // At most one object a frame, so the end of a wave never stalls a frame.
    while (!queue.empty()) {
        GameObject* go = queue.front().get();
        queue.pop_front();
        // Checked at each turn, as objects can change between frames; skipped entries cost no
        // frame.
        if (idle(go)) {
            eng::destroy(go);
            co_await eng::NextFrame{};
        }
    }
}

}  // namespace vexlo
