/*
 * Computes the hero's effective stats, the fields ending in _c, from base values and lists of
 * effects. refresh_persistency_effects and refresh_equip_effects rebuild lists from the profile's
 * unlocks and classes and from the hero's timed equipment; refresh_player_stats then resets the
 * stats to their base and applies the lists in turn. Lists must therefore be rebuilt before the
 * stats, as onEquipmentChanged does. A broken effect is logged and skipped, so that it cannot stop
 * the rest of the rebuild.
 */
#include "actors/PlayerStats.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace vexlo {

using Type = CharacterUpgradeData::CharacterFeatureType;

namespace {

// Merges one element's effects; an effect that cannot merge is logged and left out.
std::vector<CharacterUpgradeData> combine_safely(const std::vector<const CharacterUpgradeData*>& in,
                                                 const std::string& what) {
    // Works on copies and drops null pointers, so the merge leaves the source effects untouched.
    std::vector<CharacterUpgradeData> list;
    list.reserve(in.size());
    for (const CharacterUpgradeData* e : in)
        if (e) list.push_back(*e);
    try {
        return CharacterUpgradeData::CombineSimilarEffects(list);
    } catch (const std::exception& ex) {
        eng::log_error("Skipped effects of " + what + " that cannot merge: " + ex.what());
        // The second attempt goes without effects whose operator number lies outside 0 to 10. If
        // merging still fails, the element contributes nothing at all.
        std::erase_if(list, [](const CharacterUpgradeData& e) {
            const int op = static_cast<int>(e.operation);
            return op < 0 || op > 10;
        });
        try {
            return CharacterUpgradeData::CombineSimilarEffects(list);
        } catch (const std::exception&) {
            return {};
        }
    }
}

// A failure while reading one element's effects becomes an empty list, so the loops over unlocks,
// classes and equipment carry on with the next element.
std::vector<const CharacterUpgradeData*> effects_of(const Game_Equip& g, const std::string& what) {
    try {
        return g.effects();
    } catch (const std::exception& ex) {
        eng::log_error("Skipped the effects of " + what + ": " + ex.what());
        return {};
    }
}

std::string label(const Game_Equip& g) {
    return g.data ? g.data->name + " (" + std::to_string(g.data->ID) + ")" : std::string("a trait without data");
}

}  // namespace

float PlayerStats::change_weapon_stat(const PlayerLogic& p, const CharacterUpgradeData& levelup, float actual_stat) {
    return levelup.Apply(actual_stat, p.level);
}

// Changes one stat in place, starting from what earlier effects left there, so the order of the
// lists can affect the result. It throws on a result it cannot use; apply_list catches that.
void PlayerStats::apply_equip_effect(PlayerLogic& p, const CharacterUpgradeData& e) {
    auto formula = [&](float a) {
        float v = change_weapon_stat(p, e, a);
        // The check comes before the assignment, so a NaN or infinite result leaves the stat at
        // its previous value.
        if (!std::isfinite(v))
            throw std::domain_error("effect " + e.name + " on " + CharacterUpgradeData::NameOf(e.type) +
                                    " gives no finite value");
        return v;
    };
    auto whole = [&](float a) { return round_half_even(formula(a)); };
    switch (e.type) {
        // Both types feed the same field, the multiplier PlayerPickups uses for the duration of
        // pickups.
        case Type::BulletLife:
        case Type::DurationOfEffect: p.consumable_duration_c = formula(p.consumable_duration_c); break;
        case Type::WeaponSlots: p.weapon_slots_c = whole(p.weapon_slots_c); break;
        case Type::EquipmentSlots: p.equip_slots_c = whole(p.equip_slots_c); break;
        case Type::HpMax: p.max_hp_c = formula(p.max_hp_c); break;
        case Type::HpRegen: p.hp_regen_c = formula(p.hp_regen_c); break;
        case Type::Armor: p.armor_c = formula(p.armor_c); break;
        case Type::ExpMultiplier: p.exp_multiplier_c = formula(p.exp_multiplier_c); break;
        case Type::GoldMultiplier: p.gold_multiplier_c = formula(p.gold_multiplier_c); break;
        case Type::HealMultiplier: p.heal_multiplier_c = formula(p.heal_multiplier_c); break;
        case Type::MovementSpeed: p.movement_speed_c = formula(p.movement_speed_c); break;
        case Type::PickupRange: p.pickup_range_c = formula(p.pickup_range_c); break;
        case Type::Luck: p.luck_c = formula(p.luck_c); break;
        case Type::Reroll: {
            float v = whole(static_cast<float>(p.rerolls_amount_c));
            // Converting a float that does not fit into int is undefined behaviour. The limit of
            // 1e9 stays below the int maximum of 2147483647; the banish and object id cases check
            // their range for the same reason.
            if (std::fabs(v) > 1e9f) throw std::domain_error("effect " + e.name + " gives too many rerolls");
            p.rerolls_amount_c = static_cast<int>(v);
            break;
        }
        case Type::Banish: {
            float v = whole(static_cast<float>(p.banish_amount_c));
            if (std::fabs(v) > 1e9f) throw std::domain_error("effect " + e.name + " gives too many banishes");
            p.banish_amount_c = static_cast<int>(v);
            break;
        }
        case Type::ActivateGameObjectWithIdX: {
            if (!std::isfinite(e.X) || std::fabs(e.X) > 2e9f) throw std::domain_error("object id out of range");
            const int id = static_cast<int>(e.X);
            // Each id is recorded once per run, and not at all while there is no level. Since
            // stats are refreshed many times, the set keeps a repeat from counting again.
            if (p.activatedGameobjectsThisRun.count(id) || !LevelSettings::Instance) break;
            // Special scene objects of the level are activated once they are listed there.
            p.activatedGameobjectsThisRun.insert(id);
            break;
        }
        default: break;  // weapon features
    }
}

