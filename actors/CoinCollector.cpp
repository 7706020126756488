/*
 * Lets an enemy notice coins around it, chase them and take them, while a player nearby takes
 * priority. The trigger callbacks keep the shared state, player_near and the coins_tofollow queue,
 * and steer turns it into the parent enemy's target and weight. start has to run first, because it
 * finds the two circles and the enemy and saves the weight that steer restores.
 */
#include "actors/CoinCollector.h"

#include <algorithm>
#include <cmath>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogicBoids.h"
#include "control/GameLogic.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

VEXLO_REGISTER_COMPONENT(CoinCollector);

void CoinCollector::describe(eng::Fields<CoinCollector>& f) {
    f.add("detection_collider", &CoinCollector::detection_collider)
        .add("collection_collider", &CoinCollector::collection_collider)
        .add("objectToDrop", &CoinCollector::objectToDrop);
}

void CoinCollector::start() {
    // Circles already assigned are kept. If the object has just one circle, it serves for both
    // noticing and taking.
    const auto circles = game_object().get_components<eng::CircleCollider2D>();
    // The largest circle notices, the smallest takes; the later one wins a tie.
    if (!detection_collider.get())
        for (eng::CircleCollider2D* c : circles)
            if (!detection_collider.get() || c->radius() >= detection_collider->radius()) detection_collider = c;
    if (!collection_collider.get())
        for (eng::CircleCollider2D* c : circles)
            if (!collection_collider.get() || c->radius() <= collection_collider->radius()) collection_collider = c;
    if (eng::Transform* p = game_object().transform().parent()) enemy = p->game_object().get_component<EnemyLogicBoids>();
    // steer changes TARGET_WEIGHT during a chase, so the starting value is kept to go back to.
    if (EnemyLogicBoids* e = enemy.get()) saved_targetweight = e->TARGET_WEIGHT;
}

bool CoinCollector::enemy_alive() const {
    EnemyLogicBoids* e = enemy.get();
    return e && e->is_alive();
}

float CoinCollector::detection_radius() const {
    return detection_collider.get() ? detection_collider->radius() : 0.0f;
}

float CoinCollector::collection_radius() const {
    return collection_collider.get() ? collection_collider->radius() : 0.0f;
}

// How far the other collider's edge lies from the enemy's centre.
float CoinCollector::distance_past(eng::Collider2D& other) const {
    const Vec2 at = other.game_object().transform().position();
    // Needs a live enemy reference, which the callers check first. A circle of radius 0.5 at
    // distance 5 gives 4.5; a collider of another shape is measured to its object's position.
    const float dist = (at - enemy->transform().position()).magnitude();
    const auto* circle = dynamic_cast<const eng::CircleCollider2D*>(&other);
    return dist - (circle ? circle->radius() : 0.0f);
}

void CoinCollector::forget(GameObject& coin) {
    // The coin is removed both as current target and from the queue, otherwise the enemy would go
    // on steering for it.
    if (EnemyLogicBoids* e = enemy.get(); e && e->target_object.get() == &coin) e->target_object.reset();
    std::erase_if(coins_tofollow, [&coin](const eng::Ref<GameObject>& r) { return r.get() == &coin; });
}

bool CoinCollector::collectCoin(GameObject& coin, CollectibleLogic& collectable) {
    // Collected or stolen already: it counts for nobody again.
    if (!enemy.get() || collectable.used_for_good()) return false;
    // A refusal leaves the count and the queue as they were; the value is added only after the
    // collectable accepts.
    if (!collectable.AttractCollectable(&enemy->game_object())) return false;
    coins_owned += collectable.immediateEffect.value;
    forget(coin);
    return true;
}

void CoinCollector::steer() {
    if (!enemy_alive()) return;
    EnemyLogicBoids& e = *enemy;
    using TT = EnemyLogic::TargetType;
    // The player comes first, then the oldest noticed coin, then wandering.
    if (player_near) {
        e.targetType = TT::Player;
        e.TARGET_WEIGHT = saved_targetweight;
    } else if (!coins_tofollow.empty()) {
        GameObject* coin = coins_tofollow.front().get();
        if (!coin || coin->destroy_pending()) {
            // Drops one dead entry per call; the next coin is looked at on the following call.
            coins_tofollow.erase(coins_tofollow.begin());
            return;
        }
        e.target_object = coin;
        e.targetType = TT::GameObject;
        // The weight is made non-negative for a coin; the other two branches put the saved one
        // back.
        e.TARGET_WEIGHT = std::fabs(e.TARGET_WEIGHT);
    } else if (e.targetType != TT::RandomDirection) {
        e.targetType = TT::RandomDirection;
        e.timerChangeDir = 0.0f;
        e.TARGET_WEIGHT = saved_targetweight;
    }
}

void CoinCollector::on_trigger_enter(eng::Collider2D& other) {
    if (GameLogic::run.Paused || !enemy.get()) return;
    GameObject& go = other.game_object();
    if (go.compare_tag("Player")) {
        // Both circles report contacts here. Only one near the detection circle's edge counts:
        // with a radius of 5, an edge distance between 4.4 and 5.6.
        if (std::fabs(distance_past(other) - detection_radius()) < 0.6f) player_near = true;
    } else if (go.compare_tag("Coin") && enemy_alive()) {
        auto* c = go.get_component<CollectibleLogic>();
        if (!c) return;
        const float d = distance_past(other);
        // Already within reach, the coin is taken at once; further out but inside the detection
        // circle it is queued, once only, as it can enter through either circle.
        if (d < collection_radius() + 0.1f) {
            collectCoin(go, *c);
        } else if (d < detection_radius() + 0.1f) {
            const bool known = std::any_of(coins_tofollow.begin(), coins_tofollow.end(),
                                           [&go](const eng::Ref<GameObject>& r) { return r.get() == &go; });
            if (!known && !c->used_for_good()) coins_tofollow.emplace_back(&go);
        }
    }
}

void CoinCollector::on_trigger_stay(eng::Collider2D& other) {
    if (!enemy.get()) return;
    GameObject& go = other.game_object();
    // Takes coins that were queued at the outer circle and have since come within reach. A
    // repeated contact does no harm, as collectCoin turns down a used coin.
    if (go.compare_tag("Coin") && enemy_alive())
        if (auto* c = go.get_component<CollectibleLogic>(); c && distance_past(other) < collection_radius() + 0.1f)
            collectCoin(go, *c);
    // The enemy hears this contact through our circles too: it skips it.
    enemy->ignore_next_stay_from_collider = &other;
}

void CoinCollector::on_trigger_exit(eng::Collider2D& other) {
    if (GameLogic::run.Paused || !enemy.get()) return;
    GameObject& go = other.game_object();
    if (go.compare_tag("Player")) {
        if (std::fabs(distance_past(other) - detection_radius()) < 0.6f) player_near = false;
    } else if (go.compare_tag("Coin") && enemy_alive()) {
        auto* c = go.get_component<CollectibleLogic>();
        // Leaving only the small circle must not drop the coin, so its edge has to be within 0.1
        // of the detection radius. A used-up coin that is not moving is dropped wherever it is.
        const bool left = std::fabs(distance_past(other) - detection_radius()) < 0.1f;
        if (left || (c && c->isUsedUp() && !c->moving)) forget(go);
    }
}

}  // namespace vexlo
