/*
 * Reads growth records into ForgeLevelup_Data objects and finds them by ID. The static initializer
 * at the end ties the "bulletLevelup" section to ReadForgeParts, which calls FromJson per entry
 * and fills DataBase.bulletLevelup, the list both lookups scan.
 */
#include "actors/ForgeLevelup_Data.h"

#include "foundations/DataBase.h"

namespace vexlo {

ForgeLevelup_Data::ForgeLevelup_Data() {
    name = "Preconf Name";
    description = "Preconf Description";
}

std::shared_ptr<ForgeLevelup_Data> ForgeLevelup_Data::FindExact(int32_t id) {
    for (const auto& g : DataBase::Instance().bulletLevelup)
        if (g && g->ID == id) return g;
    return nullptr;
}

// Falls back to the first growth for an unknown id, so the result's ID can differ from the
// argument.
std::shared_ptr<ForgeLevelup_Data> ForgeLevelup_Data::Find(int32_t id) {
    if (auto g = FindExact(id)) return g;
    const auto& all = DataBase::Instance().bulletLevelup;
    return all.empty() ? nullptr : all.front();
}

ForgeLevelup_Data ForgeLevelup_Data::FromJson(const DesignDataReader& r) {
    r.expect_object();
    ForgeLevelup_Data g;
    g.ReadCommon(r);
    ReadForgeWeaponType(r, "bulletTypeAllowed", g.bulletTypeAllowed);
    // Without this key the level-up list stays empty.
    if (r.has("levelup_configuration")) g.levelup_configuration = WeaponDesign::LevelupsFromJson(r.child("levelup_configuration").json());
    r.finish();
    return g;
}

static const bool growths_registered = [] {
    DataBase::AddSectionReader("bulletLevelup",
                               [](DataBase& db, const DesignDataReader& s) { ReadForgeParts(db.bulletLevelup, s); });
    return true;
}();

}  // namespace vexlo
