/*
 * Turns a collected item into changes on the hero. Collect applies the immediate effect first,
 * then passes a carried weapon or piece of equipment to collectWeapon or collectEquipment, and
 * reports to Statistics once that has succeeded. The class holds no state: timers and lists live
 * on PlayerLogic, drops and enemies are reached through LevelSettings. Timed equipment sits in
 * temporary_equips, where update_temporary_equips drains its life; adding or removing an entry is
 * followed by onEquipmentChanged so that the hero's stats match the list.
 */
#include "actors/PlayerPickups.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

using eng::GameObject;
using T = PowerUpData::Type;
using Op = PowerUpData::Operation;

namespace {
const char* op_name(Op op) {
    for (const EnumName& n : PowerUpData::OperationNames())
        if (n.value == static_cast<int32_t>(op)) return n.name;
    return "?";
}
const char* effect_name(T t) {
    for (const EnumName& n : PowerUpData::TypeNames())
        if (n.value == static_cast<int32_t>(t)) return n.name;
    return "?";
}
}  // namespace

// Refuses just one case, a heal at full health. A negative Hp value is damage and stays
// collectable. Collect repeats this test itself, so the two must be changed together.
bool PlayerPickups::can_collect(const PlayerLogic& p, const CollectibleLogic& coll) {
    const PowerUpData& e = coll.immediateEffect;
    return !(e.type == T::Hp && e.value > 0.0f && p.hp_ >= p.max_hp_c);
}

bool PlayerPickups::Collect(PlayerLogic& p, CollectibleLogic& coll) {
    const PowerUpData& e = coll.immediateEffect;
    // The hero's duration multiplier stretches timed effects: 10 s at 1.5 gives 15 s. A result of
    // zero means the item carries no time limit.
    const float t = e.duration_seconds * p.consumable_duration_c;
    switch (e.type) {
        case T::Hp:
            if (e.value > 0.0f) {
                if (p.hp_ >= p.max_hp_c) return false;
                // Add heals the value itself, AddPercentualToMax a share of the maximum: with 200
                // max, a value of 25 and a heal multiplier of 1.5 it is 200 * 0.375 = 75. Another
                // operation is logged and leaves the amount at 0.
                float amount = 0.0f;
                if (e.operation == Op::Add) amount = e.value * p.heal_multiplier_c;
                else if (e.operation == Op::AddPercentualToMax) amount = p.max_hp_c * (e.value * p.heal_multiplier_c / 100.0f);
                else
                    eng::log_error(std::string(op_name(e.operation)) + " in not implemented for effect " + effect_name(e.type));
                // Fractions are cut off, so 12.7 heals 12.
                const float whole = std::trunc(amount);
                p.set_hp(std::min(p.max_hp_c, p.hp_ + whole));
                p.show_hp_change(static_cast<int>(whole), false);
            } else {
                // The sign is turned round because damage is passed as a positive number: -15.5
                // becomes 15.
                p.applyDamage_internal(std::trunc(-e.value));
            }
            break;
        case T::Xp:
            if (e.operation == Op::AttractAll) {
                p.attracting_exp_duration = e.duration_seconds;
                if (LevelSettings* l = LevelSettings::Instance.get())
                    l->drops.for_each_exp([&](CollectibleLogic& c) { c.set_follow_gameobject(&p.game_object()); });
            } else {
                p.exp += e.value * p.exp_multiplier_c;
                p.check_xp();
                GameLogic::run.ui_exp_dirty = true;
                GameLogic::run.ui_any_dirty = true;
            }
            break;
        case T::Gold:
            if (e.operation == Op::AttractAll) {
                if (LevelSettings* l = LevelSettings::Instance.get())
                    l->drops.for_each_gold([&](CollectibleLogic& c) { c.set_follow_gameobject(&p.game_object()); });
            } else {
                const float change = e.value * p.gold_multiplier_c;
                GameLogic::profile.change_gold(change);
                Statistics::run.gold_earned += change;
            }
            break;
        case T::Enemies:
            if (LevelSettings* l = LevelSettings::Instance.get()) {
                for (EnemyLogic* enemy : l->registry.all_enemies.live()) {
                    // Dead enemies and those already waiting for destruction are passed over, so
                    // die does not run on them again.
                    if (!enemy->is_alive() || enemy->game_object().destroy_pending()) continue;
                    if (e.operation == Op::StopMovement)
                        enemy->StopMovement(t * (1.0f - enemy->resistanceToFreeze), eng::Color{0.55f, 0.8f, 1.0f, 1.0f}, true);
                    else if (e.operation == Op::Destroy)
                        enemy->die({}, 0);
                }
            }
            break;
        case T::WeaponChest:
            p.refresh_equipment_availability_and_levelups();
            p.show_weapon_levelup_screen();
            break;
        // These types have no immediate effect here. They are listed so that they skip the warning
        // below and go on to the carried weapon or equipment.
        case T::None:
        case T::Damage:
        case T::Speed:
        case T::Armor:
        case T::TreasureChest:
        case T::SpawnGameObject: break;
        default:
            eng::log_warning("Collection Effect Not Implemented : " + std::to_string(static_cast<int>(e.type)));
            break;
    }
    bool result = true;
    // A weapon takes precedence: when one is set, collectedEquipData is not looked at.
    if (GameObject* w = coll.collectedWeapon.get()) result = collectWeapon(p, *w, t, TimeAccumulationMode::Add);
    else if (coll.collectedEquipData) result = collectEquipment(p, *coll.collectedEquipData, t, TimeAccumulationMode::Add);
    if (!result) return false;
    Statistics::Collected_collectable(coll.unique_id, &coll.immediateEffect, coll.game_object().tag());
    return true;
}

