#pragma once
// The forge archetypes (projectile, support, orbiting): whether each one's run weapon
// (weaponObjects entries 14 to 16) is unlocked, how many are, and their base designs,
// built at start-up from the base weapons and the forms 13, 103 and 211 and named in
// the current language.
#include <cstddef>
#include <vector>

#include "actors/WeaponData.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class ForgeArchetypeCatalogue {
public:
    // Unlocked by its challenge and not shown as coming soon (debug mode shows those).
    // Throws std::runtime_error ("weapon14"...) when the entry or its weapon is missing.
    static bool Unlocked(const std::vector<eng::Ref<eng::GameObject>>& weaponObjects, size_t entry);
    // How many of the three are unlocked, 0 to 3 (a missing one is logged and counts as locked).
    static int Level(const std::vector<eng::Ref<eng::GameObject>>& weaponObjects);
    // The base designs, then the stored designs read. A missing base weapon or form is
    // logged and ends the building there.
    static void Build(const std::vector<eng::Ref<eng::GameObject>>& baseForgeWeaponObjects,
                      std::vector<WeaponData>& baseForgeDataWeapon);
    // The base designs' names in the current language.
    static void Rename(std::vector<WeaponData>& baseForgeDataWeapon);
};

}  // namespace vexlo
