/*
 * Carries out one scripted action for a trigger: perform picks a branch by the action's type and
 * passes on the trigger and the action's parameters, whose meaning differs from branch to branch
 * (X is an amount, an offset or a duration). Damage, teleport and cloning work on the trigger's
 * list of triggering objects, and the latter two also empty it. The other branches act on the
 * trigger's own object, on the hero or on an object named by the action. Nothing is returned, and
 * an action whose target or component is absent mostly ends without effect.
 */
#include "control/ActionEffects.h"

#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/AnimationView.h"
#include "control/GameLogic.h"
#include "control/GameObjectPool.h"
#include "control/LevelSettings.h"
#include "control/TriggeredAction.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

using AT = ActivatedAction::ActionType;

namespace {

// Null while no hero object is set or when it lacks a PlayerLogic, so callers test the result
// before using it.
PlayerLogic* the_hero() {
    if (eng::GameObject* h = GameLogic::run.Player.get()) return h->get_component<PlayerLogic>();
    return nullptr;
}

// An angle brought into (-180, 180].
float signed_angle(float a) {
    // fmod keeps the sign of its input and leaves a value between -360 and 360, so one correction
    // of a full turn is enough. For example 340 becomes -20, -270 becomes 90, and -180 becomes
    // 180.
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

}  // namespace

void ActionEffects::perform(TriggeredAction& t, const ActivatedAction& a) {
    eng::GameObject& self = t.game_object();
    switch (a.action_type) {
        case AT::DestroySelf: {
            GameObjectPool* pool = GameObjectPool::SharedInstance();
            // The action's object is the target if it has one, otherwise the trigger's own.
            // Pooling needs both the trigger's flag and an existing pool, which is given the
            // target's name as the key; failing either, the action's own destroy routine runs.
            eng::GameObject* target = a.O ? a.O.get() : &self;
            if (t.canPoolOnDestroy && pool) pool->ReleaseObjectToDynamicPool(target->name(), target);
            else a.destroy_target(self);
            break;
        }
        case AT::Istantiate:
            a.instantiate_at(self);
            break;
        case AT::DamageV1:
            damage(t, a);
            break;
        case AT::TeleportToObject:
            teleport(t, a);
            break;
        case AT::CloneToObjects:
            clone_to(t, a);
            break;
        case AT::EquipWeapon:
            if (PlayerLogic* p = the_hero(); p && a.O) p->collectWeapon(*a.O, a.X, TimeAccumulationMode::Max);
            break;
        case AT::ShootWeapon:
            shoot_weapon(t, a);
            break;
        case AT::PlayAnimation:
            play_animation(t, a);
            break;
        case AT::EquipData:
            if (PlayerLogic* p = the_hero(); p && a.D) p->collectEquipment(*a.D, a.X, TimeAccumulationMode::Max);
            break;
        case AT::ActivateComponentS:
            switch_component(t, a, true);
            break;
        case AT::DeactivateComponentS:
            switch_component(t, a, false);
            break;
        case AT::ForceDown:
            break;
        case AT::ChangeWeatherToXPowerY:
            WeatherRequested(self, static_cast<int>(a.X), a.Y, a.Z);
            break;
        case AT::StopProjectile:
            if (ProjectileBehaviour* p = self.get_component<ProjectileBehaviour>()) p->stop_for_time(a.X);
            break;
        case AT::CreateArrow:
            create_arrow(t);
            break;
    }
}

void ActionEffects::damage(TriggeredAction& t, const ActivatedAction& a) {
    // The fraction is cut off, so an X of 7.9 deals 7 to enemies and to the hero alike.
    const int amount = static_cast<int>(a.X);
    const eng::Vec2 here = t.game_object().transform().position();
    // A copy: damage may end objects and so change the list.
    const auto objects = t.triggeringObjects;
    for (const auto& r : objects) {
        eng::GameObject* go = r.get();
        if (!go) continue;
        if (t.forEnemy()) {
            EnemyLogic* e = go->get_component<EnemyLogic>();
            if (!e) continue;
            const eng::Vec2 d = go->transform().position() - here;
            // The direction points from the trigger to the enemy. When the two practically
            // coincide there is no direction to normalize, and a zero vector is passed instead.
            const eng::Vec2 dir = d.magnitude() < 0.00001f ? eng::Vec2{} : d.normalized();
            e->applyDamage(static_cast<float>(amount), false, dir, false, 0);
        } else if (t.forPlayer()) {
            if (PlayerLogic* p = go->get_component<PlayerLogic>()) p->applyDamageFromAction(&t.game_object(), amount);
        }
    }
}

// Every object gets the same shift, so a group keeps its formation. With a destination, the shift
// is the way from the trigger to it plus (X, Y): a trigger at (2, 0), a destination at (10, 5) and
// X = 1 give (9, 5). Without one, (X, Y) alone is the shift.
void ActionEffects::teleport(TriggeredAction& t, const ActivatedAction& a) {
    eng::Vec2 move{a.X, a.Y};
    if (eng::GameObject* dest = a.O.get()) move += dest->transform().position() - t.game_object().transform().position();
    for (const auto& r : t.triggeringObjects)
        if (eng::GameObject* go = r.get()) go->transform().translate(move);
    t.triggeringObjects.clear();
}

// Spreads each triggering object over the markers in ArrayX. The last marker takes the original
// and each earlier one a copy, so three valid markers turn one object into three with two
// instantiations. Empty markers are skipped; if the last one is empty, the original stays where it
// was. The trigger's list is emptied even when there are no markers.
void ActionEffects::clone_to(TriggeredAction& t, const ActivatedAction& a) {
    eng::GameObject& self = t.game_object();
    const auto objects = t.triggeringObjects;
    t.triggeringObjects.clear();
    const size_t n = a.ArrayX.size();
    if (n == 0) return;
    for (const auto& r : objects) {
        eng::GameObject* original = r.get();
        if (!original) continue;
        for (size_t i = 0; i < n; ++i) {
            eng::GameObject* marker = a.ArrayX[i].get();
            if (!marker) continue;
            const float delta = signed_angle(marker->transform().rotation() - self.transform().rotation());
            // The original must come last: copies start from its position and state, which the
            // steps below change once it is the target itself.
            eng::GameObject* target =
                i + 1 < n ? eng::instantiate(*original, original->transform().position()) : original;
            if (!target) continue;
            bool turned = false;
            if (t.forBullet()) {
                ProjectileBehaviour* copy = target->get_component<ProjectileBehaviour>();
                ProjectileBehaviour* from = original->get_component<ProjectileBehaviour>();
                if (copy && from) {
                    // For the last marker both pointers are the same projectile, so the set-up
                    // also has to work from an object onto itself.
                    copy->SetupClone(*from, delta);
                    turned = true;
                }
            } else if (t.forEnemy() && target != original) {
                EnemyLogic* copy = target->get_component<EnemyLogic>();
                EnemyLogic* from = original->get_component<EnemyLogic>();
                if (copy && from) {
                    copy->Setup(*from);
                    if (LevelSettings* l = LevelSettings::Instance.get()) l->RegisterRuntimeAddedEnemy(copy);
                }
            }
            // Placement is relative: the object keeps its distance from the trigger's centre and
            // is shifted by the marker's offset plus (X, Y).
            const eng::Vec2 offset = marker->transform().position() - self.transform().position();
            target->transform().translate({a.X + offset.x, a.Y + offset.y});
            // A projectile's set-up already turned it with its heading.
            if (!turned) target->transform().set_rotation(target->transform().rotation() + delta);
        }
    }
}

void ActionEffects::shoot_weapon(TriggeredAction& t, const ActivatedAction& a) {
    eng::GameObject* w = a.O.get();
    if (!w) return;
    if (!w->active_self()) w->set_active(true);
    WeaponController* wc = w->get_component<WeaponController>();
    if (!wc) return;
    if (!wc->enabled()) wc->set_enabled(true);
    if (!t.game_object().get_component<ProjectileBehaviour>()) return;
    // A weapon already watched by this trigger is not subscribed again; otherwise repeating the
    // action would start the firing clip several times per shot.
    for (auto& [go, token] : t.watches_.weapons)
        if (go.get() == w) return;
    // The carrying projectile plays its firing clip at each shot, then moves on.
    eng::Ref<eng::GameObject> carrier(&t.game_object());
    // The handler may run long after this call, so it holds a reference and looks the carrier up
    // at each shot, and again when the clip ends, in case it has gone by then.
    const uint64_t token = wc->ProjectileFired.subscribe([carrier](ProjectileBehaviour*) {
        eng::GameObject* c = carrier.get();
        AnimationView* anim = c ? c->get_component<AnimationView>() : nullptr;
        if (!anim) return;
        anim->view_play("Fire", false, [carrier] {
            eng::GameObject* o = carrier.get();
            if (AnimationView* s = o ? o->get_component<AnimationView>() : nullptr) s->view_play("Move", true, nullptr);
        });
    });
    t.watches_.weapons.emplace_back(w, token);
    eng::Vec2 hero{};
    // The weapon's last parent position is overwritten only when a hero position is available,
    // never with the zero default.
    if (LevelSettings::hero_position(hero)) wc->parentLastPosition = hero;
}

// The first match wins: an enemy on the object itself, then its own animation view, then an enemy
// on the direct parent, which lets a trigger on a child object animate its owner.
void ActionEffects::play_animation(TriggeredAction& t, const ActivatedAction& a) {
    eng::GameObject& self = t.game_object();
    if (EnemyLogic* e = self.get_component<EnemyLogic>()) {
        e->PlayAnimation(a.S);
        return;
    }
    if (AnimationView* anim = self.get_component<AnimationView>()) {
        anim->view_bind_renderer();
        anim->view_play(a.S, true, nullptr);
        return;
    }
    if (eng::GameObject* parent = self.parent())
        if (EnemyLogic* e = parent->get_component<EnemyLogic>()) e->PlayAnimation(a.S);
}

// Switches only the first component whose type name equals S exactly. One already marked for
// destruction is passed over, so a live one of the same type further on can still be found.
void ActionEffects::switch_component(TriggeredAction& t, const ActivatedAction& a, bool on) {
    for (auto& c : t.game_object().components())
        if (!c->destroyed_pending() && a.S == c->type_name()) {
            c->set_enabled(on);
            return;
        }
    eng::log_warning("Scripted action on " + t.game_object().name() + ": no component '" + a.S + "' to switch");
}

void ActionEffects::create_arrow(TriggeredAction& t) {
    ArrowRequested(t.game_object());
}

}  // namespace vexlo
