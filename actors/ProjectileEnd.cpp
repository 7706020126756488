/*
 * Ends a projectile's flight and disposes of its object. StartDestroy may leave a weapon behind
 * and play the destroy clip, then picks one of three exits: turning a launched enemy back into an
 * enemy, releasing to the pool, or destroying the object, each after destroyDelay. The pool and
 * enemy exits run CleanUpBeforeDestroy themselves, as do the two forced removals for game over and
 * weapon reset. That clean-up is guarded by the cleaned flag and lets go of data_, so whatever
 * needs the weapon's record has to run before it.
 */
#include "actors/ProjectileEnd.h"

#include "actors/ProjectileBehaviour.h"
#include <algorithm>
#include <cmath>

#include "actors/ProjectileHits.h"
#include "actors/EnemyLogic.h"
#include "actors/IDamageable.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/TriggeredAction.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "foundations/DesignDataReader.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/DamageBehaviour.h"
#include "control/GameObjectPool.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Vec2;

void ProjectileEnd::StartDestroy(ProjectileBehaviour& pb) {
    // Several causes can end the same flight; the flag lets the first one through, so the end
    // weapon and the delayed release are not started twice.
    if (pb.destroy_started) return;
    if (pb.detachDestroyAnimationFromParent) pb.transform().set_parent(nullptr, true);
    if (!pb.usesEnemyGameObject)
        if (auto* w = pb.game_object().get_component_in_children<WeaponController>()) w->game_object().set_active(false);
    // Runs after the child weapon is switched off and before any release, since it reads data_ and
    // the projectile's position, rotation and parent.
    spawn_end_weapon(pb);
    // Must come before destroyDelay is read below, because it can lengthen the delay to fit the
    // clip. It is skipped for a projectile that is exploding or that is really an enemy's object.
    if (!pb.exploding && !pb.usesEnemyGameObject) play_destroy_animation(pb);
    pb.destroy_started = true;
    // With a delay the object stays in the scene while its clip plays, so its circle is switched
    // off for that time.
    if (pb.destroyDelay > 0.0f)
        if (eng::CircleCollider2D* c = pb.circle_.get()) c->set_enabled(false);
    if (pb.usesEnemyGameObject) {
        pb.start_routine(RestoreEnemyGameObject(pb, pb.destroyDelay));
    } else if (pb.AllowPooling) {
        // No delay means no tween: the object is released within this call, and callers should not
        // expect pb to have data_ afterwards.
        if (pb.destroyDelay <= 0.0f) {
            releaseToPool(pb);
            return;
        }
        // In real time, and owned by this object: it never runs on a destroyed projectile.
        eng::TweenManager& tweens = eng::TweenManager::get();
        eng::Ref<ProjectileBehaviour> self(&pb);
        eng::Tween t = tweens.delayed_call(pb.destroyDelay, [self] {
            if (ProjectileBehaviour* p = self.get()) {
                // Zeroed before the release so that CleanUpBeforeDestroy does not kill the tween
                // that is running this callback.
                p->release_tween_ = 0;
                p->releaseToPool();
            }
        });
        tweens.set_unscaled(t.id(), true);
        tweens.set_owner(t.id(), pb.game_object().id());
        // Kept so that a clean-up arriving by another way during the wait can cancel the pending
        // release.
        pb.release_tween_ = t.id();
    } else {
        NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&pb.game_object()), pb.destroyDelay);
    }
}

