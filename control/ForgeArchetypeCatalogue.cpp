/*
 * Answers which forge archetypes are unlocked and builds their base designs. Each design is made
 * on a temporary copy of its base weapon, given its form, the form's defaults and a translated
 * name, then stored as weapon data. Renaming later relies on the list keeping that building order.
 */
#include "control/ForgeArchetypeCatalogue.h"

#include <stdexcept>
#include <string>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeManager.h"
#include "actors/ForgeSliderValues.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

bool ForgeArchetypeCatalogue::Unlocked(const std::vector<eng::Ref<eng::GameObject>>& weaponObjects, size_t entry) {
    eng::GameObject* go = entry < weaponObjects.size() ? weaponObjects[entry].get() : nullptr;
    const WeaponController* w = go ? go->get_component<WeaponController>() : nullptr;
    if (!w) throw std::runtime_error("weapon" + std::to_string(entry));
    return w->IsUnlocked() && !(w->ComingSoon() && !GameLogic::process.DebugMode);
}

int ForgeArchetypeCatalogue::Level(const std::vector<eng::Ref<eng::GameObject>>& weaponObjects) {
    int level = 0;
    for (size_t entry = 14; entry <= 16; ++entry) {
        // Caught per entry, so that one missing weapon does not hide the others: with 15 missing
        // and 14 and 16 unlocked the level is 2.
        try {
            if (Unlocked(weaponObjects, entry)) ++level;
        } catch (const std::exception& e) {
            eng::log_error(std::string("Forge archetype missing: ") + e.what());
        }
    }
    return level;
}

void ForgeArchetypeCatalogue::Build(const std::vector<eng::Ref<eng::GameObject>>& baseForgeWeaponObjects,
                                    std::vector<WeaponData>& baseForgeDataWeapon) {
    // Emptied before the guarded part, so that building again replaces the designs instead of
    // adding to them.
    baseForgeDataWeapon.clear();
    // A throw in here ends the building but keeps the designs already added. If the second base
    // weapon is missing, one design remains and the stored designs are not loaded.
    eng::safe_call("forge archetypes", [&] {
        static constexpr int32_t kFormIds[] = {13, 103, 211};
        for (size_t i = 0; i < 3; ++i) {
            eng::GameObject* base = i < baseForgeWeaponObjects.size() ? baseForgeWeaponObjects[i].get() : nullptr;
            if (!base) throw std::runtime_error("baseForgeWeaponObjects[" + std::to_string(i) + "] is missing");
            // The form, the defaults and the name are set on this copy and not on the shared
            // template. The copy is freed at the end of each pass, after the design has been built
            // from it.
            std::unique_ptr<eng::GameObject> temp = eng::clone_tree(*base);
            temp->set_name("temp");
            WeaponController* w = temp->get_component<WeaponController>();
            if (!w) throw std::runtime_error("baseForgeWeaponObjects[" + std::to_string(i) + "] has no weapon");
            auto form = ForgeBullet_Data::FindExact(kFormIds[i]);
            if (!form) throw std::runtime_error("no forge form with ID " + std::to_string(kFormIds[i]));
            w->setBullet(*form);
            ForgeSliderValues::ApplyFormDefaults(*w, form.get());
            // Keys count from 1 while the list counts from 0, so the first design uses
            // WE_Archetipe_1_Name. Rename builds the same keys, and both must match the table's
            // spelling.
            const std::string key = "WE_Archetipe_" + std::to_string(i + 1) + "_Name";
            w->name = LocalizationHelper::GetLocalization(key, "invalid");
            baseForgeDataWeapon.emplace_back(*w);
        }
        ForgeManager::LoadObjects();
    });
}

void ForgeArchetypeCatalogue::Rename(std::vector<WeaponData>& baseForgeDataWeapon) {
    // The position alone decides the key. This also holds after a building that stopped early,
    // since the designs present are then the first ones in order.
    for (size_t i = 0; i < baseForgeDataWeapon.size(); ++i) {
        const std::string key = "WE_Archetipe_" + std::to_string(i + 1) + "_Name";
        baseForgeDataWeapon[i].name = LocalizationHelper::GetLocalization(key, "invalid");
    }
}

}  // namespace vexlo
