/*
 * Maps the design fields of a weapon to and from JSON. describe registers a key for each field:
 * plain members directly, and enumerations, level-ups, sub-weapon overrides and localised texts
 * through a pair of custom functions, one for reading and one for writing. The tables at the top
 * give the enumeration names and are shared by both directions, so a name is read and written
 * alike. Unknown values in a weapon's own enumeration fields raise an error, while faulty entries
 * inside the nested lists are skipped with a warning.
 */
#include "actors/WeaponController.h"

#include <span>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

using WFT = WeaponFeatureType;

namespace {

constexpr EnumName kSubWeaponTypes[] = {
    {0, "Main"}, {1, "OnEndWeapon"}, {2, "SubObjectUseWeapon"}, {3, "ReplacePrefabOnDestroyWeapon"}};
// Numbering starts at 1, so a raw 0 has no name in this table.
constexpr EnumName kDamageTypes[] = {{1, "Physical"}, {2, "Magical"}, {3, "Hybrid"}};
// The numbers in these tables are cast straight to the enumerations when read, so they must stay
// equal to the enumerators' values.
constexpr EnumName kSpreadModes[] = {
    {0, "FromCenterToSides"}, {1, "ClockWise"}, {2, "CounterClockWise"}, {3, "FromSideToCenter"}};
// The order follows the numbers, not the meaning: Left is 9, away from Up, Down and Right at 4 to
// 6. Renumbering would change what a numeric value in existing data selects.
constexpr EnumName kDirections[] = {{0, "PlayerDirection"},
                                    {1, "TargetNearestEnemy"},
                                    {2, "Casual"},
                                    {3, "None"},
                                    {4, "Up"},
                                    {5, "Down"},
                                    {6, "Right"},
                                    {7, "EnemyDirection"},
                                    {8, "TargetPlayer"},
                                    {9, "Left"},
                                    {10, "VectorOutsidePlayerAndWeapon"},
                                    {11, "CornerUpLeft"},
                                    {12, "CasualInclinatedLeftRight"},
                                    {13, "InclinatedGoRight"},
                                    {14, "InclinatedGoLeft"},
                                    {15, "InFrontOfParent"}};
// Also used for log messages through StartPositionNames. CasualUCDLeft, CasualSide and
// LeftORRightBasedOnDirection are not points themselves; get_start_position replaces them with one
// of the other entries.
constexpr EnumName kStartPositions[] = {{0, "Player"},
                                        {1, "NearestEnemy"},
                                        {2, "CasualUp"},
                                        {3, "CasualLeft"},
                                        {4, "OnTopGameObj"},
                                        {5, "AbovePlayer"},
                                        {6, "Target"},
                                        {7, "UpLeft"},
                                        {8, "CenterLeft"},
                                        {9, "DownLeft"},
                                        {10, "CasualUCDLeft"},
                                        {11, "Parent"},
                                        {12, "CornerDownRight"},
                                        {13, "CasualRight"},
                                        {14, "CasualSide"},
                                        {15, "CasualDown"},
                                        {16, "LeftORRightBasedOnDirection"},
                                        {17, "CameraIntersectionWithArc"}};
constexpr EnumName kPositionTypes[] = {
    {0, "Global"}, {1, "PlayerCentric"}, {2, "ParentOfParent"}, {3, "ParentOfParentOfParent"}};
constexpr EnumName kCoordinateSystems[] = {{0, "Cartesian"}, {1, "Polar"}, {2, "Sinusoidal"}};
constexpr EnumName kPreviewTypes[] = {{0, "PreviewInDestination"}, {1, "PreviewLine"}};
// The single types are powers of two, and All is their sum: 1 + 2 + 4 + 8 + 16 = 31. Other sums,
// such as 3 for bullets and aura, have no name in this table.
constexpr EnumName kWeaponTypes[] = {{0, "None"},        {1, "Bullets"}, {2, "Aura"}, {4, "Orbiting"},
                                     {8, "Bombardment"}, {16, "Charge"}, {31, "All"}};
constexpr EnumName kLevelupOperators[] = {{0, "AddX"}, {1, "MultiplyX"}, {2, "SetToX"}};

// A design field of an enumeration, read by name or number.
template <class E>
void enum_field(eng::Fields<WeaponController>& f, const char* key, E WeaponController::*member,
                std::span<const EnumName> names) {
    // Both functions outlive this call, so what they capture must last as well: names is a view of
    // a static table and key is expected to be a string literal. A temporary array or string would
    // leave them dangling.
    f.custom(
        key,
        [member, names, key](WeaponController& w, const nlohmann::json& j) {
            // The reader looks values up by key, but only the bare value arrives here. Wrapping it
            // in an object with that one key makes the lookup possible and ties the reader to the
            // field's name.
            const nlohmann::json wrapped{{key, j}};
            DesignDataReader r(wrapped, "WeaponController");
            int32_t raw = static_cast<int32_t>(w.*member);
            // The throw comes before the assignment, so a weapon keeps its earlier value when the
            // new one is not known.
            if (!r.child(key).as_enum(raw, names)) throw eng::DataError(std::string(key) + ": unknown value");
            w.*member = static_cast<E>(raw);
        },
        [member, names](const WeaponController& w) {
            return enum_to_json(names, static_cast<int32_t>(w.*member));
        });
}

// Sub-weapon overrides that can be applied; the others are refused when read.
bool overridable(WFT t) {
    // The same three kinds that applyFeatureValue answers with false. Both lists have to change
    // together; otherwise an override could be read without error and then be refused when it is
    // applied.
    return t != WFT::AreaOfEffect && t != WFT::StartDistance && t != WFT::RandomizedStart;
}

// Builds a new list and leaves the weapon alone; the caller assigns the result. The input must be
// an array of objects.
std::vector<WeaponController::WeaponLevelup> levelups_from_json(const nlohmann::json& j) {
    std::vector<WeaponController::WeaponLevelup> out;
    DesignDataReader list(j, "levelup_configuration");
    if (!list.is_array()) list.fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        DesignDataReader e = list.at(i);
        e.expect_object();
        // Created anew for each entry, so fields missing in the JSON keep their defaults and take
        // nothing over from the previous level.
        WeaponController::WeaponLevelup lv;
        e.read("name", lv.name);
        e.each("features", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponController::WeaponFeature wf;
            fr.read("name", wf.name);
            wf.nameLoc = read_localized(fr, "nameLoc");
            bool ok = fr.read_enum("type", wf.type, WeaponFeatureTypeNames());
            // The read stands before && so that the operation is read even when the type has
            // already failed. Swapping the operands would skip it.
            ok = fr.read_enum("operation", wf.operation, kLevelupOperators) && ok;
            fr.read("X", wf.X);
            // A feature needs both a known type and a known operation. Only the faulty feature is
            // dropped, and the others of the same level stay.
            if (ok) lv.features.push_back(std::move(wf));
            else fr.warn("level-up feature skipped");
        });
        // The level is added even if all its features were skipped, so the following levels keep
        // their place in the list.
        out.push_back(std::move(lv));
    }
    return out;
}

