#pragma once
// The scene's store of reusable objects: one queue per template (damage-number
// digits, gold coins, damage numbers, anything prewarmed) and keyed queues that live
// while at least one owner has registered. Queued objects are inactive scene roots;
// destroyed ones are skipped when met.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace vexlo {

class GameObjectPool : public eng::ComponentOf<GameObjectPool> {
public:
    static constexpr const char* TypeName = "GameObjectPool";
    static void describe(eng::Fields<GameObjectPool>& f) {
        f.add("damageNumberTemplate", &GameObjectPool::damageNumberTemplate)
            .add("goldCoinTemplate", &GameObjectPool::goldCoinTemplate);
    }

    static constexpr const char* ParticleCannonPoolKey = "ParticleCannon";
    static constexpr const char* ParticleDirtPoolKey = "ParticleDirt";

    using Queue = std::deque<eng::Ref<eng::GameObject>>;
    // Owners are compared by identity; one owner registered twice must withdraw twice.
    using Owner = const void*;

    struct DynamicObjectPool {
        explicit DynamicObjectPool(Owner first) : registeredOwners{first} {}
        std::vector<Owner> registeredOwners;
        Queue pool;
    };

    eng::Ref<eng::GameObject> damageNumberTemplate;  // one digit of a damage number
    eng::Ref<eng::GameObject> goldCoinTemplate;
    std::map<std::string, std::unique_ptr<DynamicObjectPool>> dinamicPools;

    GameObjectPool() = default;
    // A copy (template instantiation) carries the templates, never queued objects.
    GameObjectPool(const GameObjectPool& o)
        : ComponentOf(o), damageNumberTemplate(o.damageNumberTemplate), goldCoinTemplate(o.goldCoinTemplate) {}

    // The scene's pool, or nullptr.
    static GameObjectPool* SharedInstance() { return shared_.get(); }

    // Template queues. take: an idle copy made active, or a new copy.
    eng::GameObject* take(const eng::GameObject& template_object);
    // Parks a copy, inactive and unparented, in its template's queue.
    void give_back(const eng::GameObject& template_object, eng::GameObject* go);
    // Makes inactive copies until the template's queue holds n.
    void prewarm(const eng::GameObject& template_object, int n);
    // Objects waiting in the template's queue (destroyed ones until they are met).
    size_t queued(const eng::GameObject& template_object) const;

    // The digit and coin queues; without their template nothing is made (logged).
    eng::GameObject* GetPooledNumbers();
    eng::GameObject* GetPooledCoin();
    void ReleaseDamageNumber(eng::GameObject* go);
    void ReleaseGoldCoin(eng::GameObject* go);
    void Clear();

    // Keyed queues.
    void CreateDynamicPool(Owner owner, const std::string& key);
    bool HasPool(const std::string& key) const;
    eng::GameObject* GetFromDynamicPool(const std::string& key, const eng::GameObject& template_object);
    static void CopyTransform(const eng::GameObject* source, eng::GameObject* target);
    void ReleaseObjectToDynamicPool(const std::string& key, eng::GameObject* go);
    void MarkDynamicPoolNotNeeded(const std::string& key, Owner owner);

    void on_enable() override;

private:
    static void warn_no_pool(const std::string& key);
    static bool idle(const eng::GameObject* go);
    static void park(eng::GameObject* go, Queue& queue);
    // The first idle object of the queue, made active; nullptr when none.
    static eng::GameObject* take_idle(Queue& queue);
    eng::GameObject* take_or_make(const eng::Ref<eng::GameObject>& template_object);
    Queue& queue_of(const eng::GameObject* template_object);
    eng::Routine empty_queue(Queue queue);

    std::unordered_map<uint64_t, Queue> queues_;
    static inline eng::Ref<GameObjectPool> shared_;
};

}  // namespace vexlo
