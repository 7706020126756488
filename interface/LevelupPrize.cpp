/*
 * Answers what the offer screen asks about a prize, whichever kind it holds. The queries test the
 * class first, then the weapon, and only then the pickup, ending in a neutral value such as
 * "invalid" or -1. Names and levels are read from the live objects at each call, so the answers
 * can change once the prize has been taken.
 */
#include "interface/LevelupPrize.h"

#include <algorithm>

#include "actors/CollectibleLogic.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

// Object and controller are set together, so null clears both. An object without a
// WeaponController does not make the prize a weapon.
void LevelupPrize::set_weapon_go(eng::GameObject* go) {
    weapon_go_ = go;
    weapon_controller_ = go ? go->get_component<WeaponController>() : nullptr;
}

eng::GameObject* LevelupPrize::weapon_go() const { return weapon_go_.get(); }
WeaponController* LevelupPrize::weapon_controller() const { return weapon_controller_.get(); }
bool LevelupPrize::is_weapon() const { return !equip && weapon_controller_.get(); }
bool LevelupPrize::is_pickup() const { return !equip && !weapon_controller_.get() && collectible.get(); }

namespace {
std::string with_level(const std::string& name, int level) {
    return NumberFormat::Composite("{0} Lv{1}", {name, level});
}

template <class List, class F>
std::string joined(const List& list, F&& name_of) {
    std::string out;
    for (const auto& e : list) {
        if (!out.empty()) out += ", ";
        out += name_of(e);
    }
    return out;
}
}  // namespace

std::string LevelupPrize::title() const {
    if (equip) return with_level(equip->ElementName(), equip->level + 1);
    // An owned weapon at level 3 shows Lv4; one not owned shows Lv1, whatever level its template
    // carries.
    if (const WeaponController* w = weapon_controller_.get())
        return w->owned ? with_level(w->ElementName(), w->level + 1) : w->ElementName() + " Lv1";
    return name();
}

std::string LevelupPrize::name() const {
    if (equip) return equip->ElementName();
    if (const WeaponController* w = weapon_controller_.get()) return w->ElementName();
    if (const CollectibleLogic* c = collectible.get()) return c->ElementName();
    return "invalid";
}

int LevelupPrize::level() const {
    if (equip) return equip->level;
    if (const WeaponController* w = weapon_controller_.get()) return w->level;
    return 1;
}

bool LevelupPrize::is_new() const {
    if (equip) return equip->level == 0;
    if (const WeaponController* w = weapon_controller_.get()) return !w->owned;
    return false;
}

std::string LevelupPrize::description() const {
    if (equip) {
        if (!equip->data) return "invalid";
        const EquipData& d = *equip->data;
        auto name_of = [](const CharacterUpgradeData& u) { return u.ElementName(); };
        if (equip->level == 0) return joined(d.level1_features, name_of);
        // Tested first because the clamp below would otherwise get an upper bound of -1, under its
        // lower bound of 0.
        if (d.levelup_configuration.empty()) return "";
        // Entry 0 holds the step from level 1 to 2. With a maximum of 8, level 3 gives min(2, 6) =
        // 2, the step to level 4, while level 8 gives min(7, 6) = 6, the last step again. The
        // clamp then keeps the index inside a shorter list.
        const int i = std::clamp(std::min(equip->level - 1, equip->max_level() - 2), 0,
                                 static_cast<int>(d.levelup_configuration.size()) - 1);
        return joined(d.levelup_configuration[static_cast<size_t>(i)].features, name_of);
    }
    if (const WeaponController* w = weapon_controller_.get()) {
        if (!w->owned) return w->ElementDescription();
        if (w->levelup_configuration.empty()) return "";
        // The same index rule as for classes: an owned weapon at level 1 reads entry 0.
        const int i = std::clamp(std::min(w->level - 1, w->max_level() - 2), 0,
                                 static_cast<int>(w->levelup_configuration.size()) - 1);
        return joined(w->levelup_configuration[static_cast<size_t>(i)].features,
                      [](const WeaponController::WeaponFeature& f) { return f.ElementName(); });
    }
    if (const CollectibleLogic* c = collectible.get()) return c->ElementDescription();
    return "invalid";
}

eng::Sprite LevelupPrize::icon() const {
    if (equip) return equip->ElementIcon();
    if (const WeaponController* w = weapon_controller_.get()) return w->icon;
    if (const CollectibleLogic* c = collectible.get()) return c->ElementIcon();
    return {};
}

int LevelupPrize::id() const {
    if (equip) return equip->data ? equip->data->ID : -1;
    if (const WeaponController* w = weapon_controller_.get()) return w->unique_id;
    return -1;
}

}  // namespace vexlo