void ProjectileEnd::spawn_end_weapon(ProjectileBehaviour& pb) {
    eng::GameObject* t = pb.weaponControllerOnEnd.get();
    // An end weapon needs an owner: without a live hero or enemy in data_ nothing is spawned.
    if (!t || !pb.data_ || (!pb.data_->player && !pb.data_->enemy)) return;
    eng::GameObject* go = eng::instantiate(*t);
    if (!go) return;
    // The new object's own position acts as an offset: at (0, 1), with the projectile at (5, 2),
    // it ends up at (5, 3).
    go->transform().set_position(go->transform().position() + pb.transform().position());
    WeaponController* w = go->get_component_in_children<WeaponController>();
    float life = 1.0f;
    if (w) {
        WeaponStats& d = w->Data_();
        if (pb.weaponControllerOnEndInheritScale) {
            const Vec2 s = go->transform().local_scale();
            // The forge scale multiplies each axis of the new object's scale: 1.5 with (2, 1)
            // forces bullets to (3, 1.5).
            w->volley.forced_bullet_scale = {pb.data_->forgeScaleMultiplier_c * s.x, pb.data_->forgeScaleMultiplier_c * s.y};
        }
        if (pb.weaponControllerOnEndSameRotation) w->volley.forced_bullet_rotation = pb.transform().rotation();
        if (PlayerLogic* hero = pb.data_->player.get()) {
            w->parentLastPosition = hero->Component::transform().position();
            d.enemy = pb.data_->enemy;
            // If StartDestroy has just detached the projectile there is no parent here, and the
            // weapon stays where it was placed.
            if (w->positionType == TypePosition::PlayerCentric)
                if (eng::Transform* parent = pb.transform().parent()) go->transform().set_parent(parent, true);
        } else if (EnemyLogic* enemy = pb.data_->enemy.get()) {
            w->parentLastPosition = enemy->Component::transform().position();
            d.player = pb.data_->player;
        }
        w->setOriginalData(pb.data_, SubWeaponType::OnEndWeapon);
        // A hero-centred end weapon lasts as long as its projectiles' destruction clip.
        SpriteAnimator* clip = w->prefab.get() ? w->prefab->get_component<SpriteAnimator>() : nullptr;
        if (w->positionType == TypePosition::PlayerCentric && clip && clip->has_animation("Destroy") &&
            clip->animation_duration("Destroy") > 0.0f) {
            // Refreshed first because the next line reads bulletLife_c. A clip of 0.5 and a bullet
            // life of 2 give a lifetime of 2.5 instead of the default 1.
            w->refresh_weapon_stats();
            life = clip->animation_duration("Destroy") + d.bulletLife_c;
        }
        if (d.dirty) w->refresh_weapon_stats();
    }
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(go), life);
}

void ProjectileEnd::play_destroy_animation(ProjectileBehaviour& pb) {
    if (pb.data_)
        if (SoundManager* sound = SoundManager::Instance.get())
            sound->playSEClip(pb.data_->soundWhenBulletExplodes, pb.transform().position());
    if (GameLogic::Instance)
        for (auto& f : pb.features) BulletFeatures::start_destroy(pb, *f);
    SpriteAnimator* a = pb.animator_.get();
    if (!a || !a->has_animation("Destroy")) return;
    // The delay can grow here but not shrink: a clip of 0.5 turns a delay of 0.2 into 0.483, while
    // a delay of 1 stays 1.
    pb.destroyDelay = std::max(pb.destroyDelay, a->animation_duration("Destroy") - 0.017f);
    a->try_play("Destroy", true, nullptr);
    if (!pb.data_) return;
    float s = pb.data_->destroyAnimationScale;
    // Zero or less leaves the projectile's scale as it is.
    if (s <= 0.0f) return;
    // The clip grows with the blast: a scale of 1 with the radius raised from 2 to 3 becomes 1.5.
    // The 0.01 threshold keeps the division away from zero.
    if (pb.exploding && pb.data_->originalExplosionRadius > 0.01f) s *= pb.data_->explosionRadius_c / pb.data_->originalExplosionRadius;
    // Built from original_scale and not the current scale, so repeated calls do not compound.
    pb.transform().set_local_scale({s * pb.original_scale.x, s * pb.original_scale.y});
}

