/*
 * Turns a killed enemy into its drops, effects, statistics and delayed removal. die() is the entry
 * and fixes the order: drops are rolled, the death animation gives a first delay, the death
 * features may lengthen it, then listeners, statistics and the registry are told and the object is
 * handed over for destruction. While it waits, run_dead_features() is called step by step and
 * fades the sprite. The state lives in the EnemyLogic passed in: dying_ guards against a second
 * death, and alive_ sends the enemy's step to the dead branch.
 */
#include "actors/EnemyDeath.h"

#include <algorithm>
#include <cmath>

#include "actors/CoinCollector.h"
#include "actors/EnemyLogic.h"
#include "actors/EnemySteering.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "foundations/NetworkLogic.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"
#include "presentation/ParticleEffects.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

// The luck factor scales the percentage before the comparison: a chance of 25 with luck 1.2 gives
// 0.3, so a roll of 0.3 or less passes. A product above 100 passes for any roll below 1.
bool EnemyDeath::drop_roll_passes(double r1, float chance_percent, float luckf) {
    const float chance = chance_percent * luckf / 100.0f;
    return r1 <= static_cast<double>(chance);
}

// One roll gates all the drops below it. The hero's forge mode leaves before the first draw, so
// such deaths take no number from weapons_random.
void EnemyDeath::roll_drops(EnemyLogic& e) {
    PlayerLogic* hero = EnemyLogic::current_hero();
    if (hero && hero->ForgeMode()) return;
    const double r1 = NetworkLogic::weapons_random.NextDouble();
    if (!drop_roll_passes(r1, e.drop_chance, hero ? hero->luckf_c : 1.0f)) return;
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    const Vec2 at = e.Component::transform().position();
    // The second number is drawn only after the gate has passed and a drop set exists. Drawing it
    // earlier would shift the sequence for later users of the same generator.
    if (e.dropset) {
        const double r2 = NetworkLogic::weapons_random.NextDouble();
        if (GameObject* t = e.dropset->roll(r2)) level->drops.create_drop(*t, at, -1.0f);
    }
    // The single drop comes in addition to the drop set's result, so one death can leave both.
    if (GameObject* t = e.drop.get()) level->drops.create_drop(*t, at, -1.0f);
    // A thief gives back what it stole as one drop.
    if (CoinCollector* thief = e.game_object().get_component_in_children<CoinCollector>(true);
        thief && thief->coins_owned > 0.0f && thief->objectToDrop.get())
        level->drops.create_drop(*thief->objectToDrop, at + Vec2{1, 1}, thief->coins_owned);
}

// Searches the whole list for the exact facing before it tries the fallback, so the order of the
// names cannot make "0_death" win over a better match. The result points into names and is valid
// only while that vector is left unchanged.
const std::string* EnemyDeath::death_clip(const std::vector<std::string>& names, Vec2 control_direction) {
    auto ending = [&](const std::string& end) -> const std::string* {
        for (const std::string& n : names)
            if (n.ends_with(end)) return &n;
        return nullptr;
    };
    if (const std::string* n = ending(std::to_string(EnemySteering::facing_code(control_direction)) + "_death")) return n;
    return ending("0_death");
}

// Returns how many seconds the body should stay, and reports through started whether a clip is
// playing. die() needs both: a delay without a clip makes it blank the sprite.
float EnemyDeath::death_animation(EnemyLogic& e, Vec2, bool& started) {
    started = false;
    SpriteAnimator* a = e.animator_.get();
    if (a && !e.animations.empty()) {
        // Death clips by facing: the one of the way it was going, else the "0_death" one.
        if (const std::string* clip = death_clip(e.animations, e.control_direction)) {
            a->set_enabled(true);
            a->paused = false;
            a->play(*clip, false, nullptr);
            started = true;
        } else {
            e.paint(Color{1, 0, 0, 1});
        }
        // The delay is the same whether a clip was found or the sprite was only painted red.
        return 0.4f;
    }
    // Reached when there is no list of "_death" clips. Here the delay follows the clip's own
    // length, held at 0 or above.
    if (a && a->has_animation("Destroy")) {
        a->set_enabled(true);
        a->play("Destroy", true, nullptr);
        started = true;
        return std::max(a->animation_duration("Destroy"), 0.0f);
    }
    return 0.0f;
}

// Picks the spawn features whose template itself carries a ParticleBehaviour. The pointers are
// borrowed from the features' handles, so the caller does not own them.
std::vector<const GameObject*> EnemyDeath::death_particle_templates(const EnemyLogic& e) {
    std::vector<const GameObject*> out;
    for (const auto& f : e.features)
        if (f.type == FT::DeathSpawn)
            if (const GameObject* t = f.value3.get(); t && t->get_component<ParticleBehaviour>()) out.push_back(t);
    return out;
}

