/*
 * Turns a weapon's design into named JSON fields and back. describe registers the plain members
 * directly and gives enumerations, level-up lists, sub-weapon overrides and localised strings a
 * reader and writer of their own. Those readers first build a complete value and then assign it,
 * so a throw leaves the member unchanged. A list of the wrong shape throws, whereas a feature
 * whose type or operation cannot be read is skipped with a warning and its neighbours are kept.
 * LevelupsFromJson offers the same level-up parser to callers outside describe.
 */
#include "actors/WeaponDesign.h"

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
// Starts at 1, so 0 has no name here. The numbers have to match DamageType, because enum_field
// casts between the two without comparing them.
constexpr EnumName kDamageTypes[] = {{1, "Physical"}, {2, "Magical"}, {3, "Hybrid"}};
constexpr EnumName kSpreadModes[] = {
    {0, "FromCenterToSides"}, {1, "ClockWise"}, {2, "CounterClockWise"}, {3, "FromSideToCenter"}};
// Rows pair the numbers of TypeDirection with their stored names; a direction added there needs
// its row here before it can be read by name.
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
// The kinds are single bits, and 31 is all five together (1 + 2 + 4 + 8 + 16). Mixtures such as 3
// have no name in this table.
constexpr EnumName kWeaponTypes[] = {{0, "None"},        {1, "Bullets"}, {2, "Aura"}, {4, "Orbiting"},
                                     {8, "Bombardment"}, {16, "Charge"}, {31, "All"}};
constexpr EnumName kLevelupOperators[] = {{0, "AddX"}, {1, "MultiplyX"}, {2, "SetToX"}};

// A design field of an enumeration, read by name or number.
template <class E>
void enum_field(eng::Fields<WeaponController>& f, const char* key, E WeaponDesign::*member,
                std::span<const EnumName> names) {
    // The lambdas keep only pointers to the key text and to the name table, so both must outlive
    // the registration. The calls in describe pass string literals and the constexpr tables above,
    // which last for the whole program.
    f.custom(
        key,
        [member, names, key](WeaponController& w, const nlohmann::json& j) {
            // The value arrives without its key, while the reader looks values up by key, so it is
            // wrapped in a one-member object first.
            const nlohmann::json wrapped{{key, j}};
            DesignDataReader r(wrapped, "WeaponController");
            // Works on a copy of the present value; the member is written only after as_enum
            // succeeds, so a refused value leaves the weapon as it was.
            int32_t raw = static_cast<int32_t>(w.*member);
            if (!r.child(key).as_enum(raw, names)) throw eng::DataError(std::string(key) + ": unknown value");
            w.*member = static_cast<E>(raw);
        },
        [member, names](const WeaponController& w) {
            return enum_to_json(names, static_cast<int32_t>(w.*member));
        });
}

// Sub-weapon overrides that can be applied; the others are refused when read.
bool overridable(WFT t) {
    return t != WFT::AreaOfEffect && t != WFT::StartDistance && t != WFT::RandomizedStart;
}

// Builds one entry per array element, in order. A level whose features were all skipped is still
// added, because WeaponStats::rebuild finds a level's features by position and max_level counts
// the entries; dropping it would move the later levels down by one.
std::vector<WeaponDesign::WeaponLevelup> levelups_from_json(const nlohmann::json& j) {
    std::vector<WeaponDesign::WeaponLevelup> out;
    DesignDataReader list(j, "levelup_configuration");
    if (!list.is_array()) list.fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        DesignDataReader e = list.at(i);
        e.expect_object();
        WeaponDesign::WeaponLevelup lv;
        e.read("name", lv.name);
        e.each("features", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponDesign::WeaponFeature wf;
            fr.read("name", wf.name);
            wf.nameLoc = read_localized(fr, "nameLoc");
            bool ok = fr.read_enum("type", wf.type, WeaponFeatureTypeNames());
            // The read stands before "&& ok" so that the operation is read even when the type
            // failed; with ok first, a bad type would stop it from being read at all.
            ok = fr.read_enum("operation", wf.operation, kLevelupOperators) && ok;
            fr.read("X", wf.X);
            if (ok) lv.features.push_back(std::move(wf));
            else fr.warn("level-up feature skipped");
        });
        out.push_back(std::move(lv));
    }
    return out;
}

