#include "actors/EnemyLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/EnemyLogicBoids.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/Camera_Effects.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using Feature = EnemyLogic::EnemyFeature;
using FT = EnemyLogic::EnemyFeature::FeatureType;

VEXLO_REGISTER_COMPONENT(EnemyLogic);

template <class C>
void EnemyLogic::describe_fields(eng::Fields<C>& f) {
    f.add("unique_id", &EnemyLogic::unique_id)
        .add("baseSpeed", &EnemyLogic::baseSpeed, eng::Range<float>{0.0f, 1000.0f})  // tiles per second
        .add("speedVariance", &EnemyLogic::speedVariance, eng::Range<float>{0.0f, 1000.0f})
        .add("damage", &EnemyLogic::damage)
        .add("phisical_armor", &EnemyLogic::phisical_armor)
        .add("SE_onHit", &EnemyLogic::SE_onHit)
        .add("SE_onDeath", &EnemyLogic::SE_onDeath)
        .add("max_hp", &EnemyLogic::max_hp, eng::Range<int>{1, std::numeric_limits<int>::max()})
        .add("drop", &EnemyLogic::drop)
        .add("dropset", &EnemyLogic::dropset)
        .add("drop_chance", &EnemyLogic::drop_chance, eng::Range<float>{0.0f, 100.0f})
        .add("resistanceToKickback", &EnemyLogic::resistanceToKickback)
        .add("isBoss", &EnemyLogic::isBoss)
        .add("suppressBulletTime", &EnemyLogic::suppressBulletTime)
        .add("ignoreDespawn", &EnemyLogic::ignoreDespawn)
        .add("destroyOnDespawn", &EnemyLogic::destroyOnDespawn)
        .add("backOnTargetPositionOnDespawn", &EnemyLogic::backOnTargetPositionOnDespawn)
        .add("PREDICTION_TIME_SECONDS", &EnemyLogic::PREDICTION_TIME_SECONDS)
        .add("_penetrationCost", &EnemyLogic::_penetrationCost)
        .add("resistanceToFreeze", &EnemyLogic::resistanceToFreeze)
        .add("features", &EnemyLogic::features)
        .custom(
            "targetType",
            [](EnemyLogic& e, const nlohmann::json& j) {
                static const char* names[] = {"None", "Player", "GameObject", "RandomDirection"};
                if (j.is_number_integer()) {
                    int v = j.get<int>();
                    if (v < 0 || v > 3) throw eng::DataError("targetType: out of range");
                    e.targetType = static_cast<TargetType>(v);
                    return;
                }
                std::string s = j.get<std::string>();
                for (int i = 0; i < 4; ++i)
                    if (s == names[i]) {
                        e.targetType = static_cast<TargetType>(i);
                        return;
                    }
                throw eng::DataError("targetType: unknown value '" + s + "'");
            },
            [](const EnemyLogic& e) { return nlohmann::json(static_cast<int>(e.targetType)); })
        .add("target_object", &EnemyLogic::target_object)
        .add("target_offset", &EnemyLogic::target_offset)
        .add("damageToDestructable", &EnemyLogic::damageToDestructable);
}

template void EnemyLogic::describe_fields<EnemyLogic>(eng::Fields<EnemyLogic>&);
template void EnemyLogic::describe_fields<EnemyLogicBoids>(eng::Fields<EnemyLogicBoids>&);

// ---- Random source -------------------------------------------------------------

std::mt19937& EnemyLogic::general_random() { return eng::GlobalRandom::generator(); }

float EnemyLogic::random_value() {
    return static_cast<float>(general_random()() >> 8) * (1.0f / 16777215.0f);  // [0, 1]
}

float EnemyLogic::random_range(float lo, float hi) { return lo + (hi - lo) * random_value(); }

PlayerLogic* EnemyLogic::current_hero() {
    if (GameObject* p = GameLogic::run.Player.get()) return p->get_component<PlayerLogic>();
    if (LevelSettings* l = LevelSettings::Instance.get()) return l->player.get();
    return nullptr;
}

namespace {

bool only_lights(const GameObject& go) {
    for (auto& c : go.components())
        if (!dynamic_cast<const eng::Light2D*>(c.get())) return false;
    return true;
}

}  // namespace

void EnemyLogic::paint(Color c) {
    if (eng::SpriteRenderer* s = sprite_.get()) s->color = c;
}

// ---- Set-up ----------------------------------------------------------------------

void EnemyLogic::awake() {
    body_ = game_object().get_component<eng::Rigidbody2D>();
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    animator_ = game_object().get_component<SpriteAnimator>();
    for (auto& f : features) {
        if (f.type != FT::DeactivateChildOnStart) continue;
        int r = NetworkLogic::client_random.Next(100);
        if (!(f.value1 > static_cast<float>(r))) continue;
        GameObject* child = f.value3.get();
        if (!child) continue;
        if (child != &game_object() && only_lights(*child)) eng::destroy(child);
        else child->set_active(false);
    }
}

void EnemyLogic::start() { Initialize(); }

