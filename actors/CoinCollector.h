#pragma once
// A coin thief, on a child of a flocking enemy: it notices gold lying near the enemy
// and steers the enemy to it, steals coins inside its small circle (flying ones at
// once, lying ones once they have homed in), and gives the carried value back as one
// gold drop when the enemy dies. Near the hero it turns the enemy on the hero.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/CircleCollider2D.h"

namespace vexlo {

class CollectibleLogic;
class EnemyLogicBoids;

class CoinCollector : public eng::ComponentOf<CoinCollector> {
public:
    static constexpr const char* TypeName = "CoinCollector";
    static void describe(eng::Fields<CoinCollector>& f);

    eng::Ref<eng::CircleCollider2D> detection_collider;
    eng::Ref<eng::CircleCollider2D> collection_collider;
    eng::Ref<eng::GameObject> objectToDrop;

    std::vector<eng::Ref<eng::GameObject>> coins_tofollow;
    eng::Ref<EnemyLogicBoids> enemy;
    float saved_targetweight = 0.0f;
    float coins_owned = 0.0f;
    bool player_near = false;

    // Hands the coin to the enemy; counts it when it was consumed (true).
    bool collectCoin(eng::GameObject& coin, CollectibleLogic& collectable);
    // The enemy's target for this frame: the hero when near, else the first coin
    // noticed, else a random heading.
    void steer();

    void start() override;
    void update() override { steer(); }
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_stay(eng::Collider2D& other) override;
    void on_trigger_exit(eng::Collider2D& other) override;

private:
    bool enemy_alive() const;
    float distance_past(eng::Collider2D& other) const;
    void forget(eng::GameObject& coin);
    float detection_radius() const;
    float collection_radius() const;
};

}  // namespace vexlo
