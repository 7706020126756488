/*
 * Turns a hero's experience into levels and offers, and gains, levels and removes the weapons and
 * classes behind them. The functions hold no state of their own: they work on the PlayerLogic
 * passed in, on GameLogic's profile and run, and on the hero's child objects, which are the record
 * of the weapons owned. One refresh sorts weapons and classes into lists; the offers, the treasure
 * draw and the gaining of a weapon read those lists, so a refresh has to come before them.
 */
#include "actors/PlayerLevelup.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "actors/Equipment.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/NetworkLogic.h"
#include "foundations/SaveSystem.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

using eng::GameObject;

namespace {

WeaponController* weapon_of(GameObject* go) { return go ? go->get_component<WeaponController>() : nullptr; }

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::mt19937& general_random() { return eng::GlobalRandom::generator(); }

std::string describe_weapon(GameObject* go) { return go ? go->name() : std::string("(none)"); }

}  // namespace

// ---- Experience ---------------------------------------------------------------------

void PlayerLevelup::check_xp(PlayerLogic& p) {
    // Starts at most one level itself; a second one is reached through the check_xp call at the
    // end of show_classi_levelup_screen. While spawning is paused the experience stays unspent.
    LevelSettings* l = LevelSettings::Instance.get();
    if (l && l->waves.spawn_paused) return;
    if (p.exp >= static_cast<float>(p.next_exp)) level_up_classi(p);
}

void PlayerLevelup::level_up_classi(PlayerLogic& p) {
    p.level += 1;
    Statistics::run.level_reached = p.level;
    // The old threshold is paid before it is overwritten. With exp 130, next_exp 100, multiplier
    // 1.5 and add 10, 30 exp remain and the next threshold is 10 + 150 = 160.
    p.exp -= static_cast<float>(p.next_exp);
    p.next_exp = p.levelup_experience_add +
               static_cast<int>(std::trunc(p.levelup_experience_multiplier * static_cast<float>(p.next_exp)));
    refresh_equipment_availability_and_levelups(p);
    Statistics::LevelGained(p.level, p.unique_id);
    // unlock stands last because it changes the profile: it must not run before the hero and level
    // tests have passed.
    if (p.unique_id == 1 && p.level >= p.target_level && GameLogic::profile.unlock(ServiceWrapper::DorvinFlagKey)) {
        ServiceWrapper::UnlockDorvin();
        SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
    }
    p.levelled(p);
    p.levelled_at(p.Component::transform().position());
    show_classi_levelup_screen(p);
}

void PlayerLevelup::level_up_weapon(PlayerLogic& p) {
    refresh_equipment_availability_and_levelups(p);
    show_weapon_levelup_screen(p);
}

