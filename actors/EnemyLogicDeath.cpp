// Enemy damage and death: armour, the hit flash and number, shared hit points, the
// boss bar, children that appear or vanish with falling health, the drop roll, the
// death features, the death event, the kill statistic and the delayed removal.
#include <algorithm>
#include <cmath>

#include "actors/CoinCollector.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "foundations/NetworkLogic.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"
#include "presentation/ParticleEffects.h"
#include "presentation/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

void EnemyLogic::set_hp(float v) {
    _hp = v;
    if (eng::SpriteRenderer* bar = healthBar_sprite_.get()) {
        const float r = max_hp_c > 0 ? v / static_cast<float>(max_hp_c) : 0.0f;
        eng::Transform& t = bar->transform();
        const Vec2 s = t.local_scale();
        t.set_local_scale({r * healthBar_transform_fullscale_, s.y});
        if (r < 0.25f) bar->color = Color{1, 0, 0, 1};
        else if (r < 0.5f) bar->color = Color{1, 0.92156863f, 0.015686275f, 1};
        else bar->color = Color{0, 1, 0, 1};
    }
    const float ratio = max_hp_c > 0 ? v / static_cast<float>(max_hp_c) : 0.0f;
    for (auto& f : features) {
        GameObject* child = f.value3.get();
        if (!child || !(f.value1 > ratio)) continue;
        if (f.type == FT::ActivateChildHp && !child->active_self()) child->set_active(true);
        else if (f.type == FT::DeactivateChildHp && child->active_self()) child->set_active(false);
    }
    alive_ = v > 0.0f;
}

void EnemyLogic::flash(Color color, int duration) {
    flash_color = color;
    flash_total_duration = duration;
    flash_duration = 0;
}

void EnemyLogic::show_hp_change(int delta, bool critical) {
    if (!PerformanceOptions::ShowDamage) return;
    Color c = delta > 0 ? Color{0, 1, 0, 1} : critical ? Color{1, 0, 0, 1} : Color::white();
    DamageBehaviour::Show(Component::transform().position(), delta > 0 ? delta : -delta, c, 0.4f);
}

float EnemyLogic::applyDamage(float dmg, bool critical, Vec2 hit_direction, bool, int weapon_id) {
    // Scripted damage may reach an enemy that is already dying.
    if (!alive_) return 0.0f;
    const float dealt = dmg - static_cast<float>(phisical_armor);
    if (dealt <= 0.0f) return 0.0f;
    flash({defaultColor.r, 0, 0, defaultColor.a}, 10);
    show_hp_change(-static_cast<int>(std::trunc(dealt)), critical);
    set_hp(_hp - dealt);
    ParticleEffects::AtHit(Component::transform().position(), hit_direction.angle_deg());
    for (auto& f : features) {
        if (f.type != FT::SharedHp) continue;
        GameObject* partner_go = f.temp_value3.get();
        EnemyLogic* partner = partner_go ? partner_go->get_component<EnemyLogic>() : nullptr;
        // A partner that already died is not revived.
        if (!partner || partner == this || !partner->alive_) continue;
        partner->set_hp(_hp);
        if (partner->_hp <= 0.0f) partner->die(hit_direction, weapon_id);
    }
    if (_hp <= 0.0f) die(hit_direction, weapon_id);
    else if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(SE_onHit, Component::transform().position());
    return dealt;
}

bool EnemyLogic::drop_roll_passes(double r1, float chance_percent, float luckf) {
    const float chance = chance_percent * luckf / 100.0f;
    return r1 <= static_cast<double>(chance);
}

void EnemyLogic::roll_drops() {
    PlayerLogic* hero = current_hero();
    if (hero && hero->ForgeMode()) return;
    const double r1 = NetworkLogic::weapons_random.NextDouble();
    if (!drop_roll_passes(r1, drop_chance, hero ? hero->luckf_c : 1.0f)) return;
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    const Vec2 at = Component::transform().position();
    if (dropset) {
        const double r2 = NetworkLogic::weapons_random.NextDouble();
        if (GameObject* t = dropset->roll(r2)) level->drops.create_drop(*t, at, -1.0f);
    }
    if (GameObject* t = drop.get()) level->drops.create_drop(*t, at, -1.0f);
    // A thief gives back what it stole as one drop.
    if (CoinCollector* thief = game_object().get_component_in_children<CoinCollector>(true);
        thief && thief->coins_owned > 0.0f && thief->objectToDrop.get())
        level->drops.create_drop(*thief->objectToDrop, at + Vec2{1, 1}, thief->coins_owned);
}

const std::string* EnemyLogic::death_clip(const std::vector<std::string>& names, Vec2 control_direction) {
    auto ending = [&](const std::string& end) -> const std::string* {
        for (const std::string& n : names)
            if (n.ends_with(end)) return &n;
        return nullptr;
    };
    if (const std::string* n = ending(std::to_string(facing_code(control_direction)) + "_death")) return n;
    return ending("0_death");
}

