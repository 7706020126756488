#pragma once
// A forge growth: the level-up list of a custom weapon (entry k applies from level
// k + 2) and the archetypes it may be combined with. Listed in DataBase.bulletLevelup
// ("bulletLevelup").
#include <cstdint>
#include <memory>
#include <vector>

#include "actors/ForgePart.h"
#include "actors/WeaponDesign.h"

namespace vexlo {

class ForgeLevelup_Data : public ForgePart {
public:
    ForgeLevelup_Data();

    ForgeWeaponType bulletTypeAllowed = ForgeWeaponType::Any;
    std::vector<WeaponDesign::WeaponLevelup> levelup_configuration;

    // The first growth with the id, else the registry's first; none when there are none.
    static std::shared_ptr<ForgeLevelup_Data> Find(int32_t id);
    static std::shared_ptr<ForgeLevelup_Data> FindExact(int32_t id);

    static ForgeLevelup_Data FromJson(const DesignDataReader& r);

protected:
    const char* PurchaseListKey() const override { return "PurchasedForgeLevelTypes"; }
    const char* UnlockKey() const override { return "growth_unlock_message"; }
    const char* UnlockDefault() const override { return "You have unlocked a new growth"; }
};

}  // namespace vexlo