bool PlayerPickups::collectWeapon(PlayerLogic& p, GameObject& w, float t, TimeAccumulationMode) {
    // A "weapon" with an EnemyLogic is an ally. It is parented to the hero first and then placed,
    // with the template's own position used as the offset from the hero.
    if (w.get_component<EnemyLogic>()) {
        GameObject* ally = eng::instantiate(w);
        if (!ally) return false;
        ally->transform().set_parent(&p.Component::transform());
        ally->transform().set_position(w.transform().position() + p.Component::transform().position());
        return true;
    }
    // Brings armi_non_possedute up to date before the search below. The match goes by unique_id,
    // since the collected object and the list's template can be different objects.
    p.refresh_equipment_availability_and_levelups();
    WeaponController* wc = w.get_component<WeaponController>();
    if (!wc) return false;
    GameObject* from = nullptr;
    for (auto& r : p.armi_non_possedute)
        if (GameObject* tpl = r.get())
            if (WeaponController* c = tpl->get_component<WeaponController>(); c && c->unique_id == wc->unique_id) {
                from = tpl;
                break;
            }
    if (!from) {
        // Owned already, or not this hero's: only a timed copy is taken.
        if (t <= 0.0f) return false;
        from = &w;
    }
    GameObject* got = p.gain_or_levelup_weapon(from);
    if (!got) return false;
    // A timed weapon is marked temporary and handed to MyDestroy with its duration; a permanent
    // one skips both.
    if (t > 0.0f) {
        if (WeaponController* c = got->get_component<WeaponController>()) c->is_temporary = true;
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(got), t);
    }
    return true;
}

// Takes timed equipment only. A second pickup of the same name changes the running entry instead
// of adding one: with 5 s left and 8 s new, Max gives 8 and the other mode 13. The effects stay
// the same then, so no stat rebuild is needed.
bool PlayerPickups::collectEquipment(PlayerLogic& p, const EquipData& equip, float t, TimeAccumulationMode mode) {
    if (t <= 0.0f) return false;
    for (auto& g : p.temporary_equips) {
        if (!g || !g->data || g->data->name != equip.name) continue;
        // This entry has run out and is waiting for update_temporary_equips to remove it, so it is
        // not revived.
        if (g->life <= 0.0f) return false;
        if (mode == TimeAccumulationMode::Max) g->life = std::max(g->life, t);
        else g->life += t;
        return true;
    }
    // The entry gets its own copy of the data and so does not depend on the collectable's
    // lifetime.
    auto g = std::make_shared<Game_Equip>(std::make_shared<const EquipData>(equip));
    g->life = t;
    p.temporary_equips.push_back(g);
    p.onEquipmentChanged();
    return true;
}

void PlayerPickups::update_temporary_equips(PlayerLogic& p, float dt) {
    // The index moves on only when nothing was erased, because erasing shifts the next entry into
    // slot i. The reference g is invalid after the erase, hence the immediate continue.
    for (size_t i = 0; i < p.temporary_equips.size();) {
        auto& g = p.temporary_equips[i];
        if (g) g->life -= dt;
        if (!g || g->life < 0.0f) {
            p.temporary_equips.erase(p.temporary_equips.begin() + static_cast<std::ptrdiff_t>(i));
            p.onEquipmentChanged();
            continue;
        }
        ++i;
    }
}

void PlayerPickups::update_attraction(PlayerLogic& p, float dt) {
    // -1 means the magnet is off. A countdown that reaches zero or slightly below, say -0.01, is
    // set to exactly -1 on the next call.
    if (p.attracting_exp_duration == -1.0f) return;
    if (p.attracting_exp_duration > 0.0f) p.attracting_exp_duration -= dt;
    else p.attracting_exp_duration = -1.0f;
}

void PlayerPickups::refresh_collectables_range() {
    LevelSettings* l = LevelSettings::Instance.get();
    if (!l) return;
    l->drops.for_each_collectable([](CollectibleLogic& c) {
        // Items already moving, and those not yet initialized, keep their present state.
        if (c.Initialized() && !c.moving) c.apply_pickup_range();
    });
}

}  // namespace vexlo
