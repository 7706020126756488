/*
 * Builds trait records from design JSON. EquipData::FromJson reads one trait object, hands its
 * effect lists to CharacterUpgradeData and its lock to ChallengeData, and passes the further
 * levels to LevelsFromJson, which opens a reader of its own for each step. Both check for an
 * object before the first read and call finish after the last.
 */
#include "foundations/EquipData.h"

#include <limits>

namespace vexlo {

namespace {
// The numbers must stay equal to the TraitType values, as this table pairs that enum with its JSON
// names.
constexpr EnumName kTraitTypes[] = {{0, "Class"}, {1, "Persistent"}, {2, "Temporary"}};
// A negative price would pay the player for buying.
constexpr eng::Range<int32_t> kPrice{0, std::numeric_limits<int32_t>::max()};

std::vector<CharacterUpgradeData> effects(const DesignDataReader& r, const char* key) {
    if (!r.has(key)) return {};
    return CharacterUpgradeData::ListFromJson(r.child(key));
}
}  // namespace

std::span<const EnumName> EquipData::TraitTypeNames() { return kTraitTypes; }

std::vector<EquipData::EquipLevelup> EquipData::LevelsFromJson(const DesignDataReader& list) {
    std::vector<EquipLevelup> out;
    // A null list means no further levels, so it returns before size() is asked.
    if (list.json().is_null()) return out;
    for (size_t i = 0; i < list.size(); ++i) {
        const DesignDataReader l = list.at(i);
        l.expect_object();
        EquipLevelup step;
        l.read("name", step.name);
        l.read("gold_cost", step.gold_cost, kPrice);
        step.features = effects(l, "features");
        l.finish();
        out.push_back(std::move(step));
    }
    return out;
}

EquipData EquipData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    EquipData e;
    r.read("debug_only", e.debug_only);
    r.read("coming_soon", e.coming_soon);
    r.read_enum("type", e.type, kTraitTypes);
    r.read("ID", e.ID);
    r.read("name", e.name);
    e.nameLoc = read_localized(r, "nameLoc");
    r.read("priority", e.priority);
    r.read("description", e.description);
    e.descriptionLoc = read_localized(r, "descriptionLoc");
    r.read("starting_level", e.starting_level);
    r.read("icon", e.icon);
    r.read("ShowInSummary", e.ShowInSummary);
    r.read("ShowInGameover", e.ShowInGameover);
    // Without the key the lock stays a default-constructed ChallengeData.
    if (r.has("locking_challenge")) e.locking_challenge = ChallengeData::FromJson(r.child("locking_challenge"));
    r.read("locking_gold_cost", e.locking_gold_cost, kPrice);
    e.level1_features = effects(r, "level1_features");
    if (r.has("levelup_configuration")) e.levelup_configuration = LevelsFromJson(r.child("levelup_configuration"));
    r.read("notaSviluppatori", e.notaSviluppatori);
    r.finish();
    return e;
}

}  // namespace vexlo