// The try block sits inside the loop, so one failing effect is lost and the ones after it still
// apply.
void PlayerStats::apply_list(PlayerLogic& p, const std::vector<CharacterUpgradeData>& list, const char* what) {
    for (const CharacterUpgradeData& e : list) {
        try {
            apply_equip_effect(p, e);
        } catch (const std::exception& ex) {
            eng::log_error(std::string("Skipped a broken effect of the ") + what + ": " + ex.what());
        }
    }
}

void PlayerStats::refresh_player_stats(PlayerLogic& p, bool warmup) {
    // The previous results are kept because health, rerolls, banishes and the pickup range are
    // adjusted by the difference between old and new.
    const float old_pickup = p.pickup_range_c;
    const float old_max = p.max_hp_c;
    const int old_rerolls = p.rerolls_amount_c;
    const int old_banish = p.banish_amount_c;

    // Starting again from the base values makes the refresh repeatable: without this reset each
    // call would stack the same effects on top of the last result.
    p.consumable_duration_c = 1.0f;
    p.max_hp_c = static_cast<float>(p.max_hp);
    p.armor_c = static_cast<float>(p.armor);
    p.weapon_slots_c = static_cast<float>(p.weapon_slots);
    p.equip_slots_c = static_cast<float>(p.equip_slots);
    p.rerolls_amount_c = p.rerolls_amount;
    p.banish_amount_c = p.banish_amount;
    p.exp_multiplier_c = p.exp_multiplier;
    p.gold_multiplier_c = p.gold_multiplier;
    p.heal_multiplier_c = p.heal_multiplier;
    p.movement_speed_c = p.movement_speed;
    p.hp_regen_c = p.hp_regen;
    p.pickup_range_c = p.pickup_range;
    p.luck_c = p.luck;

    // The forge dummy takes no hero traits. Its permanent upgrades are empty as well, because
    // refresh_persistency_effects stops early in forge mode.
    if (!p.forge_mode_) apply_list(p, p.hero_traits, "hero traits");
    apply_list(p, p.powerup_data_persistency, "permanent upgrades");
    apply_list(p, p.powerup_data_level_effects, "level modifiers");
    apply_list(p, p.class_n_temp_effects, "classes and equipment");

    p.luckf_c = p.luck_c / 100.0f;
    // Goes over the lying collectables only when the range really changed.
    if (p.pickup_range_c != old_pickup) p.refresh_collectables_range();

    // Rounding comes before the health comparison below, so that old and new maximum are both
    // rounded values and a fraction alone does not count as a change.
    p.armor_c = round_half_even(p.armor_c);
    p.movement_speed_c = round_half_even(p.movement_speed_c);
    p.max_hp_c = round_half_even(p.max_hp_c);

    // A higher maximum also gives the added health: 40 of 100 becomes 60 of 120. A lower one only
    // caps it: with a new maximum of 80, 90 drops to 80 and 40 stays. During warmup the gain is
    // not displayed.
    if (p.max_hp_c > old_max) {
        const float before = p.hp_;
        p.set_hp(std::min(p.max_hp_c, p.hp_ + (p.max_hp_c - old_max)));
        if (!warmup) p.show_hp_change(static_cast<int>(round_half_even(p.hp_ - before)), false);
    } else if (p.max_hp_c < old_max) {
        p.set_hp(std::min(p.max_hp_c, p.hp_));
    }

    // Only the change in the total is added, so what the player has used stays used. With a total
    // of 1 already spent, a rise to 3 makes the current amount 0 + 2 = 2.
    p.rerolls_amount_current += p.rerolls_amount_c - old_rerolls;
    p.banish_amount_current += p.banish_amount_c - old_banish;

    // The forge dummy gains nothing, whatever rebuilds it.
    if (p.forge_mode_) p.exp_multiplier_c = p.gold_multiplier_c = p.heal_multiplier_c = 0.0f;

    // Comes last, so whoever is notified sees the final values, including the forge's zeroed
    // multipliers.
    p.StatsRefreshed(p);
}