// Rebuilds the six lists from nothing. An owned entry is the hero's child object and an entry not
// owned is the template; gain_or_levelup_weapon depends on that difference. A weapon whose id is
// missing from unlockable_weapons_internal lands in no list, even when the hero carries it.
void PlayerLevelup::refresh_equipment_availability_and_levelups(PlayerLogic& p) {
    p.armi_possedute.clear();
    p.armi_possedute_non_maxate.clear();
    p.armi_non_possedute.clear();
    p.class_possedute.clear();
    p.class_possedute_non_maxate.clear();
    p.class_non_possedute.clear();
    eng::Transform& me = p.Component::transform();
    for (auto& r : p.unlockable_weapons_internal) {
        GameObject* tpl = r.get();
        if (!tpl) continue;
        WeaponController* t = tpl->get_component<WeaponController>();
        if (!t) {
            eng::log_warning("An object with the WeaponController component is expected");
            continue;
        }
        GameObject* owned = nullptr;
        for (size_t i = 0; i < me.child_count(); ++i) {
            GameObject& child = me.child_object(i);
            // A child waiting for destruction still hangs on the hero and would otherwise keep its
            // weapon listed as owned.
            if (child.destroy_pending()) continue;
            WeaponController* w = child.get_component<WeaponController>();
            if (w && w->unique_id == t->unique_id) {
                owned = &child;
                break;
            }
        }
        if (owned) {
            WeaponController* w = owned->get_component<WeaponController>();
            w->owned = true;
            p.armi_possedute.emplace_back(owned);
            // Levels reserved by a running treasure draw count as taken: level 3 with 2 reserved
            // and a maximum of 5 gives 5 < 5, so the weapon is no longer improvable.
            auto reserved = p.temp_weapon_equip_level.find(w->unique_id);
            const int extra = reserved == p.temp_weapon_equip_level.end() ? 0 : reserved->second;
            if (w->level + extra < w->max_level()) p.armi_possedute_non_maxate.emplace_back(owned);
        } else {
            t->owned = false;
            p.armi_non_possedute.emplace_back(tpl);
        }
    }
    for (const auto& g : GameLogic::profile.game_classes) {
        if (!g || !g->data) {
            eng::log_warning("An object with the Equipment component is expected");
            continue;
        }
        // Classes have no child object on the hero; a level of 0 or less means not taken yet.
        if (g->level <= 0) {
            p.class_non_possedute.push_back(g);
        } else {
            p.class_possedute.push_back(g);
            if (g->level < g->max_level()) p.class_possedute_non_maxate.push_back(g);
        }
    }
}

PlayerLogic::ClassOffer PlayerLevelup::class_offer(const PlayerLogic& p) {
    PlayerLogic::ClassOffer offer;
    // New classes need a free slot. They go in ahead of the improvable ones, so the automatic
    // choice, which takes the front, prefers a new class.
    if (p.equip_slots_c > static_cast<float>(p.class_possedute.size()))
        offer.candidates.insert(offer.candidates.end(), p.class_non_possedute.begin(), p.class_non_possedute.end());
    offer.candidates.insert(offer.candidates.end(), p.class_possedute_non_maxate.begin(), p.class_possedute_non_maxate.end());
    std::erase_if(offer.candidates, [](const std::shared_ptr<Game_Equip>& g) {
        return contains(GameLogic::run.banished_class_ids, g->data->ID) || !g->IsUnlocked();
    });
    offer.choices = 4;
    return offer;
}

PlayerLogic::WeaponOffer PlayerLevelup::weapon_offer(const PlayerLogic& p, int draw) {
    PlayerLogic::WeaponOffer offer;
    if (p.weapon_slots_c > static_cast<float>(p.armi_possedute.size()))
        offer.candidates.insert(offer.candidates.end(), p.armi_non_possedute.begin(), p.armi_non_possedute.end());
    offer.candidates.insert(offer.candidates.end(), p.armi_possedute_non_maxate.begin(), p.armi_possedute_non_maxate.end());
    std::erase_if(offer.candidates, [](const eng::Ref<GameObject>& r) {
        WeaponController* w = weapon_of(r.get());
        // A reference whose object is gone, or has no weapon on it, drops out before w is read.
        if (!w) return true;
        return contains(GameLogic::run.banished_weapon_ids, w->unique_id) || (w->debug_only && !GameLogic::process.DebugMode) ||
               !w->IsUnlocked();
    });
    // The chance is luck times the base chance, in percent: luck 1.5 and base 10 give 15, so draws
    // 0 to 14 of 0 to 99 bring a fourth choice.
    offer.choices = p.luckf_c * static_cast<float>(p.fourth_choice_base_chance) > static_cast<float>(draw) ? 4 : 3;
    return offer;
}