// Writes types and operations through the same name tables that the reader uses, and keeps the
// order of levels and features.
nlohmann::json levelups_to_json(const std::vector<WeaponController::WeaponLevelup>& v) {
    auto a = nlohmann::json::array();
    for (auto& lv : v) {
        auto fs = nlohmann::json::array();
        for (auto& wf : lv.features)
            fs.push_back({{"name", wf.name},
                          {"type", enum_to_json(WeaponFeatureTypeNames(), static_cast<int32_t>(wf.type))},
                          {"operation", enum_to_json(kLevelupOperators, static_cast<int32_t>(wf.operation))},
                          {"X", wf.X}});
        a.push_back({{"name", lv.name}, {"features", fs}});
    }
    return a;
}

// {"keys": [target...], "values": [{"list": [{"targetSubWeapon", "featureType", "value"}]}]}
WeaponController::SubWeaponFeatureTable subfeatures_from_json(const nlohmann::json& j) {
    // The table is stored as two parallel arrays: the key at one position belongs to the value at
    // the same position.
    WeaponController::SubWeaponFeatureTable out;
    DesignDataReader r(j, "subWeaponFeatures");
    r.expect_object();
    std::vector<int32_t> keys;
    r.read("keys", keys);
    // Keys alone say nothing, so without values the result is an empty table, even if keys were
    // given.
    if (!r.has("values")) return out;
    DesignDataReader values = r.child("values");
    if (!values.is_array()) values.fail("expected an array");
    // The shorter array sets the limit: three keys with two values yield two pairs, and the third
    // key is ignored.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        // The entry is created before its list is read, so a key with an empty list still appears
        // in the table. A key that occurs twice adds to the same list.
        auto& list = out[keys[i]];
        values.at(i).each("list", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponController::SubWeaponFeature sf;
            bool ok = fr.read_enum("targetSubWeapon", sf.targetSubWeapon, SubWeaponFeatureTargetNames());
            ok = fr.read_enum("featureType", sf.featureType, WeaponFeatureTypeNames()) && ok;
            fr.read("value", sf.value);
            // Tested only when both names were understood, so the warning never names a type that
            // could not be read. An override that cannot be applied is dropped here with a
            // message.
            if (ok && !overridable(sf.featureType)) {
                fr.warn("a sub-weapon override of " + NameOf(sf.featureType) + " is not supported; skipped");
                ok = false;
            }
            if (ok) list.push_back(sf);
        });
    }
    return out;
}