// Writes the shape that levelups_from_json reads. Both lists start as explicit arrays because a
// default json value is null: a weapon without level-ups must come out as [], since the reader
// accepts nothing but an array.
nlohmann::json levelups_to_json(const std::vector<WeaponDesign::WeaponLevelup>& v) {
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
WeaponDesign::SubWeaponFeatureTable subfeatures_from_json(const nlohmann::json& j) {
    WeaponDesign::SubWeaponFeatureTable out;
    DesignDataReader r(j, "subWeaponFeatures");
    r.expect_object();
    std::vector<int32_t> keys;
    r.read("keys", keys);
    // A missing "values" gives an empty table, while one that is present but not an array is an
    // error.
    if (!r.has("values")) return out;
    DesignDataReader values = r.child("values");
    if (!values.is_array()) values.fail("expected an array");
    // Pairs keys and values by position up to the shorter array: keys [1, 12] with a single values
    // entry fill target 1 only.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        // The entry is made before any override is accepted, so a target can end up with an empty
        // list, and a key that occurs twice gathers both lists under one entry.
        auto& list = out[keys[i]];
        values.at(i).each("list", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponDesign::SubWeaponFeature sf;
            bool ok = fr.read_enum("targetSubWeapon", sf.targetSubWeapon, SubWeaponFeatureTargetNames());
            ok = fr.read_enum("featureType", sf.featureType, WeaponFeatureTypeNames()) && ok;
            fr.read("value", sf.value);
            // These are the three kinds that WeaponStats::applyFeatureValue refuses as well, so a
            // change to one set belongs in the other too. The check waits for ok because a failed
            // read gives no kind to judge.
            if (ok && !overridable(sf.featureType)) {
                fr.warn("a sub-weapon override of " + NameOf(sf.featureType) + " is not supported; skipped");
                ok = false;
            }
            if (ok) list.push_back(sf);
        });
    }
    return out;
}