void PlayerLevelup::show_classi_levelup_screen(PlayerLogic& p) {
    PlayerLogic::ClassOffer offer = class_offer(p);
    if (!p.class_offer_opened.empty()) {
        p.class_offer_opened(offer);
        return;
    }
    // No level-up screen listens: take the first class and go on.
    if (offer.candidates.empty()) {
        eng::log_info("Level " + std::to_string(p.level) + ": no class to offer");
    } else {
        Game_Equip& g = *offer.candidates.front();
        eng::log_info("Level " + std::to_string(p.level) + ": took class " + g.data->name);
        levelup_class(p, g);
    }
    // With no screen to wait for, surplus experience can buy the next level at once; the chain
    // ends when exp falls below next_exp.
    check_xp(p);
}

void PlayerLevelup::show_weapon_levelup_screen(PlayerLogic& p) {
    // This takes the general generator, so the sequence of NetworkLogic::weapons_random, used by
    // the treasure, does not move.
    const int draw = static_cast<int>(general_random()() % 100u);
    PlayerLogic::WeaponOffer offer = weapon_offer(p, draw);
    if (!p.weapon_offer_opened.empty()) {
        p.weapon_offer_opened(offer);
        return;
    }
    if (offer.candidates.empty()) {
        eng::log_info("Weapon offer: nothing to offer");
    } else {
        GameObject* pick = offer.candidates.front().get();
        eng::log_info("Weapon offer: took " + describe_weapon(pick));
        gain_or_levelup_weapon(p, pick);
    }
}

// Picks up to value weapons but raises none of them. Each pick is reserved in
// temp_weapon_equip_level, so one weapon may come up several times, though not beyond its maximum:
// level 3 of 5 can be picked twice. The result is shorter than value when nothing improvable is
// left.
std::vector<GameObject*> PlayerLevelup::weapons_selected_for_treasure(PlayerLogic& p, int value) {
    std::vector<GameObject*> result;
    // The reservations go on every exit, the error included.
    struct Clear {
        PlayerLogic& p;
        ~Clear() {
            // The reservations must go before the refresh, or the lists would still leave out
            // weapons that have levels to gain.
            p.temp_weapon_equip_level.clear();
            refresh_equipment_availability_and_levelups(p);
        }
    } clear{p};
    for (int n = 0; n < value; ++n) {
        // Needed on each round, so that the last reservation can take a full weapon out of the
        // draw.
        refresh_equipment_availability_and_levelups(p);
        if (p.armi_possedute_non_maxate.empty()) break;
        const int i = NetworkLogic::weapons_random.Next(static_cast<int32_t>(p.armi_possedute_non_maxate.size()));
        GameObject* go = p.armi_possedute_non_maxate[static_cast<size_t>(i)].get();
        WeaponController* w = weapon_of(go);
        if (!w || w->unique_id <= 0) throw std::runtime_error("could not find weapon id");
        p.temp_weapon_equip_level[w->unique_id] += 1;
        result.push_back(go);
    }
    return result;
}

// Decides by pointer: an object in the improvable list gains a level, another child of the hero is
// refused, and anything else is treated as a template and copied. The lists are not refreshed
// afterwards, so they show the old state until the next refresh.
GameObject* PlayerLevelup::gain_or_levelup_weapon(PlayerLogic& p, GameObject* obj) {
    if (!obj) return nullptr;
    for (auto& r : p.armi_possedute_non_maxate) {
        if (r.get() != obj) continue;
        WeaponController* w = obj->get_component<WeaponController>();
        if (!w) {
            eng::log_warning(obj->name() + " invalida come oggetto di levelup in weapon_screen_selection_done");
            return nullptr;
        }
        w->levelup();
        return obj;
    }
    if (obj->parent() == &p.game_object()) {
        // One of the hero's own weapons at its top level, or not in the lists.
        eng::log_warning(obj->name() + " invalida come oggetto di levelup in weapon_screen_selection_done");
        return nullptr;
    }
    GameObject* inst = eng::instantiate(*obj);
    if (!inst) return nullptr;
    inst->transform().set_parent(&p.Component::transform());
    // The template's position serves as an offset: a template at (1, 0) and a hero at (5, 2) put
    // the copy at (6, 2).
    inst->transform().set_position(obj->transform().position() + p.Component::transform().position());
    // An object carrying a trait is equipment: the hero's effects take it in.
    if (obj->get_component<Equipment>()) {
        p.onEquipmentChanged();
    } else {
        GameLogic::run.ui_weapon_dirty = true;
        GameLogic::run.ui_any_dirty = true;
    }
    return inst;
}