float EnemyLogic::death_animation(Vec2, bool& started) {
    started = false;
    SpriteAnimator* a = animator_.get();
    if (a && !animations.empty()) {
        // Death clips by facing: the one of the way it was going, else the "0_death" one.
        if (const std::string* clip = death_clip(animations, control_direction)) {
            a->set_enabled(true);
            a->paused = false;
            a->play(*clip, false, nullptr);
            started = true;
        } else {
            paint(Color{1, 0, 0, 1});
        }
        return 0.4f;
    }
    if (a && a->has_animation("Destroy")) {
        a->set_enabled(true);
        a->play("Destroy", true, nullptr);
        started = true;
        return std::max(a->animation_duration("Destroy"), 0.0f);
    }
    return 0.0f;
}

std::vector<const GameObject*> EnemyLogic::death_particle_templates() const {
    std::vector<const GameObject*> out;
    for (const auto& f : features)
        if (f.type == FT::DeathSpawn)
            if (const GameObject* t = f.value3.get(); t && t->get_component<ParticleBehaviour>()) out.push_back(t);
    return out;
}

void EnemyLogic::death_spawn(const EnemyFeature& f, Vec2 direction_hit) {
    if (f.value1 > 0.0f && !(f.value1 > static_cast<float>(general_random()() % 100u))) return;
    GameObject* t = f.value3.get();
    if (!t) return;
    const ParticleBehaviour* from = t->get_component<ParticleBehaviour>();
    if (from && !PerformanceOptions::EnemyDeathParticles) return;
    GameObject* go = LevelSettings::instantiate_with_scatter(*t, Component::transform().position(), f.value2,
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
    pb->Play();
}

void EnemyLogic::run_death_features(Vec2 direction_hit, float& delay) {
    for (auto& f : features) {
        if (f.type == FT::DeathSpawn) {
            death_spawn(f, direction_hit);
        } else if (f.type == FT::DeathShader) {
            delay = std::max(delay, f.value1);
        } else if (f.type == FT::TriggerGameoverOnDeath) {
            // The run can no longer be saved, whether or not this death wins it.
            LevelStateManager::cansave = false;
            if (!another_game_ending_enemy_alive()) GameLogic::processVictoryGameOver();
        }
    }
}

bool EnemyLogic::another_game_ending_enemy_alive() const {
    auto* engine = eng::Engine::current();
    if (!engine) return false;
    for (EnemyLogic* e : engine->scenes().find_objects_of_type<EnemyLogic>(false)) {
        if (e == this || !e->alive_ || e->game_object().destroy_pending()) continue;
        for (const auto& f : e->features)
            if (f.type == FT::TriggerGameoverOnDeath) return true;
    }
    return false;
}

void EnemyLogic::die(Vec2 direction_hit, int weapon_id) {
    if (dying_) return;  // one death: one roll, one statistic
    dying_ = true;
    ParticleEffects::AtDeath(Component::transform().position());
    if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(SE_onDeath, Component::transform().position());
    if (GameObject* s = shadow_.get()) s->set_active(false);
    if (stopMovement_timer > 0.0f || stopMovement) stopMovement_end();
    roll_drops();
    bool started = false;
    float delay = death_animation(direction_hit, started);
    alive_ = false;
    if (!features.empty()) run_death_features(direction_hit, delay);
    onDie(*this);
    onDie.clear();
    // Nothing left to show while the object waits out its delay, unless it dissolves.
    const bool dissolves = std::any_of(features.begin(), features.end(),
                                       [](const auto& f) { return f.type == FT::DeathShader && f.value1 > 0.0f; });
    if (delay > 0.0f && !started && !dissolves)
        if (eng::SpriteRenderer* s = sprite_.get()) s->sprite = eng::Sprite{};
    if (eng::Rigidbody2D* b = body_.get()) b->set_velocity({});
    PlayerLogic* hero = current_hero();
    if (!(hero && hero->ForgeMode()))
        Statistics::record_enemy_defeated(unique_id, weapon_id, hero ? hero->unique_id : 0);
    if (LevelSettings* l = LevelSettings::Instance.get()) l->registry.report_died(*this);
    NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()), std::max(delay - 0.0166f, 0.0f));
}

void EnemyLogic::run_dead_features() {
    time_since_death += GameLogic::process.GamePlayFixedDeltaTime;
    for (auto& f : features) {
        if (f.type != FT::DeathShader || !(f.value1 > 0.0f)) continue;
        // The dissolve: the sprite's integrity falls from 1 to 0 over value1 seconds.
        if (eng::SpriteRenderer* s = sprite_.get()) s->integrity = 1.0f - time_since_death / f.value1;
    }
}

}  // namespace vexlo