void PlayerStats::refresh_persistency_effects(PlayerLogic& p) {
    // Cleared before the early returns, so forge mode or a profile without unlocks ends with an
    // empty list and no leftovers.
    p.powerup_data_persistency.clear();
    if (p.forge_mode_) return;
    if (!GameLogic::profile.game_unlocks || GameLogic::profile.game_unlocks->empty()) return;
    for (const auto& g : *GameLogic::profile.game_unlocks) {
        if (!g || !g->data) {
            eng::log_error("A null persistency is assigned to the player, following errors could arise.");
            continue;
        }
        // Effects are merged within one unlock, not across unlocks. An effect stays visible in a
        // summary only if both it and its unlock allow that.
        for (CharacterUpgradeData& e : combine_safely(effects_of(*g, label(*g)), label(*g))) {
            e.ShowInSummary = e.ShowInSummary && g->data->ShowInSummary;
            e.ShowInGameOver = e.ShowInGameOver && g->data->ShowInGameover;
            p.powerup_data_persistency.push_back(std::move(e));
        }
    }
}

void PlayerStats::refresh_equip_effects(PlayerLogic& p) {
    p.class_n_temp_effects.clear();
    std::vector<const CharacterUpgradeData*> collected;
    std::vector<CharacterUpgradeData> held;
    for (const auto& g : GameLogic::profile.game_classes) {
        if (!g || !g->data || g->level <= 0) continue;
        for (CharacterUpgradeData& e : combine_safely(effects_of(*g, label(*g)), label(*g))) {
            e.ShowInSummary = e.ShowInSummary && g->data->ShowInSummary;
            e.ShowInGameOver = e.ShowInGameOver && g->data->ShowInGameover;
            held.push_back(std::move(e));
        }
    }
    // The pointers are gathered only once held is complete, because a later push_back could move
    // its elements and leave them dangling.
    for (const auto& e : held) collected.push_back(&e);
    // A second merge joins equal effects of different classes. Inserting at the front reverses
    // their order: A, B ends up as B, A.
    for (CharacterUpgradeData& e : combine_safely(collected, "the classes"))
        p.class_n_temp_effects.insert(p.class_n_temp_effects.begin(), std::move(e));
    // Timed equipment is appended after the classes and without merging. The effects are copied,
    // so the list stays valid when an entry expires.
    for (const auto& g : p.temporary_equips) {
        if (!g || !g->data) continue;
        for (const CharacterUpgradeData* e : effects_of(*g, label(*g)))
            if (e) p.class_n_temp_effects.push_back(*e);
    }
}

void PlayerStats::onEquipmentChanged(PlayerLogic& p) {
    refresh_equip_effects(p);
    refresh_player_stats(p, false);
    GameLogic::run.ui_equip_dirty = true;
    GameLogic::run.ui_any_dirty = true;
}

void PlayerStats::onPersistancyChanged(PlayerLogic& p) {
    // Falls back to the given hero when the run has none, or when its object has no PlayerLogic.
    PlayerLogic* run_hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    (run_hero ? run_hero : &p)->refresh_persistency_effects();
    onEquipmentChanged(p);
}

void PlayerStats::onWeaponStatsChangedFromAnimation(PlayerLogic& p) {
    refresh_equip_effects(p);
    refresh_player_stats(p, false);
    // Weapons are refreshed last, after the hero's effects and stats have been rebuilt.
    refresh_every_weapon();
}

void PlayerStats::refresh_every_weapon() {
    auto* engine = eng::Engine::current();
    if (!engine) return;
    // Weapons that are inactive or have not started yet are left out.
    for (WeaponController* w : engine->scenes().find_objects_of_type<WeaponController>())
        if (w->is_active_and_enabled() && w->started()) w->refresh_weapon_stats();
}

}  // namespace vexlo
