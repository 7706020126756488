#pragma once
// One lasting change to a stat: which stat (type), how X changes it (operation) and
// which weapons it may touch (weapon_filter). Hero traits, permanent upgrades, class
// levels, level modifiers and timed equipment are all lists of these.
//
// JSON: {"name": "Damage +10%", "nameLoc": {"table": "...", "entry": "..."},
//        "type": "Damage", "operation": "MultiplyX", "X": 1.1, "weapon_filter": "all"}
// type and operation by name or number; every field optional.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "engine/text/Localization.h"
#include "foundations/DesignDataReader.h"
#include "foundations/WeaponFeatureTypes.h"

namespace vexlo {

class CharacterUpgradeData {
public:
    // The first twelve kinds are the weapon stats, with their numbers.
    enum class CharacterFeatureType : int32_t {
        Damage = static_cast<int32_t>(WeaponFeatureType::Damage),
        AmmoInClip = static_cast<int32_t>(WeaponFeatureType::AmmoInClip),
        ManyShot = static_cast<int32_t>(WeaponFeatureType::ManyShot),
        BulletLife = static_cast<int32_t>(WeaponFeatureType::BulletLife),
        BulletSpeed = static_cast<int32_t>(WeaponFeatureType::BulletSpeed),
        ReloadTime = static_cast<int32_t>(WeaponFeatureType::ReloadTime),
        TimeBtwShots = static_cast<int32_t>(WeaponFeatureType::TimeBtwShots),
        EquiSpread = static_cast<int32_t>(WeaponFeatureType::EquiSpread),
        RandomSpread = static_cast<int32_t>(WeaponFeatureType::RandomSpread),
        Penetration = static_cast<int32_t>(WeaponFeatureType::Penetration),
        AreaOfEffect = static_cast<int32_t>(WeaponFeatureType::AreaOfEffect),
        NormalSpeed = static_cast<int32_t>(WeaponFeatureType::NormalSpeed),
        WeaponLevel = 12,
        WeaponSlots = 13,
        EquipmentSlots = 14,
        HpMax = 15,
        HpRegen = 16,
        Armor = 17,
        ExpMultiplier = 18,
        GoldMultiplier = 19,
        HealMultiplier = 20,
        Kickback = 21,
        ExplosionRadius = 22,
        ExplosionDamage = 23,
        ScaleBullet = 24,
        DurationOfEffect = 25,
        MoreProjectiles = 26,
        MovementSpeed = 27,
        PickupRange = 28,
        Luck = 29,
        CriticalChance = 30,
        CriticalMultiplier = 31,
        CriticalBonus = 32,
        ActivateGameObjectWithIdX = 33,
        Reroll = 34,
        Banish = 35,
        ForgeProjectileDPSLimit = 36,
        ForgeSupportDPSLimit = 37,
        ForgeOrbitingDPSLimit = 38,
        FixedSpread = 39,
    };

    enum class Operator : int32_t {
        AddX = 0,
        MultiplyX = 1,
        SetToX = 2,
        AddXPercentPerLevel = 3,
        AddXPercentPer5Levels = 4,
        AddXPercentPer10Levels = 5,
        AddXPercentPer20Levels = 6,
        AddXPerLevel = 7,
        AddXPer5Levels = 8,
        AddXPer10Levels = 9,
        AddXPer20Levels = 10,
    };

    static std::span<const EnumName> FeatureTypeNames();
    static std::span<const EnumName> OperatorNames();
    // The enumeration name; the number as text for a value without one.
    static std::string NameOf(CharacterFeatureType t);
    static std::string NameOf(Operator o);

    std::string name;
    eng::LocalizedString nameLoc;
    CharacterFeatureType type = CharacterFeatureType::Damage;
    // Run-time flags, not part of the authored record.
    bool ShowInSummary = true;
    bool ShowInGameOver = true;
    Operator operation = Operator::AddX;
    float X = 1.0f;
    std::string weapon_filter = "all";
    // The weapon ids the filter admits; empty until resolved on first use.
    std::optional<std::unordered_set<int32_t>> weapon_filter_processed;

    // The localised name followed by the plain name's bonus suffix; the plain name
    // when there is no localisation.
    std::string ElementName() const;

    // Resolves weapon_filter against every obtainable weapon id; errors are logged and
    // the ids read before them kept. Does nothing once resolved.
    void process_weapon_filter(const std::set<int32_t>& all_usable_weapons);
    // Whether the resolved filter admits the weapon id (resolve first).
    bool admits(int32_t weapon_id) const;

    bool IsAdditionalOperation() const;
    bool IsPercentAdd() const;
    // The effect's figure in stat texts at the hero's level (9999 for SetToX and
    // operators without a figure).
    float CalcBonus(int32_t level) const;

    // The value after this effect, for the hero's current level. Single precision.
    float Apply(float value, int32_t level) const { return ApplyOperator(operation, value, X, level); }
    static float ApplyOperator(Operator op, float a, float x, int32_t level);

    // Merges effects that share type, operator and weapon filter into new records, in
    // the order their keys first appear, followed by every ActivateGameObjectWithIdX
    // effect unmerged. Throws std::logic_error when a second effect of one key has an
    // operator that cannot merge.
    static std::vector<CharacterUpgradeData> CombineSimilarEffects(std::span<const CharacterUpgradeData> effects);

    // Stat-text figures of one effect, independent of level: the additive part a and
    // the percent part b (hit points and regeneration in whole points).
    void TraitBonus(float& a, float& b) const;
    // Levels per step of a per-level operator (1, 5, 10 or 20), 0 for the others.
    int32_t LevelStep() const;
    // "+12+15%": a as "+#.##;-#.##;0" when not 0, then b as "+#.#%;-#.#%;+0%" when not 0.
    static std::string ValueText(float a, float b);

    // Reading and writing the authored fields.
    static CharacterUpgradeData FromJson(const DesignDataReader& r, bool& ok);
    static std::vector<CharacterUpgradeData> ListFromJson(const DesignDataReader& list);
    nlohmann::json ToJson() const;
};

}  // namespace vexlo

namespace eng {
// Effect lists as component fields (hero traits, level modifiers, equipment).
template <>
struct FieldCodec<std::vector<vexlo::CharacterUpgradeData>> {
    static void read(std::vector<vexlo::CharacterUpgradeData>& v, const nlohmann::json& j, LoadContext&);
    static nlohmann::json write(const std::vector<vexlo::CharacterUpgradeData>& v, const SaveContext&);
    static constexpr bool has_refs = false;
    static void remap(std::vector<vexlo::CharacterUpgradeData>&, const CloneMap&) {}
};
}  // namespace eng
