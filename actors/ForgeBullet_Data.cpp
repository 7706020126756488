/*
 * Turns the design data's form records into ForgeBullet_Data objects and answers lookups on them.
 * A static initializer at the end registers a reader for the "bullets" section; that reader runs
 * FromJson on each entry and appends the accepted ones to DataBase.bullets. Find and FindExact
 * then scan that same list, so they have results only after the section was read. The projectile
 * stays a plain name in the form and is resolved against the engine's templates at each
 * prefab_template call.
 */
#include "actors/ForgeBullet_Data.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/DataBase.h"

namespace vexlo {

ForgeBullet_Data::ForgeBullet_Data() {
    name = "Bullet Name";
    description = "EquipData Description";
}

eng::GameObject* ForgeBullet_Data::prefab_template() const {
    if (prefab.empty()) return nullptr;
    eng::Engine* engine = eng::Engine::current();
    if (!engine) return nullptr;
    // The template lookup reports an unknown name by throwing. Catching it here turns a bad name
    // into a log line and a null result, so callers have to test the pointer.
    try {
        return &engine->templates().get(prefab);
    } catch (const std::exception& e) {
        eng::log_error("Form " + name + " (" + std::to_string(ID) + "): no projectile template " + prefab + ": " +
                       e.what());
        return nullptr;
    }
}

std::shared_ptr<ForgeBullet_Data> ForgeBullet_Data::FindExact(int32_t id) {
    for (const auto& b : DataBase::Instance().bullets)
        if (b && b->ID == id) return b;
    return nullptr;
}

// Because of the fallback, the result may have another ID than the one asked for. Use FindExact
// where a missing form must be noticed.
std::shared_ptr<ForgeBullet_Data> ForgeBullet_Data::Find(int32_t id) {
    if (auto b = FindExact(id)) return b;
    const auto& all = DataBase::Instance().bullets;
    return all.empty() ? nullptr : all.front();
}

ForgeBullet_Data ForgeBullet_Data::FromJson(const DesignDataReader& r) {
    r.expect_object();
    ForgeBullet_Data b;
    b.ReadCommon(r);
    ReadForgeWeaponType(r, "type", b.type);
    r.read_enum("positionDirectionType", b.positionDirectionType, PositionDirectionSettingNames());
    r.read_enum("damageType", b.damageType, WeaponDesign::DamageTypeNames());
    r.read_enum("spreadMode", b.spreadMode, WeaponDesign::SpreadModeNames());
    r.read("countReloadFromEndOfBullets", b.countReloadFromEndOfBullets);
    r.read("applyAmountToClipSize", b.applyAmountToClipSize);
    r.read("startLoaded", b.startLoaded);
    r.read("suppressedLevelUpOfBulletLife", b.suppressedLevelUpOfBulletLife);
    r.read("suppressedLevelUpOfAmount", b.suppressedLevelUpOfAmount);
    r.read("AllowPooling", b.AllowPooling);
    r.read("MaxProjectileRange", b.MaxProjectileRange);
    r.read("damage", b.damage);
    r.read("penetration", b.penetration);
    r.read("explosionRadius", b.explosionRadius);
    r.read("explosionDamage", b.explosionDamage);
    r.read("shiftFromKickback", b.shiftFromKickback);
    r.read("explosionDamageOnDirectHit", b.explosionDamageOnDirectHit);
    r.read("destroyAnimationScale", b.destroyAnimationScale);
    r.read("criticalChance", b.criticalChance);
    r.read("criticalMultiplier", b.criticalMultiplier);
    r.read("environment_multiplier", b.environment_multiplier);
    r.read("forgeScaleMultiplier", b.forgeScaleMultiplier);
    r.read("startDistance", b.startDistance);
    r.read("prefab", b.prefab);
    // rfind with position 0 tests only the start of the string. The prefix is 9 characters long,
    // so "template:arrow" is stored as "arrow", while a name without the prefix stays as written.
    if (b.prefab.rfind("template:", 0) == 0) b.prefab = b.prefab.substr(9);
    if (r.has("additionalFeatures")) {
        eng::LoadContext ctx;
        ctx.file = r.file();
        try {
            eng::FieldCodec<std::vector<WeaponAdditionalFeature>>::read(b.additionalFeatures,
                                                                         r.child("additionalFeatures").json(), ctx);
        } catch (const std::exception& e) {
            // The codec's exception is passed on through the reader of this key, which ties the
            // failure to "additionalFeatures".
            r.child("additionalFeatures").fail(e.what());
        }
    }
    // An absent key leaves the sound as the default member; a value that does not convert is
    // reported against its own key.
    auto sound = [&](const char* key, SoundEffect& s) {
        if (!r.has(key)) return;
        try {
            s = r.child(key).json().get<SoundEffect>();
        } catch (const std::exception& e) {
            r.child(key).fail(e.what());
        }
    };
    sound("soundWhenFired", b.soundWhenFired);
    r.read("playAudioOnlyAtBurstStart", b.playAudioOnlyAtBurstStart);
    sound("soundWhenBulletExplodes", b.soundWhenBulletExplodes);
    r.each("presetData", [&](const DesignDataReader& p) { b.presetData.push_back(ForgeSliderPresetData::FromJson(p)); });
    r.finish();
    return b;
}

// The variable exists for its initializer, which registers the section reader during static
// initialization.
static const bool forms_registered = [] {
    DataBase::AddSectionReader("bullets", [](DataBase& db, const DesignDataReader& s) { ReadForgeParts(db.bullets, s); });
    return true;
}();

}  // namespace vexlo
