/*
 * Holds a weapon as a plain record that can be copied, saved as JSON and loaded again. copy_from
 * takes the base fields of a live controller, and digestFeatureList hands the sub-weapon features
 * back to one. describe lists the stored fields once, and both ToJsonText and FromJson work from
 * that list, so writing and reading stay in step. Each new record gets its own forge_unique_id,
 * which copying keeps and loading can replace with the stored one.
 */
#include "actors/WeaponData.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "actors/WeaponController.h"

namespace vexlo {

namespace {

using ojson = nlohmann::ordered_json;
using Fields = eng::RecordFields<WeaponData>;

// A single-precision value as the shortest decimal that reads back to it (whole values
// keep ".0", very large or small ones take the exponent form). Non-finite values have
// no JSON form: written as null, read back as the default.
ojson float_json(float v) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // to_chars adds no terminator, which strtod needs, so one is written at the end. Going through
    // the shortest text keeps 0.1f as 0.1; converting the float straight to double would store
    // 0.10000000149011612.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Assigns v last, so a refused value leaves it unchanged. A number such as 1e39 is valid as a
// double but too large for a float, and is refused.
void float_read(float& v, const nlohmann::json& j) {
    if (!j.is_number()) throw eng::ValueError("not a number");
    const double d = j.get<double>();
    const float f = static_cast<float>(d);
    if (!std::isfinite(f)) throw eng::ValueError("not a finite single-precision number");
    v = f;
}

// Registers one float field under its JSON name. Both lambdas capture the member pointer by value,
// because they outlive this call.
void flt(Fields& f, const char* name, float WeaponData::*m) {
    f.custom(
        name, [m](WeaponData& r, const nlohmann::json& j, const std::string&) { float_read(r.*m, j); },
        [m](const WeaponData& r) { return float_json(r.*m); });
}

// Texts may be null (absent): read as empty.
void str(Fields& f, const char* name, std::string WeaponData::*m) {
    // Null is accepted on reading, but writing gives a string, so an absent text comes back out as
    // "".
    f.custom(
        name,
        [m](WeaponData& r, const nlohmann::json& j, const std::string& path) {
            if (j.is_null()) r.*m = std::string();
            else eng::StoredCodec<std::string>::read(r.*m, j, path);
        },
        [m](const WeaponData& r) { return ojson(r.*m); });
}

// The ordered JSON type keeps keys in the order they are assigned here, so moving a line changes
// the stored text.
ojson challenge_json(const ChallengeData& c) {
    ojson j = ojson::object();
    j["type"] = static_cast<int32_t>(c.type);
    j["X"] = c.X;
    j["Y"] = c.Y;
    j["description"] = c.description;
    // A reference with neither table nor entry is stored as null; having just one of them is
    // enough to write the object.
    if (c.descriptionLoc.table.empty() && c.descriptionLoc.entry.empty()) {
        j["descriptionLoc"] = nullptr;
    } else {
        ojson loc = ojson::object();
        loc["table"] = c.descriptionLoc.table;
        loc["entry"] = c.descriptionLoc.entry;
        j["descriptionLoc"] = std::move(loc);
    }
    j["descriptionTableReference"] = c.descriptionTableReference;
    j["descriptionTableEntryReference"] = c.descriptionTableEntryReference;
    j["priority_in_challenge_screen"] = c.priority_in_challenge_screen;
    j["steam_achi_key"] = c.steam_achi_key;
    return j;
}

ojson feature_json(const WeaponDesign::SubWeaponFeature& s) {
    ojson j = ojson::object();
    j["targetSubWeapon"] = static_cast<int32_t>(s.targetSubWeapon);
    j["featureType"] = static_cast<int32_t>(s.featureType);
    j["value"] = float_json(s.value);
    return j;
}

// Keys that are absent keep the struct's defaults. A wrong type throws, and the caller in describe
// then drops this one feature.
WeaponDesign::SubWeaponFeature feature_read(const nlohmann::json& j, const std::string& path) {
    if (!j.is_object()) throw eng::ValueError("expected an object");
    WeaponDesign::SubWeaponFeature s;
    int32_t target = static_cast<int32_t>(s.targetSubWeapon), type = static_cast<int32_t>(s.featureType);
    if (auto it = j.find("targetSubWeapon"); it != j.end()) eng::StoredCodec<int32_t>::read(target, *it, path);
    if (auto it = j.find("featureType"); it != j.end()) eng::StoredCodec<int32_t>::read(type, *it, path);
    if (auto it = j.find("value"); it != j.end()) float_read(s.value, *it);
    s.targetSubWeapon = static_cast<SubWeaponFeatureTarget>(target);
    s.featureType = static_cast<WeaponFeatureType>(type);
    return s;
}

// Keeps the one speed that the weapon type uses and zeroes the other: type 2 with speed 5 and
// normal_speed 3 ends with 0 and 3. d.forgeweapon_type must be set before the call, since it picks
// the branch. A template, because the source can be a controller or another record.
template <class S>
void copy_speeds(WeaponData& d, const S& s) {
    if (d.forgeweapon_type == 2) {
        d.normal_speed = s.normal_speed;
        d.speed = 0.0f;
    } else {
        d.speed = s.speed;
        d.normal_speed = 0.0f;
    }
}

}  // namespace

// A new record's hit values are all zero (a stored text without them reads them so).
WeaponData::WeaponData() : WeaponHitValues{0, 0, 0.0f, 0, 0.0f, false, 0.0f, 0.0f, 0.0f, 0.0f}, forge_unique_id(NewIdentity()) {}

// Delegates to the default constructor first, which supplies the fresh identity that copy_from
// leaves alone.
WeaponData::WeaponData(const WeaponController& weapon) : WeaponData() { copy_from(weapon); }

// The copy has its own forge_unique_id, so the two records can be told apart.
WeaponData WeaponData::Duplicate(const WeaponData& o) {
    WeaponData d;
    d.copy_from(o);
    return d;
}

// Builds an id from the local clock in 100-ns ticks counted from the year 1, raised where needed
// so that a later call returns a larger number than the one before.
int64_t WeaponData::NewIdentity() {
    // 100-ns ticks between the year 1 and 1970.
    constexpr int64_t kEpochTicks = 621355968000000000LL;
    const auto now = std::chrono::system_clock::now();
    const int64_t unix_ticks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The UTC offset is in seconds and a second has 10,000,000 ticks, so UTC+2 adds 7200 *
    // 10,000,000 = 72,000,000,000.
    const int64_t ticks = kEpochTicks + unix_ticks + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
    static int64_t last = 0;
    // Covers two calls within one tick and a clock that moves back: if last is 1000 and the clock
    // gives 990, the result is 1001.
    last = std::max(last + 1, ticks);
    return last;
}

// Takes the controller's base fields, not the upgraded values in its Data, so level-ups and hero
// effects don't end up in the record. A field added to the record has to be added here too.
void WeaponData::copy_from(const WeaponController& w) {
    forgeweapon_type = w.forgeweapon_type;
    forgebullet_id = w.forgebullet_id;
    forge_levelup_configuration_id = w.forge_levelup_configuration_id;
    unique_id = w.unique_id;
    name = w.name;
    description = w.description;
    locking_challenge = w.locking_challenge;
    locking_gold_cost = w.locking_gold_cost;
    // Assigns the shared base part in one step, which covers damage, penetration, explosion and
    // critical values.
    static_cast<WeaponHitValues&>(*this) = w;
    startDistance = w.startDistance;
    scaleBullet = w.scaleBullet;
    forgeScaleMultiplier = w.forgeScaleMultiplier;
    burstClipSize = w.burstClipSize;
    manyShoot = w.manyShoot;
    equiSpreadAngle = w.equiSpreadAngle;
    randomSpreadAngle = w.randomSpreadAngle;
    bulletLife = w.bulletLife;
    burstTimeBtwProjectiles = w.burstTimeBtwProjectiles;
    reloadTime = w.reloadTime;
    copy_speeds(*this, w);
    startPositionType = w.startPositionType;
    positionType = w.positionType;
    positionSystem = w.positionSystem;
    directionType = w.directionType;
    startPositionRandomizeWH = w.startPositionRandomizedHeight;
    bulletTransformLife = w.bulletTransformLife;
    spreadMode = w.spreadMode;
    countReloadFromEndOfBullets = w.countReloadFromEndOfBullets;
    applyAmountToClipSize = w.applyAmountToClipSize;
    startLoaded = w.startLoaded;
    suppressedLevelUpOfAmount = w.suppressedLevelUpOfAmount;
    suppressedLevelUpOfBulletLife = w.suppressedLevelUpOfBulletLife;
    // The map is split into two lists in which equal positions belong together; digestFeatureList
    // joins them again.
    subweapon_features_keys.clear();
    subweapon_features_values.clear();
    for (const auto& [key, list] : w.subWeaponFeatures) {
        subweapon_features_keys.push_back(key);
        subweapon_features_values.push_back(list);
    }
    fixedSpreadAngle = w.fixedSpreadAngle;
}

void WeaponData::copy_from(const WeaponData& o) {
    // The whole-record assignment would overwrite the identity, so it is set aside and put back.
    const int64_t identity = forge_unique_id;
    *this = o;
    forge_unique_id = identity;
    // The assignment brought over both speeds; this clears the one that the type doesn't use.
    copy_speeds(*this, o);
}

// Replaces the controller's features instead of merging them. If the lists differ in length, the
// surplus is dropped: three keys with two values give two pairs. When a key repeats, the later
// list wins.
void WeaponData::digestFeatureList(WeaponController& w) const {
    w.subWeaponFeatures.clear();
    const size_t n = std::min(subweapon_features_keys.size(), subweapon_features_values.size());
    for (size_t i = 0; i < n; ++i) w.subWeaponFeatures[subweapon_features_keys[i]] = subweapon_features_values[i];
}

// Maps each stored name to its member. The names are the saved format, so renaming one cuts the
// link to texts already stored.
void WeaponData::describe(Fields& f) {
    f.add("forgeweapon_type", &WeaponData::forgeweapon_type)
        .add("forgebullet_id", &WeaponData::forgebullet_id)
        .add("forge_levelup_configuration_id", &WeaponData::forge_levelup_configuration_id)
        .add("unique_id", &WeaponData::unique_id);
    str(f, "name", &WeaponData::name);
    str(f, "description", &WeaponData::description);
    f.custom(
        "locking_challenge",
        [](WeaponData& r, const nlohmann::json& j, const std::string& path) {
            // Null keeps the challenge the record already has, unlike the text fields, where null
            // means empty.
            if (j.is_null()) return;
            if (!j.is_object()) throw eng::ValueError("expected an object");
            // Other exception types from the challenge reader are turned into ValueError, the
            // error that the field readers here use for bad input.
            try {
                r.locking_challenge = ChallengeData::FromJson(DesignDataReader(j, path, "", DesignDataReader::Mode::Stored));
            } catch (const std::exception& e) {
                throw eng::ValueError(e.what());
            }
        },
        [](const WeaponData& r) { return challenge_json(r.locking_challenge); });
    // damage, penetration and others belong to the base class, so their pointers have the base's
    // type. The casts give add a pointer to a WeaponData member; flt needs none, because its
    // parameter type already makes the conversion implicit.
    f.add("locking_gold_cost", &WeaponData::locking_gold_cost)
        .add("damage", static_cast<int32_t WeaponData::*>(&WeaponData::damage))
        .add("penetration", static_cast<int32_t WeaponData::*>(&WeaponData::penetration));
    flt(f, "explosionRadius", &WeaponData::explosionRadius);
    f.add("explosionDamage", static_cast<int32_t WeaponData::*>(&WeaponData::explosionDamage));
    flt(f, "shiftFromKickback", &WeaponData::shiftFromKickback);
    f.add("explosionDamageOnDirectHit", static_cast<bool WeaponData::*>(&WeaponData::explosionDamageOnDirectHit));
    flt(f, "destroyAnimationScale", &WeaponData::destroyAnimationScale);
    flt(f, "criticalChance", &WeaponData::criticalChance);
    flt(f, "criticalMultiplier", &WeaponData::criticalMultiplier);
    flt(f, "environment_multiplier", &WeaponData::environment_multiplier);
    flt(f, "startDistance", &WeaponData::startDistance);
    flt(f, "scaleBullet", &WeaponData::scaleBullet);
    flt(f, "forgeScaleMultiplier", &WeaponData::forgeScaleMultiplier);
    f.add("burstClipSize", &WeaponData::burstClipSize).add("manyShoot", &WeaponData::manyShoot);
    flt(f, "equiSpreadAngle", &WeaponData::equiSpreadAngle);
    flt(f, "randomSpreadAngle", &WeaponData::randomSpreadAngle);
    flt(f, "speed", &WeaponData::speed);
    flt(f, "bulletLife", &WeaponData::bulletLife);
    flt(f, "burstTimeBtwProjectiles", &WeaponData::burstTimeBtwProjectiles);
    flt(f, "reloadTime", &WeaponData::reloadTime);
    flt(f, "normal_speed", &WeaponData::normal_speed);
    f.add("startPositionType", &WeaponData::startPositionType)
        .add("positionType", &WeaponData::positionType)
        .add("positionSystem", &WeaponData::positionSystem)
        .add("directionType", &WeaponData::directionType);
    flt(f, "startPositionRandomizeWH", &WeaponData::startPositionRandomizeWH);
    flt(f, "bulletTransformLife", &WeaponData::bulletTransformLife);
    // Stored with the record, so a saved weapon can keep its identity across a load.
    f.add("forge_unique_id", &WeaponData::forge_unique_id)
        .add("spreadMode", &WeaponData::spreadMode)
        .add("countReloadFromEndOfBullets", &WeaponData::countReloadFromEndOfBullets)
        .add("applyAmountToClipSize", &WeaponData::applyAmountToClipSize)
        .add("startLoaded", &WeaponData::startLoaded)
        .add("suppressedLevelUpOfAmount", &WeaponData::suppressedLevelUpOfAmount)
        .add("suppressedLevelUpOfBulletLife", &WeaponData::suppressedLevelUpOfBulletLife);
    f.custom(
        "subweapon_features_keys",
        [](WeaponData& r, const nlohmann::json& j, const std::string& path) {
            if (j.is_null()) r.subweapon_features_keys.clear();
            else eng::StoredCodec<std::vector<int32_t>>::read(r.subweapon_features_keys, j, path);
        },
        [](const WeaponData& r) { return eng::StoredCodec<std::vector<int32_t>>::write(r.subweapon_features_keys); });
    f.custom(
        "subweapon_features_values",
        [](WeaponData& r, const nlohmann::json& j, const std::string& path) {
            // Cleared before the checks, so null or a wrong type leaves an empty list, not old
            // values.
            r.subweapon_features_values.clear();
            if (j.is_null()) return;
            if (!j.is_array()) throw eng::ValueError("expected an array");
            for (size_t i = 0; i < j.size(); ++i) {
                // Each list keeps its place, so that it stays paired with its key.
                std::vector<SubWeaponFeature> list;
                const nlohmann::json& l = j[i];
                const std::string at = path + "[" + std::to_string(i) + "]";
                if (l.is_array()) {
                    for (size_t k = 0; k < l.size(); ++k) {
                        // Caught for each feature, so one bad entry doesn't cost its neighbours:
                        // with the second of three broken, the first and third are kept. The index
                        // in the warning is the position in the stored text.
                        try {
                            list.push_back(feature_read(l[k], at));
                        } catch (const eng::ValueError& e) {
                            eng::log_warning(at + "[" + std::to_string(k) + "]: " + e.what() + "; skipped");
                        }
                    }
                } else if (!l.is_null()) {
                    // A wrong type is reported, whereas null passes silently; both still add an
                    // empty list, so later lists stay beside their keys.
                    eng::log_warning(at + ": expected an array; read as empty");
                }
                r.subweapon_features_values.push_back(std::move(list));
            }
        },
        [](const WeaponData& r) {
            // Empty lists are written as well, since leaving one out would shift the later lists
            // against subweapon_features_keys.
            ojson a = ojson::array();
            for (const auto& list : r.subweapon_features_values) {
                ojson l = ojson::array();
                for (const auto& s : list) l.push_back(feature_json(s));
                a.push_back(std::move(l));
            }
            return a;
        });
    flt(f, "fixedSpreadAngle", &WeaponData::fixedSpreadAngle);
}

// Gives compact text on one line. dump throws if a string holds invalid UTF-8.
std::string WeaponData::ToJsonText() const { return Fields::get().write(*this).dump(); }

// Starts from a new record, so a field that the read leaves untouched has the constructor's value,
// including a fresh identity.
WeaponData WeaponData::FromJson(const nlohmann::json& j) {
    WeaponData r;
    Fields::get().read(r, j, "WeaponData");
    return r;
}

}  // namespace vexlo