void ProjectileEnd::CleanUpBeforeDestroy(ProjectileBehaviour& pb, CleanUpSpawns spawns) {
    if (pb.cleaned) return;  // once per flight
    if (pb.release_tween_ != 0) {
        // The tween manager is touched only while an engine exists; the id is cleared either way.
        if (eng::Engine::current()) eng::TweenManager::get().kill(pb.release_tween_);
        pb.release_tween_ = 0;
    }
    if (pb.data_) {
        auto& list = pb.data_->all_bullet_instances;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id() == pb.id()) {
                // Swaps the last entry into the gap, so removal is cheap but order is lost:
                // removing A from A, B, C, D leaves D, B, C.
                list[i] = list.back();
                list.pop_back();
                break;
            }
    }
    pb.destroyDelay = 0.0f;
    pb.clear_pierce_list();
    // Features are cleaned while data_ is still set; it is dropped at the end of this method.
    if (pb.data_)
        for (auto& f : pb.features) BulletFeatures::clean_up(pb, *f, spawns);
    for (auto& go : pb.instancedGameObjects)
        if (go) NetworkLogic::MyDestroy(go);
    pb.instancedGameObjects.clear();
    pb.cleaned = true;
    pb.data_.reset();  // the weapon's record lives on only while projectiles fly
}

void ProjectileEnd::releaseToPool(ProjectileBehaviour& pb) {
    if (pb.cleaned) return;  // already released or removed
    CleanUpBeforeDestroy(pb, {});
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    // Pools are looked up by the object's name, so renaming a projectile changes where it goes.
    // Without a matching pool it is destroyed.
    if (pool && pool->HasPool(pb.game_object().name())) pool->ReleaseObjectToDynamicPool(pb.game_object().name(), &pb.game_object());
    else NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&pb.game_object()));
}

void ProjectileEnd::DestroyFromGameover(ProjectileBehaviour& pb, bool victory_begun) {
    // Once victory has begun, the clean-up is told not to spawn enemies; templates are off in both
    // cases.
    CleanUpBeforeDestroy(pb, {.templates = false, .enemies = !victory_begun});
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&pb.game_object()));
}

void ProjectileEnd::destroyFromWeaponController(ProjectileBehaviour& pb) {
    CleanUpBeforeDestroy(pb, {.templates = false, .enemies = true});
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&pb.game_object()));
}

// Changes when an object destroys itself, using the first TriggeredAction on it that has a
// destroy-self action. It throws when there is none or when its trigger is not ElapsedTime, in
// both cases before anything is written.
void ProjectileEnd::change_self_destroy_action_duration(eng::GameObject& go, float new_duration) {
    TriggeredAction* trigger = nullptr;
    for (auto& c : go.components())
        if (auto* t = dynamic_cast<TriggeredAction*>(c.get()); t && t->has_destroy_self()) {
            trigger = t;
            break;
        }
    if (!trigger)
        throw std::logic_error("Implementare caso in cui il destroy avviene con una timed action o su un oggetto "
                               "diverso da this.gameobject");
    if (trigger->trigger.type != TriggeredAction::TriggerType::ElapsedTime)
        throw std::logic_error("Implementare gestione trigger type differente");
    const float old = trigger->trigger.value1;
    trigger->trigger.value1 = new_duration;
    // Moves the running value by the same difference, so time already counted is kept: going from
    // 5 to 8 with 2 here gives 5, and the gap stays 3.
    trigger->trigger.temp_value1 = new_duration - old + trigger->trigger.temp_value1;
}

// Counts down its own copy of the delay, one fixed step per frame: 0.05 with a step of 0.02 waits
// three frames. With no delay it restores the enemy without waiting.
eng::Routine ProjectileEnd::RestoreEnemyGameObject(ProjectileBehaviour& pb, float delay) {
    while (delay > 0.0f) {
        delay -= GameLogic::process.GamePlayFixedDeltaTime;
        co_await eng::NextFrame{};
    }
    CleanUpBeforeDestroy(pb, {.templates = false, .enemies = true});
    pb.cleaned = false;  // a later removal of the enemy cleans up with spawning
    if (auto* e = pb.game_object().get_component<EnemyLogic>()) e->set_enabled(true);
    // The object lives on as an enemy, so the projectile behaviour is disabled instead of the
    // object being destroyed.
    pb.set_enabled(false);
}

}  // namespace vexlo