void EnemyLogic::Initialize() {
    if (initialized_) return;
    if (LevelSettings* l = LevelSettings::Instance.get()) {
        x_camera_allowance = static_cast<float>(l->x_camera_allowance);
        y_camera_allowance = static_cast<float>(l->y_camera_allowance);
    }
    ApplyEnemyChangesFromLevel();
    start_features();
    _hp = static_cast<float>(max_hp_c);
    UPDATE_INDEX_ENEMY_COUNTER = (UPDATE_INDEX_ENEMY_COUNTER + 1) % 12;
    slow_update_index = UPDATE_INDEX_ENEMY_COUNTER;
    if (isBoss) {
        if (GameObject* bar = game_object().find("HealthBar_Fill"); bar && bar != &game_object()) {
            healthBar_sprite_ = bar->get_component<eng::SpriteRenderer>();
            healthBar_transform_fullscale_ = bar->transform().local_scale().x;
            if (auto* s = healthBar_sprite_.get()) s->color = Color{0, 1, 0, 1};
        }
    }
    if (auto* s = sprite_.get()) defaultColor = s->color;
    if (SpriteAnimator* a = animator_.get()) {
        if (auto* s = sprite_.get()) a->Setup(s);
        a->set_enabled(false);  // runs only while the enemy is in view
        // Its death clips, named by facing ("..6_death", "..0_death" the fallback).
        animations.clear();
        for (const AnimationData& clip : a->animations)
            if (clip.key.ends_with("_death")) animations.push_back(clip.key);
    }
    Start_Shadow();
    initialized_ = true;
}

void EnemyLogic::ApplyEnemyChangesFromLevel() {
    max_hp_c = max_hp;
    damage_c = damage;
    movementSpeed_c = baseSpeed + speedVariance * (random_value() - 0.5f) * 2.0f;
    if (enemyChanges) {
        const EnemyChanges& c = *enemyChanges;
        max_hp_c = static_cast<int>(std::trunc(static_cast<float>(max_hp * c.hp_percent) / 100.0f +
                                               static_cast<float>(c.hp_plus)));
        movementSpeed_c = movementSpeed_c * static_cast<float>(c.speed_percent) / 100.0f + static_cast<float>(c.speed_plus);
        damage_c = static_cast<int>(std::trunc(static_cast<float>(damage * c.damage_percent) / 100.0f +
                                               static_cast<float>(c.damage_plus)));
    }
}


void EnemyLogic::Start_Shadow() {
    eng::Transform* t = game_object().transform().find("xShadow");
    shadow_ = t ? &t->game_object() : nullptr;
    if (LevelSettings* level = LevelSettings::Instance.get(); level && shadow_.get()) {
        if (level->dropShadowOpacity < 0.2f) {
            eng::destroy(shadow_.get());
            shadow_.reset();
        } else if (auto* s = shadow_->get_component<eng::SpriteRenderer>()) {
            s->color.a = level->dropShadowOpacity;
            s->order_in_layer = 3;
        }
    }
    if (GameObject* s = shadow_.get()) s->set_active(false);
}

void EnemyLogic::Setup(EnemyLogic&) {}

// ---- Per step ----------------------------------------------------------------------

void EnemyLogic::FixedUpdateGamelogic() {
    if (GameLogic::run.Paused) return;
    if (!alive_) {
        run_dead_features();
        return;
    }
    if (!updatable_features.empty()) update_features();
    if (slow_update_index == GameLogic::run.slow12_update_index) SlowUpdate();
    if (flash_duration < flash_total_duration) {
        paint(flash_color);
        if (++flash_duration >= flash_total_duration) {
            flash_total_duration = 0;
            restoreColor();
        }
    }
    damage_destructables_tick();
    if (alive_) move_step(GameLogic::process.GamePlayFixedDeltaTime);
    else run_dead_features();
}


void EnemyLogic::SlowUpdate() {
    update_control_to_target();
    frame_displacement = calculateFrameDisplacement();
    update_animation_direction();
    if (!ignoreDespawn && !stopMovement) CheckIfLeftCamera();
}

Vec2 EnemyLogic::calculateFrameDisplacement() {
    return control_direction * movementSpeed_c * GameLogic::process.GamePlayFixedDeltaTime;
}


// ---- Visibility ------------------------------------------------------------------

void EnemyLogic::on_became_visible() {
    if (!alive_) return;
    visible = true;
    if (GameObject* s = shadow_.get()) s->set_active(true);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(true);
    if (isBoss && !suppressBulletTime) {
        LevelSettings* l = LevelSettings::Instance.get();
        if (l && l->camera.get())
            if (Camera_Effects* fx = l->camera->game_object().get_component<Camera_Effects>()) fx->ShowBossBulletTime(&game_object());
        suppressBulletTime = true;
    }
    EnableAllColliders(true);
}

void EnemyLogic::on_became_invisible() {
    if (GameObject* s = shadow_.get()) s->set_active(false);
    if (SpriteAnimator* a = animator_.get()) a->set_enabled(false);
    EnableAllColliders(false);
    visible = false;
}


// ---- Removal -----------------------------------------------------------------------

void EnemyLogic::on_destroy() {
    if (LevelSettings* l = LevelSettings::Instance.get()) l->registry.report_removed(*this);
    body_.reset();
    sprite_.reset();
    animator_.reset();
    animations.clear();
}

}  // namespace vexlo