void EnemyDeath::death_spawn(EnemyLogic& e, const EnemyLogic::EnemyFeature& f, Vec2 direction_hit) {
    // A value1 of 30 passes for draws 0 to 29, which is 30 in 100. Zero or less spawns without
    // drawing a number.
    if (f.value1 > 0.0f && !(f.value1 > static_cast<float>(EnemyLogic::general_random()() % 100u))) return;
    GameObject* t = f.value3.get();
    if (!t) return;
    const ParticleBehaviour* from = t->get_component<ParticleBehaviour>();
    // The option holds back particle bursts alone; other spawned objects still appear. It is
    // tested after the draw, so switching it does not change how many random numbers are used.
    if (from && !PerformanceOptions::EnemyDeathParticles) return;
    GameObject* go = LevelSettings::instantiate_with_scatter(*t, e.Component::transform().position(), f.value2,
                                                             from ? GameObjectPool::ParticleCannonPoolKey : "");
    ParticleBehaviour* pb = go ? go->get_component<ParticleBehaviour>() : nullptr;
    if (!pb) return;
    // A pooled burst may last have played another template: it takes this one's settings.
    if (eng::ParticleSystem* ps = pb->system(); from && ps) {
        ParticleBehaviour::CopyBehaviourSettings(*from, *pb);
        if (const eng::ParticleSystem* from_system = t->get_component<eng::ParticleSystem>())
            ParticleBehaviour::CopyParticleSystemSettings(*from_system, *ps);
    }
    // The burst flies on along the killing hit.
    pb->SetAngle(std::atan2(direction_hit.y, direction_hit.x) * eng::kRad2Deg);
    // Started last, once the copied settings and the angle are in place.
    pb->Play();
}

void EnemyDeath::run_death_features(EnemyLogic& e, Vec2 direction_hit, float& delay) {
    for (auto& f : e.features) {
        if (f.type == FT::DeathSpawn) {
            death_spawn(e, f, direction_hit);
        } else if (f.type == FT::DeathShader) {
            // Takes the longest time asked for: a clip of 0.4 seconds and a dissolve of 1.5 keep
            // the body for 1.5, so neither is cut short.
            delay = std::max(delay, f.value1);
        } else if (f.type == FT::TriggerGameoverOnDeath) {
            // The run can no longer be saved, whether or not this death wins it.
            LevelStateManager::cansave = false;
            // Victory waits for the last of the enemies that carry this feature; with two of them
            // alive, the first death does not end the run.
            if (!another_game_ending_enemy_alive(e)) GameLogic::processVictoryGameOver();
        }
    }
}

bool EnemyDeath::another_game_ending_enemy_alive(const EnemyLogic& e) {
    auto* engine = eng::Engine::current();
    if (!engine) return false;
    for (EnemyLogic* other : engine->scenes().find_objects_of_type<EnemyLogic>(false)) {
        // Enemies that are dead or about to be destroyed do not hold victory back, and neither
        // does the one now dying.
        if (other == &e || !other->alive_ || other->game_object().destroy_pending()) continue;
        for (const auto& f : other->features)
            if (f.type == FT::TriggerGameoverOnDeath) return true;
    }
    return false;
}

void EnemyDeath::die(EnemyLogic& e, Vec2 direction_hit, int weapon_id) {
    // alive_ cannot serve as this guard: set_hp() has already cleared it when applyDamage() calls
    // here.
    if (e.dying_) return;  // one death: one roll, one statistic
    e.dying_ = true;
    ParticleEffects::AtDeath(e.Component::transform().position());
    if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(e.SE_onDeath, e.Component::transform().position());
    if (GameObject* s = e.shadow_.get()) s->set_active(false);
    if (e.stopMovement_timer > 0.0f || e.stopMovement) e.stopMovement_end();
    roll_drops(e);
    bool started = false;
    float delay = death_animation(e, direction_hit, started);
    // Needed for callers that reach die() without taking the hit points to 0. It is set before the
    // features and listeners run, so they see a dead enemy.
    e.alive_ = false;
    if (!e.features.empty()) run_death_features(e, direction_hit, delay);
    e.onDie(e);
    // Cleared after the call, so no listener is kept by an object that is only waiting for
    // removal.
    e.onDie.clear();
    // Nothing left to show while the object waits out its delay, unless it dissolves.
    const bool dissolves = std::any_of(e.features.begin(), e.features.end(),
                                       [](const auto& f) { return f.type == FT::DeathShader && f.value1 > 0.0f; });
    // An enemy with death clips but none that fits has a delay of 0.4 and started false, so it
    // waits with an empty sprite.
    if (delay > 0.0f && !started && !dissolves)
        if (eng::SpriteRenderer* s = e.sprite_.get()) s->sprite = eng::Sprite{};
    if (eng::Rigidbody2D* b = e.body_.get()) b->set_velocity({});
    PlayerLogic* hero = EnemyLogic::current_hero();
    // Forge mode deaths are left out of the statistics, but the registry below still hears of
    // them.
    if (!(hero && hero->ForgeMode()))
        Statistics::record_enemy_defeated(e.unique_id, weapon_id, hero ? hero->unique_id : 0);
    if (LevelSettings* l = LevelSettings::Instance.get()) l->registry.report_died(e);
    // Removal is asked for slightly before the delay ends: 0.4 becomes 0.3834. The lower limit
    // keeps a delay of 0 from turning negative.
    NetworkLogic::MyDestroy(eng::Ref<GameObject>(&e.game_object()), std::max(delay - 0.0166f, 0.0f));
}

void EnemyDeath::run_dead_features(EnemyLogic& e) {
    e.time_since_death += GameLogic::process.GamePlayFixedDeltaTime;
    for (auto& f : e.features) {
        // Skipping a value1 of 0 or less also keeps the division below from dividing by zero. With
        // value1 at 2, the integrity is 0.75 after half a second.
        if (f.type != FT::DeathShader || !(f.value1 > 0.0f)) continue;
        // The dissolve: the sprite's integrity falls from 1 to 0 over value1 seconds.
        if (eng::SpriteRenderer* s = e.sprite_.get()) s->integrity = 1.0f - e.time_since_death / f.value1;
    }
}

}  // namespace vexlo