// Keys and values are filled in the same pass, which keeps their positions matched as the reader
// expects.
nlohmann::json subfeatures_to_json(const WeaponController::SubWeaponFeatureTable& t) {
    auto keys = nlohmann::json::array();
    auto values = nlohmann::json::array();
    for (auto& [k, list] : t) {
        // The key is written as a plain number, matching the integer list that the reader takes.
        keys.push_back(k);
        auto l = nlohmann::json::array();
        for (auto& sf : list)
            l.push_back({{"targetSubWeapon", enum_to_json(SubWeaponFeatureTargetNames(), int32_t(sf.targetSubWeapon))},
                         {"featureType", enum_to_json(WeaponFeatureTypeNames(), int32_t(sf.featureType))},
                         {"value", sf.value}});
        values.push_back({{"list", l}});
    }
    return {{"keys", keys}, {"values", values}};
}

}  // namespace

void WeaponController::describe(eng::Fields<WeaponController>& f) {
    // The strings are the data format, so renaming one cuts the link to existing design data even
    // if the member keeps its name. Limits are given where a value drives loops or timing: with
    // manyShoot and burstClipSize both at 100, a burst already needs 100 * 100 = 10,000 angles.
    // The members listed here are the authored values; firing works with the separate _c numbers
    // in Data.
    f.add("debug_only", &WeaponController::debug_only)
        .add("coming_soon", &WeaponController::coming_soon)
        .add("unique_id", &WeaponController::unique_id)
        .add("name", &WeaponController::name)
        .add("description", &WeaponController::description)
        .add("icon", &WeaponController::icon)
        .add("locking_gold_cost", &WeaponController::locking_gold_cost)
        .add("locking_challenge", &WeaponController::locking_challenge)
        // Shots per volley and per burst: a million would stall the step.
        .add("manyShoot", &WeaponController::manyShoot, eng::Range<int32_t>{0, 100})
        .add("burstClipSize", &WeaponController::burstClipSize, eng::Range<int32_t>{0, 100})
        .add("burstTimeBtwProjectiles", &WeaponController::burstTimeBtwProjectiles, eng::Range<float>{0.0f, 60.0f})
        // Seconds; nothing acts faster than one fixed step.
        .add("reloadTime", &WeaponController::reloadTime, eng::Range<float>{0.02f, 3600.0f})
        .add("countReloadFromEndOfBullets", &WeaponController::countReloadFromEndOfBullets)
        .add("applyAmountToClipSize", &WeaponController::applyAmountToClipSize)
        .add("startLoaded", &WeaponController::startLoaded)
        .add("AllowPooling", &WeaponController::AllowPooling)
        .add("MaxProjectileRange", &WeaponController::MaxProjectileRange)
        .add("damage", &WeaponController::damage)
        .add("penetration", &WeaponController::penetration)  // below 0: unlimited
        .add("explosionRadius", &WeaponController::explosionRadius)
        .add("explosionDamage", &WeaponController::explosionDamage)
        .add("shiftFromKickback", &WeaponController::shiftFromKickback)
        .add("explosionDamageOnDirectHit", &WeaponController::explosionDamageOnDirectHit)
        .add("destroyAnimationScale", &WeaponController::destroyAnimationScale)
        .add("criticalChance", &WeaponController::criticalChance)
        .add("criticalMultiplier", &WeaponController::criticalMultiplier)
        .add("environment_multiplier", &WeaponController::environment_multiplier)
        .add("equiSpreadAngle", &WeaponController::equiSpreadAngle)
        .add("randomSpreadAngle", &WeaponController::randomSpreadAngle)
        .add("fixedSpreadAngle", &WeaponController::fixedSpreadAngle)
        .add("speed", &WeaponController::speed, eng::Range<float>{-1000.0f, 1000.0f})  // tiles per second
        .add("normal_speed", &WeaponController::normal_speed)
        .add("bulletLife", &WeaponController::bulletLife)
        .add("casualBulletLife", &WeaponController::casualBulletLife)
        .add("suppressedLevelUpOfBulletLife", &WeaponController::suppressedLevelUpOfBulletLife)
        .add("suppressedLevelUpOfAmount", &WeaponController::suppressedLevelUpOfAmount)
        .add("startDistance", &WeaponController::startDistance)
        .add("scaleBullet", &WeaponController::scaleBullet)
        .add("prefab", &WeaponController::prefab)
        .add("startPositionRandomizedWidth", &WeaponController::startPositionRandomizedWidth)
        .add("startPositionRandomizedHeight", &WeaponController::startPositionRandomizedHeight)
        .add("position_amplitude_1", &WeaponController::position_amplitude_1)
        .add("level", &WeaponController::level)
        .add("additionalFeatures", &WeaponController::additionalFeatures)
        .add("soundWhenFired", &WeaponController::soundWhenFired)
        .add("playAudioOnlyAtBurstStart", &WeaponController::playAudioOnlyAtBurstStart)
        .add("soundWhenBulletExplodes", &WeaponController::soundWhenBulletExplodes)
        .add("previewSprite", &WeaponController::previewSprite)
        .add("timeAnticipoPreview", &WeaponController::timeAnticipoPreview)
        .add("durationPreviewWeapon", &WeaponController::durationPreviewWeapon)
        .add("resetProjectilesOnStop", &WeaponController::resetProjectilesOnStop)
        .add("parentLastPosition", &WeaponController::parentLastPosition)
        .add("notaSviluppatori", &WeaponController::notaSviluppatori)
        .add("forgeweapon_type", &WeaponController::forgeweapon_type)
        .add("forgebullet_id", &WeaponController::forgebullet_id)
        .add("forge_levelup_configuration_id", &WeaponController::forge_levelup_configuration_id)
        .add("forgeScaleMultiplier", &WeaponController::forgeScaleMultiplier);
    // Enumerations are registered apart from the chain above because they have to pass through a
    // name table.
    enum_field(f, "damageType", &WeaponController::damageType, kDamageTypes);
    enum_field(f, "spreadMode", &WeaponController::spreadMode, kSpreadModes);
    enum_field(f, "directionType", &WeaponController::directionType, kDirections);
    enum_field(f, "startPositionType", &WeaponController::startPositionType, kStartPositions);
    enum_field(f, "positionType", &WeaponController::positionType, kPositionTypes);
    enum_field(f, "positionSystem", &WeaponController::positionSystem, kCoordinateSystems);
    enum_field(f, "typepreview", &WeaponController::typepreview, kPreviewTypes);
    enum_field(f, "weapontype", &WeaponController::weapontype, kWeaponTypes);
    // Uses the same table as weapontype, since it states which types of weapon attack pauses on
    // the enemy. None, the value 0, turns that pause off.
    enum_field(f, "pauseWeapons", &WeaponController::pauseWeapons, kWeaponTypes);
    // The list is parsed completely before it is assigned, so an exception while reading leaves
    // the weapon's present levels untouched. A successful read replaces the whole list and does
    // not merge.
    f.custom(
        "levelup_configuration",
        [](WeaponController& w, const nlohmann::json& j) { w.levelup_configuration = levelups_from_json(j); },
        [](const WeaponController& w) { return levelups_to_json(w.levelup_configuration); });
    // Works like the level-ups: the new table replaces the old one as a whole, and only after
    // reading has succeeded.
    f.custom(
        "subWeaponFeatures",
        [](WeaponController& w, const nlohmann::json& j) { w.subWeaponFeatures = subfeatures_from_json(j); },
        [](const WeaponController& w) { return subfeatures_to_json(w.subWeaponFeatures); });
    // The member is a template argument, so the writing function needs no capture and each text
    // field gets its own pair of functions. f is captured by reference, which is fine because this
    // helper is used only while describe runs; the registered functions keep just the key.
    auto localized = [&f]<eng::LocalizedString WeaponController::*M>(const char* key) {
        f.custom(
            key,
            [key](WeaponController& w, const nlohmann::json& j) {
                // Wrapped in an object for the same reason as in enum_field: read_localized finds
                // its value by key.
                const nlohmann::json wrapped{{key, j}};
                w.*M = read_localized(DesignDataReader(wrapped, "WeaponController"), key);
            },
            [](const WeaponController& w) { return localized_to_json(w.*M); });
    };
    // The member cannot be deduced from the arguments, so the call operator has to be named with
    // its template argument.
    localized.operator()<&WeaponController::nameLoc>("nameLoc");
    localized.operator()<&WeaponController::descriptionLoc>("descriptionLoc");
    (void)kSubWeaponTypes;
}

// The table is local to this file; this accessor lets the attack code name a start position in its
// error message.
std::span<const EnumName> WeaponController::StartPositionNames() { return kStartPositions; }

VEXLO_REGISTER_COMPONENT(WeaponController);

}  // namespace vexlo