// Fills both arrays in one pass, so their positions match as subfeatures_from_json needs. The
// table is a std::map, so targets are written in ascending order whatever order they were read in.
nlohmann::json subfeatures_to_json(const WeaponDesign::SubWeaponFeatureTable& t) {
    auto keys = nlohmann::json::array();
    auto values = nlohmann::json::array();
    for (auto& [k, list] : t) {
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

// Members that the registry can handle by type come first, then those that need their own reader
// and writer. Each string is the stored name of its field, so renaming one cuts it off from
// records already written. An eng::Range bounds only the field it is given with; the hit values,
// damage among them, are registered without one.
void WeaponDesign::describe(eng::Fields<WeaponController>& f) {
    f.add("debug_only", &WeaponDesign::debug_only)
        .add("coming_soon", &WeaponDesign::coming_soon)
        .add("unique_id", &WeaponDesign::unique_id)
        .add("name", &WeaponDesign::name)
        .add("description", &WeaponDesign::description)
        .add("icon", &WeaponDesign::icon)
        .add("locking_gold_cost", &WeaponDesign::locking_gold_cost)
        .add("locking_challenge", &WeaponDesign::locking_challenge)
        // Shots per volley and per burst: a million would stall the step.
        .add("manyShoot", &WeaponDesign::manyShoot, eng::Range<int32_t>{0, 100})
        .add("burstClipSize", &WeaponDesign::burstClipSize, eng::Range<int32_t>{0, 100})
        .add("burstTimeBtwProjectiles", &WeaponDesign::burstTimeBtwProjectiles, eng::Range<float>{0.0f, 60.0f})
        // Seconds; nothing acts faster than one fixed step.
        .add("reloadTime", &WeaponDesign::reloadTime, eng::Range<float>{0.02f, 3600.0f})
        .add("countReloadFromEndOfBullets", &WeaponDesign::countReloadFromEndOfBullets)
        .add("applyAmountToClipSize", &WeaponDesign::applyAmountToClipSize)
        .add("startLoaded", &WeaponDesign::startLoaded)
        .add("AllowPooling", &WeaponDesign::AllowPooling)
        .add("MaxProjectileRange", &WeaponDesign::MaxProjectileRange)
        .add("damage", &WeaponDesign::damage)
        .add("penetration", &WeaponDesign::penetration)  // below 0: unlimited
        .add("explosionRadius", &WeaponDesign::explosionRadius)
        .add("explosionDamage", &WeaponDesign::explosionDamage)
        .add("shiftFromKickback", &WeaponDesign::shiftFromKickback)
        .add("explosionDamageOnDirectHit", &WeaponDesign::explosionDamageOnDirectHit)
        .add("destroyAnimationScale", &WeaponDesign::destroyAnimationScale)
        .add("criticalChance", &WeaponDesign::criticalChance)
        .add("criticalMultiplier", &WeaponDesign::criticalMultiplier)
        .add("environment_multiplier", &WeaponDesign::environment_multiplier)
        .add("equiSpreadAngle", &WeaponDesign::equiSpreadAngle)
        .add("randomSpreadAngle", &WeaponDesign::randomSpreadAngle)
        .add("fixedSpreadAngle", &WeaponDesign::fixedSpreadAngle)
        .add("speed", &WeaponDesign::speed, eng::Range<float>{-1000.0f, 1000.0f})  // tiles per second
        .add("normal_speed", &WeaponDesign::normal_speed)
        .add("bulletLife", &WeaponDesign::bulletLife)
        .add("casualBulletLife", &WeaponDesign::casualBulletLife)
        .add("suppressedLevelUpOfBulletLife", &WeaponDesign::suppressedLevelUpOfBulletLife)
        .add("suppressedLevelUpOfAmount", &WeaponDesign::suppressedLevelUpOfAmount)
        .add("startDistance", &WeaponDesign::startDistance)
        .add("scaleBullet", &WeaponDesign::scaleBullet)
        .add("prefab", &WeaponDesign::prefab)
        .add("startPositionRandomizedWidth", &WeaponDesign::startPositionRandomizedWidth)
        .add("startPositionRandomizedHeight", &WeaponDesign::startPositionRandomizedHeight)
        .add("position_amplitude_1", &WeaponDesign::position_amplitude_1)
        .add("level", &WeaponDesign::level)
        .add("additionalFeatures", &WeaponDesign::additionalFeatures)
        .add("soundWhenFired", &WeaponDesign::soundWhenFired)
        .add("playAudioOnlyAtBurstStart", &WeaponDesign::playAudioOnlyAtBurstStart)
        .add("soundWhenBulletExplodes", &WeaponDesign::soundWhenBulletExplodes)
        .add("previewSprite", &WeaponDesign::previewSprite)
        .add("timeAnticipoPreview", &WeaponDesign::timeAnticipoPreview)
        .add("durationPreviewWeapon", &WeaponDesign::durationPreviewWeapon)
        .add("resetProjectilesOnStop", &WeaponDesign::resetProjectilesOnStop)
        .add("parentLastPosition", &WeaponDesign::parentLastPosition)
        .add("notaSviluppatori", &WeaponDesign::notaSviluppatori)
        .add("forgeweapon_type", &WeaponDesign::forgeweapon_type)
        .add("forgebullet_id", &WeaponDesign::forgebullet_id)
        .add("forge_levelup_configuration_id", &WeaponDesign::forge_levelup_configuration_id)
        .add("forgeScaleMultiplier", &WeaponDesign::forgeScaleMultiplier);
    enum_field(f, "damageType", &WeaponDesign::damageType, kDamageTypes);
    enum_field(f, "spreadMode", &WeaponDesign::spreadMode, kSpreadModes);
    enum_field(f, "directionType", &WeaponDesign::directionType, kDirections);
    enum_field(f, "startPositionType", &WeaponDesign::startPositionType, kStartPositions);
    enum_field(f, "positionType", &WeaponDesign::positionType, kPositionTypes);
    enum_field(f, "positionSystem", &WeaponDesign::positionSystem, kCoordinateSystems);
    enum_field(f, "typepreview", &WeaponDesign::typepreview, kPreviewTypes);
    // weapontype and pauseWeapons are plain int32_t members rather than WeaponType, which leaves
    // room for several bits at once. E is then deduced as int32_t and the casts in enum_field
    // change nothing.
    enum_field(f, "weapontype", &WeaponDesign::weapontype, kWeaponTypes);
    enum_field(f, "pauseWeapons", &WeaponDesign::pauseWeapons, kWeaponTypes);
    // The parsed list is assigned whole, so reading replaces the earlier level-ups instead of
    // adding to them. If the parser throws, the assignment is not reached and the old list stays.
    f.custom(
        "levelup_configuration",
        [](WeaponController& w, const nlohmann::json& j) { w.levelup_configuration = levelups_from_json(j); },
        [](const WeaponController& w) { return levelups_to_json(w.levelup_configuration); });
    f.custom(
        "subWeaponFeatures",
        [](WeaponController& w, const nlohmann::json& j) { w.subWeaponFeatures = subfeatures_from_json(j); },
        [](const WeaponController& w) { return subfeatures_to_json(w.subWeaponFeatures); });
    // The member pointer is a template argument, so the inner lambdas need no capture for it; this
    // is also why the calls below spell out operator(). Capturing f by reference works because
    // localized is used only while describe runs, but the stored lambdas must not refer to f.
    auto localized = [&f]<eng::LocalizedString WeaponDesign::*M>(const char* key) {
        f.custom(
            key,
            [key](WeaponController& w, const nlohmann::json& j) {
                const nlohmann::json wrapped{{key, j}};
                w.*M = read_localized(DesignDataReader(wrapped, "WeaponController"), key);
            },
            [](const WeaponController& w) { return localized_to_json(w.*M); });
    };
    localized.operator()<&WeaponDesign::nameLoc>("nameLoc");
    localized.operator()<&WeaponDesign::descriptionLoc>("descriptionLoc");
    (void)kSubWeaponTypes;
}

// The span points into a table with static storage, so a caller may keep it.
std::span<const EnumName> WeaponDesign::StartPositionNames() { return kStartPositions; }
std::span<const EnumName> WeaponDesign::DamageTypeNames() { return kDamageTypes; }
std::span<const EnumName> WeaponDesign::SpreadModeNames() { return kSpreadModes; }

// Runs the parser of the levelup_configuration field, so a list loaded by itself follows the same
// rules: anything but an array throws, and an unknown type or operation drops just that feature.
std::vector<WeaponDesign::WeaponLevelup> WeaponDesign::LevelupsFromJson(const nlohmann::json& j) {
    return levelups_from_json(j);
}

std::string WeaponDesign::WeaponFeature::ElementName() const {
    return LocalizationHelper::GetLocalizationKeepingBons(&nameLoc, name);
}

}  // namespace vexlo
