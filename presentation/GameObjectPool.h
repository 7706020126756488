#pragma once
// The scene's store of reusable objects: two fixed queues (damage-number digits and
// gold coins) and keyed pools that live while at least one owner has registered.
// Queued objects are inactive scene roots; destroyed ones are skipped when met.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace vexlo {

class Game_EnemySpawnEvent;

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

    eng::Ref<eng::GameObject> damageNumberTemplate;
    Queue damageNumbersPool;
    eng::Ref<eng::GameObject> goldCoinTemplate;
    Queue goldCoinsPool;
    std::map<std::string, std::unique_ptr<DynamicObjectPool>> dinamicPools;

    GameObjectPool() = default;
    // A copy (template instantiation) carries the templates, never queued objects.
    GameObjectPool(const GameObjectPool& o)
        : ComponentOf(o), damageNumberTemplate(o.damageNumberTemplate), goldCoinTemplate(o.goldCoinTemplate) {}

    // The scene's pool, or nullptr.
    static GameObjectPool* SharedInstance() { return shared_.get(); }

    eng::GameObject* GetPooledNumbers();
    eng::GameObject* GetPooledCoin();
    eng::GameObject* GetPooled(Queue& queue, const eng::GameObject* template_object);
    void ReleaseDamageNumber(eng::GameObject* go);
    void ReleaseGoldCoin(eng::GameObject* go);
    void ReleaseObjectToSpecificPool(eng::GameObject* go, Queue& queue);
    void CreateBasePoolOf(const eng::GameObject* template_object, Queue& queue, int count);
    void Clear();

    void CreateDynamicPool(Owner owner, const std::string& key);
    bool HasPool(const std::string& key) const;
    eng::GameObject* GetFromDynamicPool(const std::string& key, const eng::GameObject& template_object);
    static void CopyTransform(const eng::GameObject* source, eng::GameObject* target);
    void ReleaseObjectToDynamicPool(const std::string& key, eng::GameObject* go);
    void MarkDynamicPoolNotNeeded(const std::string& key, Owner owner);

    void PrepareParticleCannon(Owner owner, const eng::GameObject* template_object);
    void PrepareForEnemyWaveStart(const Game_EnemySpawnEvent& event);
    void OnEnemyWaveEnded(const Game_EnemySpawnEvent& event);

    void on_enable() override;

private:
    static void warn_no_pool(const std::string& key);
    static bool idle(const eng::GameObject* go);
    static void park(eng::GameObject* go, Queue& queue);
    eng::Routine empty_queue(Queue queue);

    static inline eng::Ref<GameObjectPool> shared_;
};

}  // namespace vexlo