void PlayerLevelup::levelup_class(PlayerLogic& p, Game_Equip& g) {
    // The level rises first, so that the effects are worked out with the new one.
    g.levelup();
    p.onEquipmentChanged();
}

std::vector<WeaponController*> PlayerLevelup::all_weapons(const PlayerLogic& p) {
    std::vector<WeaponController*> out;
    eng::Transform& me = p.Component::transform();
    for (size_t i = 0; i < me.child_count(); ++i) {
        GameObject& child = me.child_object(i);
        if (child.destroy_pending()) continue;
        if (WeaponController* w = child.get_component<WeaponController>()) out.push_back(w);
    }
    return out;
}

// Finds the hero's own copy by unique_id, since weapon may be a template; without one it gains the
// weapon first. new_level is stored as given, with no check against max_level.
void PlayerLevelup::setWeaponLevel(PlayerLogic& p, WeaponController& weapon, int new_level) {
    WeaponController* mine = nullptr;
    for (WeaponController* w : all_weapons(p))
        if (w->unique_id == weapon.unique_id) {
            mine = w;
            break;
        }
    if (!mine) {
        // gain_or_levelup_weapon reads the lists, which may be out of date here.
        refresh_equipment_availability_and_levelups(p);
        mine = weapon_of(gain_or_levelup_weapon(p, &weapon.game_object()));
        if (!mine) return;
    }
    mine->level = new_level;
    // A copy made just above may not have started yet; its stats are left alone until it has.
    if (mine->started()) mine->refresh_weapon_stats();
    if (mine->data() && mine->data()->player.get()) {
        GameLogic::run.ui_weapon_dirty = true;
        GameLogic::run.ui_any_dirty = true;
    }
}

void PlayerLevelup::removeWeapon(PlayerLogic& p, WeaponController& weapon) {
    for (WeaponController* w : all_weapons(p))
        if (w->unique_id == weapon.unique_id) {
            GameObject& go = w->game_object();
            // Detaching first takes the weapon out of all_weapons at once, whenever the
            // destruction itself happens.
            go.transform().set_parent(nullptr);
            NetworkLogic::MyDestroy(eng::Ref<GameObject>(&go));
            return;
        }
}

void PlayerLevelup::setup_weapons(PlayerLogic& p) {
    p.unlockable_weapons_internal.clear();
    bool override_list = false;
    // One live entry is enough for the hero's own list to replace the game's; a list of empty
    // references does not count.
    for (auto& r : p.override_unlockable_weapons)
        if (r.get()) override_list = true;
    if (override_list) p.unlockable_weapons_internal = p.override_unlockable_weapons;
    else if (GameLogic* g = GameLogic::Instance.get()) p.unlockable_weapons_internal = g->weaponObjects;
    // Weapons already on the hero join the list by id, because the refresh looks for owned weapons
    // through this list alone.
    for (WeaponController* w : all_weapons(p)) {
        bool listed = false;
        for (auto& r : p.unlockable_weapons_internal)
            if (WeaponController* t = weapon_of(r.get()); t && t->unique_id == w->unique_id) listed = true;
        if (!listed) p.unlockable_weapons_internal.emplace_back(&w->game_object());
    }
    refresh_equipment_availability_and_levelups(p);
    // The starting weapon is for a hero who carries none. The refresh above comes first, as
    // gaining reads its lists.
    if (all_weapons(p).empty() && p.starting_weapon.get()) gain_or_levelup_weapon(p, p.starting_weapon.get());
}

}  // namespace vexlo
