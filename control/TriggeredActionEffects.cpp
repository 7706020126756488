// The actions a scripted trigger runs when it fires.
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/TriggeredAction.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/NetworkLogic.h"
#include "presentation/ArrowBehaviour.h"
#include "presentation/Camera_Effects.h"
#include "presentation/GameObjectPool.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using AT = ActivatedAction::ActionType;

namespace {

// Null when there is no hero object or it has no PlayerLogic, so callers test the result before
// use.
PlayerLogic* the_hero() {
    if (eng::GameObject* h = GameLogic::run.Player.get()) return h->get_component<PlayerLogic>();
    return nullptr;
}

// An angle brought into (-180, 180].
float signed_angle(float a) {
    // fmod leaves a value between -360 and 360, so one shift is enough: 270 becomes -90, and -180
    // becomes 180.
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

}  // namespace

void TriggeredAction::Activate() {
    for (const ActivatedAction& a : actions) {
        // Relies on CreateArrow being the last action type handled here; a type placed after it in
        // the enum is skipped.
        if (static_cast<int32_t>(a.action_type) > static_cast<int32_t>(AT::CreateArrow)) continue;
        eng::safe_call("scripted action", [&] { perform(a); });
    }
}

void TriggeredAction::perform(const ActivatedAction& a) {
    eng::GameObject& self = game_object();
    switch (a.action_type) {
        case AT::DestroySelf: {
            GameObjectPool* pool = GameObjectPool::SharedInstance();
            eng::GameObject* target = a.O ? a.O.get() : &self;
            // The pool is chosen by the target's name. Without canPoolOnDestroy or a pool, the
            // action's own destroy_target decides.
            if (canPoolOnDestroy && pool) pool->ReleaseObjectToDynamicPool(target->name(), target);
            else a.destroy_target(self);
            break;
        }
        case AT::Istantiate:
            a.instantiate_at(self);
            break;
        case AT::DamageV1:
            damage(a);
            break;
        case AT::TeleportToObject:
            teleport(a);
            break;
        case AT::CloneToObjects:
            clone_to(a);
            break;
        case AT::EquipWeapon:
            if (PlayerLogic* p = the_hero(); p && a.O) p->collectWeapon(*a.O, a.X, TimeAccumulationMode::Max);
            break;
        case AT::ShootWeapon:
            shoot_weapon(a);
            break;
        case AT::PlayAnimation:
            play_animation(a);
            break;
        case AT::EquipData:
            if (PlayerLogic* p = the_hero(); p && a.D) p->collectEquipment(*a.D, a.X, TimeAccumulationMode::Max);
            break;
        case AT::ActivateComponentS:
            switch_component(a, true);
            break;
        case AT::DeactivateComponentS:
            switch_component(a, false);
            break;
        case AT::ForceDown:
            break;
        case AT::ChangeWeatherToXPowerY: {
            // X carries the number of the weather type, with its fraction dropped. The range is
            // checked before the cast, so that a number outside the enum is logged and not passed
            // on.
            const int type = static_cast<int>(a.X);
            Camera_Effects* fx = Camera_Effects::Instance.get();
            if (!fx || type < 0 || type > static_cast<int>(WeatherType::cloudy))
                eng::log_warning("Scripted weather change on " + self.name() + ": no camera weather or no weather " +
                                 std::to_string(type));
            else fx->ChangeWeather(static_cast<WeatherType>(type), a.Y, a.Z);
            break;
        }
        case AT::StopProjectile:
            if (ProjectileBehaviour* p = self.get_component<ProjectileBehaviour>()) p->stop_for_time(a.X);
            break;
        case AT::CreateArrow:
            create_arrow();
            break;
    }
}

void TriggeredAction::damage(const ActivatedAction& a) {
    const int amount = static_cast<int>(a.X);
    const eng::Vec2 here = game_object().transform().position();
    // A copy: damage may end objects and so change the list.
    const auto objects = triggeringObjects;
    for (const auto& r : objects) {
        eng::GameObject* go = r.get();
        if (!go) continue;
        // The trigger type decides who can be hurt. With a bullet, distance, time or angle trigger
        // neither branch applies and nobody is.
        if (forEnemy()) {
            EnemyLogic* e = go->get_component<EnemyLogic>();
            if (!e) continue;
            const eng::Vec2 d = go->transform().position() - here;
            // An enemy almost exactly on the trigger gets a zero direction, since normalizing such
            // a short vector would divide by nearly 0.
            const eng::Vec2 dir = d.magnitude() < 0.00001f ? eng::Vec2{} : d.normalized();
            e->applyDamage(static_cast<float>(amount), false, dir, false, 0);
        } else if (forPlayer()) {
            if (PlayerLogic* p = go->get_component<PlayerLogic>()) p->applyDamageFromAction(&game_object(), amount);
        }
    }
}

// With a destination, everyone moves by the vector from the trigger to it plus X and Y, and so
// keeps their offset. For a trigger at (2, 0), a destination at (10, 5) and X 1, the move is (9,
// 5), and an object at (3, 0) lands at (12, 5). Without one, X and Y are the whole move.
void TriggeredAction::teleport(const ActivatedAction& a) {
    eng::Vec2 move{a.X, a.Y};
    if (eng::GameObject* dest = a.O.get()) move += dest->transform().position() - game_object().transform().position();
    for (const auto& r : triggeringObjects)
        if (eng::GameObject* go = r.get()) go->transform().translate(move);
    // Later actions in the same list find no objects after this, so the order of the actions
    // matters.
    triggeringObjects.clear();
}

// Spreads each object over the markers in ArrayX: with three markers, two copies are made and the
// original itself goes to the third.
void TriggeredAction::clone_to(const ActivatedAction& a) {
    eng::GameObject& self = game_object();
    const auto objects = triggeringObjects;
    // Emptied before the copying, so that contacts caused by the new objects enter a fresh list
    // and not the one being walked. This happens even when there are no markers.
    triggeringObjects.clear();
    const size_t n = a.ArrayX.size();
    if (n == 0) return;
    for (const auto& r : objects) {
        eng::GameObject* original = r.get();
        if (!original) continue;
        for (size_t i = 0; i < n; ++i) {
            eng::GameObject* marker = a.ArrayX[i].get();
            if (!marker) continue;
            // The turn from the trigger's heading to the marker's, by the short way: marker 30 and
            // trigger 300 give -270, which becomes 90.
            const float delta = signed_angle(marker->transform().rotation() - self.transform().rotation());
            eng::GameObject* target =
                i + 1 < n ? eng::instantiate(*original, original->transform().position()) : original;
            if (!target) continue;
            bool turned = false;
            if (forBullet()) {
                ProjectileBehaviour* copy = target->get_component<ProjectileBehaviour>();
                ProjectileBehaviour* from = original->get_component<ProjectileBehaviour>();
                if (copy && from) {
                    // For the last marker, copy and from are the same projectile, which is then
                    // set up from itself to take the new heading.
                    copy->SetupClone(*from, delta);
                    turned = true;
                }
            } else if (forEnemy() && target != original) {
                EnemyLogic* copy = target->get_component<EnemyLogic>();
                EnemyLogic* from = original->get_component<EnemyLogic>();
                if (copy && from) {
                    // Only new enemies are set up and reported to the level; the original is moved
                    // and turned but not registered again.
                    copy->Setup(*from);
                    if (LevelSettings* l = LevelSettings::Instance.get()) l->RegisterRuntimeAddedEnemy(copy);
                }
            }
            const eng::Vec2 offset = marker->transform().position() - self.transform().position();
            target->transform().translate({a.X + offset.x, a.Y + offset.y});
            // A projectile's set-up already turned it with its heading.
            if (!turned) target->transform().set_rotation(target->transform().rotation() + delta);
        }
    }
}

void TriggeredAction::shoot_weapon(const ActivatedAction& a) {
    eng::GameObject* w = a.O.get();
    if (!w) return;
    // The object and its component have separate switches, so both are turned on.
    if (!w->active_self()) w->set_active(true);
    WeaponController* wc = w->get_component<WeaponController>();
    if (!wc) return;
    if (!wc->enabled()) wc->set_enabled(true);
    // The weapon is switched on for any carrier, but the shot animation and the starting position
    // below apply only when a projectile carries it.
    if (!game_object().get_component<ProjectileBehaviour>()) return;
    // A repeated action must not subscribe again, or one shot would start the clip several times.
    for (auto& [go, token] : watches_.weapons)
        if (go.get() == w) return;
    // The carrying projectile plays its firing clip at each shot, then moves on.
    eng::Ref<eng::GameObject> carrier(&game_object());
    const uint64_t token = wc->ProjectileFired.subscribe([carrier](ProjectileBehaviour*) {
        eng::GameObject* c = carrier.get();
        SpriteAnimator* anim = c ? c->get_component<SpriteAnimator>() : nullptr;
        if (!anim) return;
        eng::Ref<SpriteAnimator> ref(anim);
        anim->try_play("Fire", false, [ref] {
            if (SpriteAnimator* s = ref.get()) s->try_play("Move", true, nullptr);
        });
    });
    watches_.weapons.emplace_back(w, token);
    eng::Vec2 hero{};
    if (LevelSettings::hero_position(hero)) wc->parentLastPosition = hero;
}

// The first match wins: the object's own EnemyLogic, then its own SpriteAnimator, then the
// parent's EnemyLogic. With none of them the action does nothing.
void TriggeredAction::play_animation(const ActivatedAction& a) {
    eng::GameObject& self = game_object();
    if (EnemyLogic* e = self.get_component<EnemyLogic>()) {
        e->PlayAnimation(a.S);
        return;
    }
    if (SpriteAnimator* anim = self.get_component<SpriteAnimator>()) {
        // An animator that has not been set up yet is first given the object's sprite renderer, if
        // there is one.
        if (!anim->initialized())
            if (eng::SpriteRenderer* r = self.get_component<eng::SpriteRenderer>()) anim->Setup(r);
        anim->try_play(a.S, true, nullptr);
        return;
    }
    if (eng::GameObject* parent = self.parent())
        if (EnemyLogic* e = parent->get_component<EnemyLogic>()) e->PlayAnimation(a.S);
}

// Switches the first component whose type name equals S exactly; others of the same type stay as
// they are. Components about to be destroyed are passed over, so one of those alone leads to the
// warning.
void TriggeredAction::switch_component(const ActivatedAction& a, bool on) {
    for (auto& c : game_object().components())
        if (!c->destroyed_pending() && a.S == c->type_name()) {
            c->set_enabled(on);
            return;
        }
    eng::log_warning("Scripted action on " + game_object().name() + ": no component '" + a.S + "' to switch");
}

void TriggeredAction::create_arrow() {
    if (!ArrowBehaviour::CreateFor(game_object()))
        eng::log_warning("Scripted arrow on " + game_object().name() + ": the camera has no arrow template");
}

}  // namespace vexlo
