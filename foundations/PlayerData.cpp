/*
 * Builds a hero record from its JSON object. FromJson starts from a PlayerData filled with the
 * defaults of the class and lays the authored fields over them, using read_animation for the two
 * nested animations. Both functions call expect_object before the first read and finish after the
 * last one.
 */
#include "foundations/PlayerData.h"

#include <limits>

namespace vexlo {

namespace {
// Takes the current animation by value and returns it with the authored fields laid over it, so an
// entry giving only sprites can keep the default name and speed.
PlayerData::Animation read_animation(const DesignDataReader& r, PlayerData::Animation a) {
    r.expect_object();
    r.read("name", a.name);
    r.read("sprites", a.sprites);
    r.read("frames_per_second", a.frames_per_second);
    r.read("mode", a.mode);
    r.read("random_start_frame", a.random_start_frame);
    r.finish();
    return a;
}
}  // namespace

PlayerData PlayerData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    PlayerData p;
    r.read("gameplayName", p.gameplayName);
    r.read("gameplayDescription", p.gameplayDescription);
    r.read("gameplaySprite", p.gameplaySprite);
    r.read("starting_weapon", p.starting_weapon);
    if (r.has("hero_traits")) p.hero_traits = CharacterUpgradeData::ListFromJson(r.child("hero_traits"));
    if (r.has("equipdata_override_level")) {
        DesignDataReader m = r.child("equipdata_override_level");
        m.expect_object();
        for (auto it = m.json().begin(); it != m.json().end(); ++it) {
            DesignDataReader level = m.child(it.key().c_str());
            int32_t id = 0;
            try {
                // JSON keys are text, but the map is keyed by number. stoi throws for text that
                // does not start with a number and for values outside int; such an entry is
                // reported and skipped, and the rest still load.
                id = std::stoi(it.key());
            } catch (const std::exception&) {
                level.warn("not a class ID; skipped");
                continue;
            }
            p.equipdata_override_level[id] = level.as_int();
        }
    }
    // Weapons are keyed by template name, so these keys need no conversion. The key's spelling is
    // what data files must use.
    if (r.has("waepondata_override_level")) {
        DesignDataReader m = r.child("waepondata_override_level");
        m.expect_object();
        for (auto it = m.json().begin(); it != m.json().end(); ++it)
            p.waepondata_override_level[it.key()] = m.child(it.key().c_str()).as_int();
    }
    if (r.has("idle_animation")) p.idle_animation = read_animation(r.child("idle_animation"), p.idle_animation);
    if (r.has("move_animation")) p.move_animation = read_animation(r.child("move_animation"), p.move_animation);
    // Counted in tenths, so 1200 means 120 hit points. The range starts at 1 to keep a hero from
    // having no health, and its replacement value 1000 equals the default.
    r.read("max_hp", p.max_hp, eng::Range<int32_t>{1, std::numeric_limits<int32_t>::max(), eng::OutOfRange::Replace, 1000});
    r.read("armor", p.armor);
    r.read("weapon_slots", p.weapon_slots);
    r.read("equip_slots", p.equip_slots);
    r.read("exp_multiplier", p.exp_multiplier);
    r.read("gold_multiplier", p.gold_multiplier);
    r.read("heal_multiplier", p.heal_multiplier);
    r.read("movement_speed", p.movement_speed, eng::Range<float>{0.0f, 1000.0f});
    r.read("hp_regen", p.hp_regen);
    r.read("numero_oggetti_scia", p.numero_oggetti_scia);
    r.read("scia", p.scia);
    r.read("armi_sbloccabili", p.armi_sbloccabili);
    r.read("next_exp", p.next_exp);
    r.read("luck", p.luck);
    r.read("pickup_range", p.pickup_range);
    r.read("levelup_experience_multiplier", p.levelup_experience_multiplier);
    r.read("levelup_experience_add", p.levelup_experience_add);
    r.finish();
    return p;
}

}  // namespace vexlo
