/*
 * Keeps a trait's level and derives its costs and effects from the level records. For a persistent
 * trait the profile holds the lasting copy under ID: start reads it, and buying, undoing and
 * respeccing change gold and level together before storing. Other types keep their level on the
 * object alone. Record 0 belongs to level 1 of a persistent trait, whose effects come from the
 * records only.
 */
#include "actors/Equipment.h"

#include <algorithm>

#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "foundations/DesignDataReader.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Equipment);

void Equipment::describe(eng::Fields<Equipment>& f) {
    f.custom(
         "trait_type",
         [](Equipment& e, const nlohmann::json& j) {
             // Starts from the current type, so a value that is not accepted leaves it unchanged.
             int32_t raw = static_cast<int32_t>(e.type);
             if (DesignDataReader(j, "trait_type").as_enum(raw, EquipData::TraitTypeNames()))
                 e.type = static_cast<TraitType>(raw);
         },
         [](const Equipment& e) { return enum_to_json(EquipData::TraitTypeNames(), static_cast<int32_t>(e.type)); })
        .add("ID", &Equipment::ID)
        .add("name", &Equipment::name)
        .add("description", &Equipment::description)
        .add("level", &Equipment::level)
        .add("icon", &Equipment::icon)
        .custom(
            "level1_features",
            [](Equipment& e, const nlohmann::json& j) {
                e.level1_features = j.is_null() ? std::vector<CharacterUpgradeData>{}
                                                : CharacterUpgradeData::ListFromJson(DesignDataReader(j, "level1_features"));
                // The JSON is kept as read and written back as is; changes made to the parsed list
                // in code do not show up in the output.
                e.level1_json_ = j;
            },
            [](const Equipment& e) { return e.level1_json_; })
        .custom(
            "levelup_configuration",
            [](Equipment& e, const nlohmann::json& j) {
                e.levelup_configuration = EquipData::LevelsFromJson(DesignDataReader(j, "levelup_configuration"));
                e.levels_json_ = j;
            },
            [](const Equipment& e) { return e.levels_json_; })
        .add("owned", &Equipment::owned);
}

void Equipment::start() {
    // The stored level replaces the one from the design data, for persistent traits only.
    if (type == TraitType::Persistent) level = GameLogic::profile.upgrade_level(ID);
}

// With three records a class reaches level 4 and the other types level 3.
int Equipment::max_level() const {
    const int n = static_cast<int>(levelup_configuration.size());
    return type == TraitType::Class ? n + 1 : n;
}

const Equipment::EquipLevelup* Equipment::next_level_config() const {
    const int i = is_max_level() ? level - 1 : level;
    // With no records at level 0 the index becomes -1, so both ends need the check.
    if (i < 0 || i >= static_cast<int>(levelup_configuration.size())) return nullptr;
    return &levelup_configuration[static_cast<size_t>(i)];
}

int Equipment::next_level_cost() const {
    if (is_max_level()) return -1;
    const EquipLevelup* c = next_level_config();
    return c ? c->gold_cost : 0;
}

int Equipment::cost_of_level(int n) const {
    if (n < 1 || n > static_cast<int>(levelup_configuration.size())) return 0;
    return levelup_configuration[static_cast<size_t>(n - 1)].gold_cost;
}

// Puts the level into the profile first, so the save asked for next includes it.
void Equipment::store_and_save() const {
    GameLogic::profile.set_upgrade_level(ID, level);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

void Equipment::levelup() {
    if (type != TraitType::Persistent) {
        ++level;
        return;
    }
    // The price depends on the current level, so it is charged before the level rises. The lower
    // bound of 0 keeps the -1 of the top level from paying out gold.
    GameLogic::profile.change_gold(-static_cast<float>(std::max(0, next_level_cost())));
    ++level;
    store_and_save();
}

void Equipment::Respec() {
    // Each level is refunded at its own price: level 3 with costs 50, 100 and 200 gives back 350.
    // Levels beyond the records refund 0.
    for (int n = level; n >= 1; --n) GameLogic::profile.refund(cost_of_level(n));
    level = 0;
    store_and_save();
}

void Equipment::Undo() {
    if (level > 0) {
        // The refund uses the level being given up, so it comes before the decrement.
        GameLogic::profile.refund(cost_of_level(level));
        --level;
    }
    store_and_save();
}

// A class at level 3 with two records yields level1_features and then both records. The pointers
// lead into this object's own lists, so they hold only while those lists stay unchanged.
std::vector<const CharacterUpgradeData*> Equipment::effects() const {
    std::vector<const CharacterUpgradeData*> out;
    int records = level;
    if (type != TraitType::Persistent) {
        for (const auto& f : level1_features) out.push_back(&f);
        records = level - 1;
    }
    // At level 0 a non-persistent trait would ask for -1 records; the clamp makes that none,
    // though its level1_features are still returned.
    records = std::clamp(records, 0, static_cast<int>(levelup_configuration.size()));
    for (int i = 0; i < records; ++i)
        for (const auto& f : levelup_configuration[static_cast<size_t>(i)].features) out.push_back(&f);
    return out;
}

}  // namespace vexlo
