#include "actors/WeaponController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "control/GameLogic.h"
#include "foundations/LocalizationHelper.h"
#include "control/PurchaseList.h"
#include "control/ChallengeManager.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/DamageBehaviour.h"
#include "presentation/GameObjectPool.h"

namespace vexlo {

using eng::Vec2;
using AF = WeaponAdditionalFeature::FeatureType;
using WFT = WeaponFeatureType;
using CFT = CharacterUpgradeData::CharacterFeatureType;

namespace {

constexpr float kTiny = 0.00001f;

Vec2 normalized_or_zero(Vec2 v) {
    float m = v.magnitude();
    return m > kTiny ? Vec2{v.x / m, v.y / m} : Vec2{};
}

constexpr EnumName kSubWeaponTypes[] = {
    {0, "Main"}, {1, "OnEndWeapon"}, {2, "SubObjectUseWeapon"}, {3, "ReplacePrefabOnDestroyWeapon"}};
constexpr EnumName kDamageTypes[] = {{1, "Physical"}, {2, "Magical"}, {3, "Hybrid"}};
constexpr EnumName kSpreadModes[] = {
    {0, "FromCenterToSides"}, {1, "ClockWise"}, {2, "CounterClockWise"}, {3, "FromSideToCenter"}};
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
constexpr EnumName kWeaponTypes[] = {{0, "None"},        {1, "Bullets"}, {2, "Aura"}, {4, "Orbiting"},
                                     {8, "Bombardment"}, {16, "Charge"}, {31, "All"}};
constexpr EnumName kLevelupOperators[] = {{0, "AddX"}, {1, "MultiplyX"}, {2, "SetToX"}};

// A design field of an enumeration, read by name or number.
template <class E>
void enum_field(eng::Fields<WeaponController>& f, const char* key, E WeaponController::*member,
                std::span<const EnumName> names) {
    f.custom(
        key,
        [member, names, key](WeaponController& w, const nlohmann::json& j) {
            const nlohmann::json wrapped{{key, j}};
            DesignDataReader r(wrapped, "WeaponController");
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

std::vector<WeaponController::WeaponLevelup> levelups_from_json(const nlohmann::json& j) {
    std::vector<WeaponController::WeaponLevelup> out;
    DesignDataReader list(j, "levelup_configuration");
    if (!list.is_array()) list.fail("expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        DesignDataReader e = list.at(i);
        e.expect_object();
        WeaponController::WeaponLevelup lv;
        e.read("name", lv.name);
        e.each("features", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponController::WeaponFeature wf;
            fr.read("name", wf.name);
            wf.nameLoc = read_localized(fr, "nameLoc");
            bool ok = fr.read_enum("type", wf.type, WeaponFeatureTypeNames());
            ok = fr.read_enum("operation", wf.operation, kLevelupOperators) && ok;
            fr.read("X", wf.X);
            if (ok) lv.features.push_back(std::move(wf));
            else fr.warn("level-up feature skipped");
        });
        out.push_back(std::move(lv));
    }
    return out;
}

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
    WeaponController::SubWeaponFeatureTable out;
    DesignDataReader r(j, "subWeaponFeatures");
    r.expect_object();
    std::vector<int32_t> keys;
    r.read("keys", keys);
    if (!r.has("values")) return out;
    DesignDataReader values = r.child("values");
    if (!values.is_array()) values.fail("expected an array");
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        auto& list = out[keys[i]];
        values.at(i).each("list", [&](const DesignDataReader& fr) {
            fr.expect_object();
            WeaponController::SubWeaponFeature sf;
            bool ok = fr.read_enum("targetSubWeapon", sf.targetSubWeapon, SubWeaponFeatureTargetNames());
            ok = fr.read_enum("featureType", sf.featureType, WeaponFeatureTypeNames()) && ok;
            fr.read("value", sf.value);
            if (ok && !overridable(sf.featureType)) {
                fr.warn("a sub-weapon override of " + NameOf(sf.featureType) + " is not supported; skipped");
                ok = false;
            }
            if (ok) list.push_back(sf);
        });
    }
    return out;
}

nlohmann::json subfeatures_to_json(const WeaponController::SubWeaponFeatureTable& t) {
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

int32_t trunc_int(float v) { return static_cast<int32_t>(std::trunc(v)); }

}  // namespace

// ---- Data and the chain ----

void WeaponController::Data::setOriginalData(const std::shared_ptr<Data>& parent, SubWeaponType subType) {
    if (!parent || parent.get() == this) return;
    if (parent != originalData_) dirty = true;
    originalData_ = parent;
    level = parent->level;
    subWeaponDepth = parent->subWeaponDepth + 1;
    subWeaponType = subType;
}

WeaponController::Data& WeaponController::Data::GetPrimitiveData() {
    Data* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

const WeaponController::Data& WeaponController::Data::GetPrimitiveData() const {
    const Data* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

float WeaponController::Data::InheritValueFloat(float default_value,
                                                const std::function<float(const Data&)>& getter) const {
    for (const Data* d = this; d; d = d->originalData_.get()) {
        float v = getter(*d);
        if (v > 0.0f) return v;
    }
    return default_value;
}

bool WeaponController::Data::applyFeatureValue(Data& d, float value, WeaponFeatureType t) {
    switch (t) {
        case WFT::Damage: d.damage_c = value; break;
        case WFT::AmmoInClip: d.burstClipSize_c = value; break;
        case WFT::ManyShot: d.manyShoot_c = value; break;
        case WFT::BulletLife: d.bulletLife_c = value; break;
        case WFT::BulletSpeed: d.speed_c = value; break;
        case WFT::ReloadTime: d.reloadTime_c = value; break;
        case WFT::TimeBtwShots: d.burstTimeBtwProjectiles_c = value; break;
        case WFT::EquiSpread: d.equiSpreadAngle_c = value; break;
        case WFT::RandomSpread: d.randomSpreadAngle_c = value; break;
        case WFT::Penetration: d.penetration_c = value; break;
        case WFT::NormalSpeed: d.normal_speed_c = value; break;
        case WFT::KickBack: d.shiftFromKickback_c = value; break;
        case WFT::ExplosionRadius: d.explosionRadius_c = value; break;
        case WFT::ExplosionDamage: d.explosionDamage_c = value; break;
        case WFT::ScaleBullet: d.scaleBullet_c = value; break;
        case WFT::CriticalChance: d.criticalChance_c = value; break;
        case WFT::CriticalMultiplier: d.criticalMultiplier_c = value; break;
        case WFT::CriticalBonus: d.criticalBonus_c = value; break;
        case WFT::ForgeScaleMultiplier: d.forgeScaleMultiplier_c = value; break;
        case WFT::BulletTransformLife: d.bulletTransformLife_c = value; break;
        case WFT::FixedSpread: d.fixedSpreadAngle_c = value; break;
        case WFT::AreaOfEffect:
        case WFT::StartDistance:
        case WFT::RandomizedStart: return false;
        default: break;  // unknown kinds are ignored
    }
    return true;
}

// ---- Selection element ----

std::string WeaponController::ElementName() const { return LocalizationHelper::GetLocalizationSafe(&nameLoc, name); }

std::string WeaponController::ElementDescription() const {
    return LocalizationHelper::GetLocalizationSafe(&descriptionLoc, description);
}

bool WeaponController::IsUnlocked() const { return ChallengeManager::IsUnlocked(&locking_challenge); }

std::string WeaponController::GetUnlockMessage() const {
    return LocalizationHelper::GetLocalization("weapon_unlock_message", "You have unlocked a new weapon") + ": " +
           ElementName();
}

bool WeaponController::process_purchase() {
    return PurchaseList::Buy("PurchasedWeapons", name, locking_gold_cost) != PurchaseList::Result::Failed;
}

// ---- Component ----

WeaponController::WeaponController() : data_(std::make_shared<Data>()) {}

WeaponController::WeaponController(const WeaponController& o)
    : ComponentOf(o),
      debug_only(o.debug_only), coming_soon(o.coming_soon), unique_id(o.unique_id), name(o.name), nameLoc(o.nameLoc),
      description(o.description), descriptionLoc(o.descriptionLoc), damageType(o.damageType), icon(o.icon),
      locking_gold_cost(o.locking_gold_cost), locking_challenge(o.locking_challenge), manyShoot(o.manyShoot), burstClipSize(o.burstClipSize),
      burstTimeBtwProjectiles(o.burstTimeBtwProjectiles), reloadTime(o.reloadTime), spreadMode(o.spreadMode),
      countReloadFromEndOfBullets(o.countReloadFromEndOfBullets), applyAmountToClipSize(o.applyAmountToClipSize),
      startLoaded(o.startLoaded), AllowPooling(o.AllowPooling), MaxProjectileRange(o.MaxProjectileRange),
      damage(o.damage), penetration(o.penetration), explosionRadius(o.explosionRadius),
      explosionDamage(o.explosionDamage), shiftFromKickback(o.shiftFromKickback),
      explosionDamageOnDirectHit(o.explosionDamageOnDirectHit), destroyAnimationScale(o.destroyAnimationScale),
      criticalChance(o.criticalChance), criticalMultiplier(o.criticalMultiplier),
      environment_multiplier(o.environment_multiplier), equiSpreadAngle(o.equiSpreadAngle),
      randomSpreadAngle(o.randomSpreadAngle), fixedSpreadAngle(o.fixedSpreadAngle), speed(o.speed),
      normal_speed(o.normal_speed), bulletLife(o.bulletLife), casualBulletLife(o.casualBulletLife),
      suppressedLevelUpOfBulletLife(o.suppressedLevelUpOfBulletLife),
      suppressedLevelUpOfAmount(o.suppressedLevelUpOfAmount), startDistance(o.startDistance),
      scaleBullet(o.scaleBullet), prefab(o.prefab), directionType(o.directionType),
      startPositionType(o.startPositionType), startPositionRandomizedWidth(o.startPositionRandomizedWidth),
      startPositionRandomizedHeight(o.startPositionRandomizedHeight), positionType(o.positionType),
      positionSystem(o.positionSystem), position_amplitude_1(o.position_amplitude_1), level(o.level),
      levelup_configuration(o.levelup_configuration), additionalFeatures(o.additionalFeatures),
      playAudioOnlyAtBurstStart(o.playAudioOnlyAtBurstStart), weapontype(o.weapontype),
      pauseWeapons(o.pauseWeapons), previewSprite(o.previewSprite), timeAnticipoPreview(o.timeAnticipoPreview),
      durationPreviewWeapon(o.durationPreviewWeapon), typepreview(o.typepreview),
      resetProjectilesOnStop(o.resetProjectilesOnStop), parentLastPosition(o.parentLastPosition),
      notaSviluppatori(o.notaSviluppatori), forgeweapon_type(o.forgeweapon_type), forgebullet_id(o.forgebullet_id),
      forge_levelup_configuration_id(o.forge_levelup_configuration_id), subWeaponFeatures(o.subWeaponFeatures),
      forgeScaleMultiplier(o.forgeScaleMultiplier), bulletTransformLife(o.bulletTransformLife),
      data_(std::make_shared<Data>()) {}

void WeaponController::describe(eng::Fields<WeaponController>& f) {
    f.add("debug_only", &WeaponController::debug_only)
        .add("coming_soon", &WeaponController::coming_soon)
        .add("unique_id", &WeaponController::unique_id)
        .add("name", &WeaponController::name)
        .add("description", &WeaponController::description)
        .add("icon", &WeaponController::icon)
        .add("locking_gold_cost", &WeaponController::locking_gold_cost)
        .add("locking_challenge", &WeaponController::locking_challenge)
        .add("manyShoot", &WeaponController::manyShoot)
        .add("burstClipSize", &WeaponController::burstClipSize)
        .add("burstTimeBtwProjectiles", &WeaponController::burstTimeBtwProjectiles)
        .add("reloadTime", &WeaponController::reloadTime)
        .add("countReloadFromEndOfBullets", &WeaponController::countReloadFromEndOfBullets)
        .add("applyAmountToClipSize", &WeaponController::applyAmountToClipSize)
        .add("startLoaded", &WeaponController::startLoaded)
        .add("AllowPooling", &WeaponController::AllowPooling)
        .add("MaxProjectileRange", &WeaponController::MaxProjectileRange)
        .add("damage", &WeaponController::damage)
        .add("penetration", &WeaponController::penetration)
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
        .add("speed", &WeaponController::speed)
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
        .add("playAudioOnlyAtBurstStart", &WeaponController::playAudioOnlyAtBurstStart)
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
    enum_field(f, "damageType", &WeaponController::damageType, kDamageTypes);
    enum_field(f, "spreadMode", &WeaponController::spreadMode, kSpreadModes);
    enum_field(f, "directionType", &WeaponController::directionType, kDirections);
    enum_field(f, "startPositionType", &WeaponController::startPositionType, kStartPositions);
    enum_field(f, "positionType", &WeaponController::positionType, kPositionTypes);
    enum_field(f, "positionSystem", &WeaponController::positionSystem, kCoordinateSystems);
    enum_field(f, "typepreview", &WeaponController::typepreview, kPreviewTypes);
    enum_field(f, "weapontype", &WeaponController::weapontype, kWeaponTypes);
    enum_field(f, "pauseWeapons", &WeaponController::pauseWeapons, kWeaponTypes);
    f.custom(
        "levelup_configuration",
        [](WeaponController& w, const nlohmann::json& j) { w.levelup_configuration = levelups_from_json(j); },
        [](const WeaponController& w) { return levelups_to_json(w.levelup_configuration); });
    f.custom(
        "subWeaponFeatures",
        [](WeaponController& w, const nlohmann::json& j) { w.subWeaponFeatures = subfeatures_from_json(j); },
        [](const WeaponController& w) { return subfeatures_to_json(w.subWeaponFeatures); });
    f.custom(
        "nameLoc",
        [](WeaponController& w, const nlohmann::json& j) {
            const nlohmann::json wrapped{{"nameLoc", j}};
            w.nameLoc = read_localized(DesignDataReader(wrapped, "WeaponController"), "nameLoc");
        },
        [](const WeaponController& w) { return localized_to_json(w.nameLoc); });
    (void)kSubWeaponTypes;
}

VEXLO_REGISTER_COMPONENT(WeaponController);

WeaponController::HeroEffects WeaponController::ReadHero(PlayerLogic& hero) {
    HeroEffects h;
    h.level = hero.level;
    h.luckf = hero.luckf_c;
    h.forge_mode = hero.ForgeMode();
    h.lists = {&hero.hero_traits, &hero.powerup_data_persistency, &hero.powerup_data_level_effects,
               &hero.class_n_temp_effects};
    if (auto* m = hero.game_object().get_component<PlayerMovement>()) h.dir_vector = m->dir_vector();
    return h;
}

void WeaponController::RefreshHeroWeapons(PlayerLogic& hero) {
    for (WeaponController* w : hero.game_object().get_components_in_children<WeaponController>())
        if (w->is_active_and_enabled() && w->started()) w->refresh_weapon_stats();
}

bool WeaponController::has_feature(AF t) const {
    for (auto& f : additionalFeatures)
        if (f.type == t) return true;
    return false;
}

void WeaponController::start() {
    if (!PlayerLogic::RefreshWeapons) PlayerLogic::RefreshWeapons = &WeaponController::RefreshHeroWeapons;
    if (!PlayerLogic::ShowFloatingNumber)
        PlayerLogic::ShowFloatingNumber = [](PlayerLogic& hero, int shown, eng::Color c) {
            DamageBehaviour::Show(hero.transform().position(), shown, c);
        };
    if (eng::PhysicsWorld* world = eng::PhysicsWorld::current()) {
        // The hero's projectiles never meet each other or the hero.
        static const int projectile = eng::define_layer("Projectile"), hero_layer = eng::define_layer("Player");
        world->set_layers_collide(projectile, projectile, false);
        world->set_layers_collide(projectile, hero_layer, false);
    }
    if (name.empty()) name = game_object().name();
    data_->environment_multiplier = environment_multiplier;
    data_->originalExplosionRadius = explosionRadius;
    data_->destroyAnimationScale = destroyAnimationScale;
    refresh_parent_change();
    use_only_first_init_as_start = has_feature(AF::UseOnlyFirstInitAsStart);
    refresh_weapon_stats();
    refreshPooling();
    bool forge = LevelSettings::Instance && LevelSettings::Instance->IsForge;
    currentReloadCooldown = (startLoaded || forge) ? 0.0f : data_->reloadTime_c;
    if (!prefab && !game_object().get_component_in_parent<EnemyLogic>())
        eng::log_error("(Bullet) prefab is null in weapon " + name + " with id " + std::to_string(unique_id) +
                       ", and it's not a Boss charge weapon");
}

void WeaponController::refresh_parent_change() {
    if (game_object().name() == "temp") return;
    Data& d = *data_;
    d.playermovement = game_object().get_component_in_parent<PlayerMovement>();
    d.player = game_object().get_component_in_parent<PlayerLogic>();
    if (!d.player && !d.enemy) {
        d.enemy = game_object().get_component_in_parent<EnemyLogic>();
        if (GameLogic::Player) d.target_player = GameLogic::Player->get_component<PlayerLogic>();
    }
    if (d.playermovement || d.enemy) return;
    ProjectileBehaviour* carrier = nullptr;
    for (eng::GameObject* g = game_object().parent(); g && !carrier; g = g->parent())
        carrier = g->get_component<ProjectileBehaviour>();
    const Data* from = nullptr;
    if (carrier && carrier->weaponcontrollerData()) from = carrier->weaponcontrollerData().get();
    else if (d.originalData()) from = d.originalData().get();
    if (from) {
        d.playermovement = from->playermovement;
        d.player = from->player;
        d.enemy = from->enemy;
        d.target_player = from->target_player;
        return;
    }
    if (GameLogic::Player) {
        d.player = GameLogic::Player->get_component<PlayerLogic>();
        d.playermovement = GameLogic::Player->get_component<PlayerMovement>();
    }
}

// ---- Rebuild ----

void WeaponController::refresh_weapon_stats() {
    Data& d = *data_;
    d.dirty = false;
    d.level = level;
    d.is_temporary_wapon = is_temporary;
    d.position_amplitude_1 = position_amplitude_1;
    d.positionSystem = positionSystem;
    d.positionType = positionType;
    d.directionType = directionType;
    d.startPositionType = startPositionType;
    d.name = name;
    const float old_clip = d.burstClipSize_c, old_many = d.manyShoot_c;

    d.weapon_id = unique_id;
    d.burstClipSize_c = static_cast<float>(burstClipSize);
    d.manyShoot_c = static_cast<float>(manyShoot);
    d.damage_c = static_cast<float>(damage);
    d.penetration_c = static_cast<float>(penetration);
    d.explosionDamage_c = static_cast<float>(explosionDamage);
    d.equiSpreadAngle_c = equiSpreadAngle;
    d.randomSpreadAngle_c = randomSpreadAngle;
    d.fixedSpreadAngle_c = fixedSpreadAngle;
    d.speed_c = speed;
    d.normal_speed_c = normal_speed;
    d.reloadTime_c = reloadTime;
    d.bulletLife_c = bulletLife;
    d.bulletTransformLife_c = bulletTransformLife;
    d.burstTimeBtwProjectiles_c = burstTimeBtwProjectiles;
    d.shiftFromKickback_c = shiftFromKickback;
    d.explosionRadius_c = explosionRadius;
    d.scaleBullet_c = scaleBullet;
    d.criticalChance_c = criticalChance;
    d.criticalMultiplier_c = criticalMultiplier;
    d.forgeScaleMultiplier_c = forgeScaleMultiplier;
    d.criticalBonus_c = 0.0f;
    d.explosionDamageOnDirectHit = explosionDamageOnDirectHit;
    d.startDistance = startDistance;
    d.countReloadFromEndOfBullets = countReloadFromEndOfBullets;

    if (d.originalData()) {
        const Data& root = d.GetPrimitiveData();
        int32_t key = static_cast<int32_t>(d.subWeaponType) + 10 * (d.subWeaponDepth - 1);
        auto it = root.subWeaponFeatures.find(key);
        if (it != root.subWeaponFeatures.end())
            for (const SubWeaponFeature& sf : it->second)
                if (!Data::applyFeatureValue(d, sf.value, sf.featureType))
                    eng::log_error("Weapon " + name + ": a sub-weapon override of " + NameOf(sf.featureType) +
                                   " is not supported; skipped");
    }

    prefabs_list.clear();
    if (prefab) prefabs_list.push_back(prefab);
    for (auto& f : additionalFeatures)
        if (f.type == AF::AlternativeBullet && f.value3) prefabs_list.push_back(f.value3);

    d.subWeaponFeatures = subWeaponFeatures;
    d.scaleBullet_c *= d.forgeScaleMultiplier_c;
    d.explosionRadius_c *= d.forgeScaleMultiplier_c;

    PlayerLogic* hero = d.player.get();
    if (!hero) return;

    for (int k = 0; k <= level - 2; ++k) {
        if (k >= static_cast<int>(levelup_configuration.size())) break;
        for (const WeaponFeature& wf : levelup_configuration[static_cast<size_t>(k)].features)
            apply_levelup_effect(wf);
    }
    apply_hero_effects(ReadHero(*hero));

    if (d.manyShoot_c != old_many || d.burstClipSize_c != old_clip) BulletCountChanged(false);
    if (weapon_stats_refreshed) weapon_stats_refreshed();
    currentReloadCooldown =
        std::min(d.reloadTime_c + (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f), currentReloadCooldown);
    currentBurstCooldown = std::min(d.burstTimeBtwProjectiles_c, currentBurstCooldown);
}

std::set<int32_t> WeaponController::usable_weapon_ids() {
    if (!all_usable_weapons.empty()) return all_usable_weapons;
    std::set<int32_t> ids;
    if (GameLogic::Instance)
        for (auto& r : GameLogic::Instance->weaponObjects)
            if (eng::GameObject* t = r.get())
                if (auto* w = t->get_component<WeaponController>(); w && w->unique_id > 0) ids.insert(w->unique_id);
    return ids;
}

void WeaponController::apply_hero_effects(const HeroEffects& hero) {
    for (size_t li = 0; li < hero.lists.size(); ++li) {
        if (li == 0 && hero.forge_mode) continue;
        auto* list = hero.lists[li];
        if (!list) continue;
        for (CharacterUpgradeData& e : *list) apply_equip_effect(e, hero.level);
    }
}

bool WeaponController::apply_equip_effect(CharacterUpgradeData& e, int32_t L) {
    Data& d = *data_;
    int32_t presented = 0;
    if (unique_id > 0) presented = unique_id;
    else if (d.originalData() && d.originalData()->weapon_id > 0) presented = d.originalData()->weapon_id;
    else if (d.originalData() && d.originalData()->originalData() && d.originalData()->originalData()->weapon_id > 0)
        presented = d.originalData()->originalData()->weapon_id;
    if (presented > 0 && !e.weapon_filter_processed) {
        // Filters resolve against the weapon catalogue; without one they cannot be read
        // and every effect applies.
        const std::set<int32_t> usable = usable_weapon_ids();
        if (!usable.empty()) e.process_weapon_filter(usable);
    }
    if (presented > 0 && e.weapon_filter_processed && !e.admits(presented)) return true;
    const int32_t t = static_cast<int32_t>(e.type);
    if (t < 0 || t > 39) return true;
    auto f = [&](float& v) { v = e.Apply(v, L); };
    switch (e.type) {
        case CFT::Damage: f(d.damage_c); break;
        case CFT::ReloadTime: f(d.reloadTime_c); break;
        case CFT::TimeBtwShots: f(d.burstTimeBtwProjectiles_c); break;
        case CFT::EquiSpread: f(d.equiSpreadAngle_c); break;
        case CFT::RandomSpread: f(d.randomSpreadAngle_c); break;
        case CFT::NormalSpeed: f(d.normal_speed_c); break;
        case CFT::Kickback: f(d.shiftFromKickback_c); break;
        case CFT::ExplosionRadius: f(d.explosionRadius_c); break;
        case CFT::ExplosionDamage: f(d.explosionDamage_c); break;
        case CFT::ScaleBullet: f(d.scaleBullet_c); break;
        case CFT::CriticalChance: f(d.criticalChance_c); break;
        case CFT::CriticalMultiplier: f(d.criticalMultiplier_c); break;
        case CFT::CriticalBonus: f(d.criticalBonus_c); break;
        case CFT::FixedSpread: f(d.fixedSpreadAngle_c); break;
        case CFT::AmmoInClip:
            if (!suppressedLevelUpOfAmount) f(d.burstClipSize_c);
            break;
        case CFT::ManyShot:
            if (!suppressedLevelUpOfAmount) f(d.manyShoot_c);
            break;
        case CFT::MoreProjectiles:
            if (!suppressedLevelUpOfAmount) f(applyAmountToClipSize ? d.burstClipSize_c : d.manyShoot_c);
            break;
        case CFT::BulletLife:
        case CFT::DurationOfEffect:
            if (!suppressedLevelUpOfBulletLife) f(d.bulletLife_c);
            if (d.bulletTransformLife_c > 0.0f) f(d.bulletTransformLife_c);
            break;
        case CFT::BulletSpeed:
            if (e.IsAdditionalOperation()) {
                // A bad record must not stop the rebuild of every other value.
                eng::log_error("Cannot use additional operation in BulletSpeed or it can break certain weapons (effect " +
                               e.name + " skipped)");
                return false;
            }
            f(d.speed_c);
            f(d.normal_speed_c);
            break;
        case CFT::Penetration:
            if (d.penetration_c >= 0.0f) f(d.penetration_c);
            break;
        case CFT::AreaOfEffect:
            f(d.scaleBullet_c);
            f(d.explosionRadius_c);
            break;
        default: break;
    }
    return true;
}

float WeaponController::change_weapon_stat(const WeaponFeature& lv, float a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return a + lv.X;
        case WeaponFeature::Operator::MultiplyX: return a * lv.X;
        case WeaponFeature::Operator::SetToX: return lv.X;
    }
    return a;
}

int32_t WeaponController::change_weapon_stat_int(const WeaponFeature& lv, int32_t a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return trunc_int(static_cast<float>(a) + lv.X);
        case WeaponFeature::Operator::MultiplyX: return trunc_int(lv.X * static_cast<float>(a));
        case WeaponFeature::Operator::SetToX: return trunc_int(lv.X);
    }
    return a;
}

void WeaponController::apply_levelup_effect(const WeaponFeature& lv) {
    Data& d = *data_;
    auto f = [&](float& v) { v = change_weapon_stat(lv, v); };
    switch (lv.type) {
        case WFT::Damage: f(d.damage_c); break;
        case WFT::AmmoInClip: f(d.burstClipSize_c); break;
        case WFT::ManyShot: f(d.manyShoot_c); break;
        case WFT::ReloadTime: f(d.reloadTime_c); break;
        case WFT::TimeBtwShots: f(d.burstTimeBtwProjectiles_c); break;
        case WFT::EquiSpread: f(d.equiSpreadAngle_c); break;
        case WFT::RandomSpread: f(d.randomSpreadAngle_c); break;
        case WFT::NormalSpeed: f(d.normal_speed_c); break;
        case WFT::KickBack: f(d.shiftFromKickback_c); break;
        case WFT::ExplosionRadius: f(d.explosionRadius_c); break;
        case WFT::ExplosionDamage: f(d.explosionDamage_c); break;
        case WFT::ScaleBullet: f(d.scaleBullet_c); break;
        case WFT::CriticalChance: f(d.criticalChance_c); break;
        case WFT::CriticalMultiplier: f(d.criticalMultiplier_c); break;
        case WFT::CriticalBonus: f(d.criticalBonus_c); break;
        case WFT::BulletTransformLife: f(d.bulletTransformLife_c); break;
        case WFT::FixedSpread: f(d.fixedSpreadAngle_c); break;
        case WFT::BulletLife:
            if (!suppressedLevelUpOfBulletLife) f(d.bulletLife_c);
            if (d.bulletTransformLife_c > 0.0f) f(d.bulletTransformLife_c);
            break;
        case WFT::BulletSpeed:
            if (forgeweapon_type == 2) f(d.normal_speed_c);
            else f(d.speed_c);
            break;
        case WFT::Penetration:
            if (d.penetration_c >= 0.0f)
                d.penetration_c = static_cast<float>(change_weapon_stat_int(lv, trunc_int(d.penetration_c)));
            break;
        case WFT::AreaOfEffect:
            f(d.scaleBullet_c);
            f(d.explosionRadius_c);
            break;
        default: break;
    }
}

void WeaponController::levelup() {
    if (GameLogic::advancedStatsEnabled)
        Statistics::weapon_upgraded_advanced[data_->weapon_id + data_->level * 1000] = GameLogic::secondi_passati;
    ++level;
    refresh_weapon_stats();
    if (data_->player) {
        GameLogic::ui_weapon_dirty = true;
        GameLogic::ui_any_dirty = true;
    }
}

void WeaponController::setOriginalData(const std::shared_ptr<Data>& weapon, SubWeaponType t) {
    data_->setOriginalData(weapon, t);
    if (level != data_->level) {
        level = data_->level;
        data_->dirty = true;
    }
}

void WeaponController::BulletCountChanged(bool forced) {
    if (!forced && !resetProjectilesOnStop) return;
    for (auto& r : std::vector<eng::Ref<ProjectileBehaviour>>(data_->all_bullet_instances))
        if (ProjectileBehaviour* p = r.get())
            if (p->enabled()) p->DestroyOnWeaponRequest();
    if (attack_in_progress) terminate_burst(true);
    currentReloadCooldown = 0.01f;
    currentBurstCooldown = 0.01f;
}

void WeaponController::StopMovement(float) {
    if (!resetProjectilesOnStop) return;
    BulletCountChanged(true);
}

void WeaponController::refreshPooling() {
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (!pool) return;
    const std::string tname = prefab ? prefab->name() : std::string();
    if (!currentProjPoolname.empty() && currentProjPoolname != tname) {
        pool->MarkDynamicPoolNotNeeded(currentProjPoolname, this);
        currentProjPoolname.clear();
    }
    if (AllowPooling && prefab) {
        pool->CreateDynamicPool(this, tname);
        currentProjPoolname = tname;
    }
}

// ---- Attack cycle ----

float WeaponController::unseeded01() {
    if (global_random01) return global_random01();
    static std::minstd_rand engine{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

void WeaponController::fixed_update() {
    const float dt = GameLogic::GamePlayFixedDeltaTime;
    bool hold = false;
    if (!data_->player && data_->enemy.id().valid()) {
        EnemyLogic* e = data_->enemy.get();
        if (!e || !e->is_alive() || e->stopMovementFrozen) hold = true;
        else if (e->some_weapons_paused && e->pause_all_weapons) {
            auto it = e->pause_all_weapons->find(weapontype);
            if (it != e->pause_all_weapons->end() && it->second > 0.0f) hold = true;
        }
    }
    if (!hold) {
        if (attack_in_progress) {
            currentBurstCooldown -= dt;
            if (currentBurstCooldown <= 0.0f) attack(false);
        } else {
            currentReloadCooldown -= dt;
            if (currentReloadCooldown <= 0.0f) {
                if (stop_next) {
                    stop_next = false;
                    game_object().set_active(false);
                    return;
                }
                if (shootingConditionsVerified()) beginAttack();
                else currentReloadCooldown += 0.5f;
            }
        }
    }
    advance_delayed_shots();
}

void WeaponController::advance_delayed_shots() {
    for (size_t i = 0; i < projcoroutines.size(); ++i) {
        DelayedShot& s = projcoroutines[i];
        if (s.done) continue;
        if (s.delay <= 0.0f) {
            s.done = true;
            DelayedShot copy = s;
            GenerateProjectileMain(copy.direction, copy.life, copy.start, copy.index);
        } else {
            s.delay -= GameLogic::GamePlayFixedDeltaTime;
        }
    }
    std::erase_if(projcoroutines, [](const DelayedShot& s) { return s.done; });
}

void WeaponController::beginAttack() {
    attack_in_progress = true;
    generate_angles();
    attack(true);
}

void WeaponController::terminate_burst(bool terminated_early) {
    if (terminated_early) angles.clear();
    attack_in_progress = false;
    currentReloadCooldown = data_->reloadTime_c + (countReloadFromEndOfBullets ? data_->bulletLife_c : 0.0f);
}

void WeaponController::attack(bool first) {
    Data& d = *data_;
    if (first && pauseWeapons != 0) {
        float life = (d.burstClipSize_c - 1.0f) * d.burstTimeBtwProjectiles_c +
                     (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f);
        if (EnemyLogic* e = d.enemy.get(); e && !d.player) e->PauseWeapons(pauseWeapons, life);
    }
    currentBurstCooldown = d.burstTimeBtwProjectiles_c;
    const bool compute = first || !use_only_first_init_as_start;
    if (compute) {
        init_positions.clear();
        rotated_directions.clear();
        type_start_pos.clear();
        direction = {};
        if (directionType != TypeDirection::None) direction = choose_type_direction();
    }
    if (direction.sqr_magnitude() < 9.9999994e-11f && directionType != TypeDirection::None) {
        terminate_burst(true);
        return;
    }
    for (auto& f : additionalFeatures) {
        EnemyLogic* e = d.player ? nullptr : d.enemy.get();
        if (f.type == AF::StopEnemyDuringShoot && e) {
            e->stopMovement = true;
            e->stopMovement_timer = std::max(e->stopMovement_timer, d.burstTimeBtwProjectiles_c + timeAnticipoPreview);
        } else if (f.type == AF::StopEnemyForXTime && e) {
            e->stopMovement = true;
            e->stopMovement_timer = std::max(e->stopMovement_timer, f.value1);
        }
    }
    for (int i = 0; static_cast<float>(i) < d.manyShoot_c; ++i) {
        float life = d.bulletLife_c;
        if (casualBulletLife) life = Extensions::Range(random, 0.1f, d.bulletLife_c);
        if (compute) {
            float a = angles.empty() ? 0.0f : angles.front();
            rotated_directions.push_back(directionType == TypeDirection::None ? direction : direction.rotated(a));
            init_positions.push_back(get_start_position(life, i));
        }
        const size_t ui = static_cast<size_t>(i);
        if (ui >= rotated_directions.size() || ui >= init_positions.size()) break;
        for (auto& f : additionalFeatures) {
            if (f.type == AF::IncreaseStartDistanceEachShot && !first)
                init_positions[ui] += rotated_directions[ui] * f.value1;
            else if (f.type == AF::increaseStartAngleEachShot && (!first || d.burstClipSize_c == 1.0f))
                rotated_directions[ui] = normalized_or_zero(rotated_directions[ui].rotated(f.value1));
            else if (f.type == AF::ChangeDirectionForShot && directionType != TypeDirection::None)
                direction = choose_type_direction();
        }
        if (!angles.empty()) angles.erase(angles.begin());
        if (previewSprite) {
            projcoroutines.push_back({timeAnticipoPreview, rotated_directions[ui], life, init_positions[ui], i});
        } else {
            GenerateProjectileMain(rotated_directions[ui], life, init_positions[ui], i);
        }
        instantiatePreview(init_positions[ui] + rotated_directions[ui] * startDistance, rotated_directions[ui], life);
    }
    if (!angles.empty()) return;
    terminate_burst(false);
    for (auto& f : additionalFeatures) {
        if (f.type == AF::StopAfterFirstShot) stop_next = true;
        else if (f.type == AF::DisableAfterFirstShot) {
            start();
            set_enabled(false);
        }
    }
}

void WeaponController::sortGeneratedAngles(std::vector<float>& list) const {
    switch (spreadMode) {
        case SpreadMode::FromCenterToSides:
            std::stable_sort(list.begin(), list.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            break;
        case SpreadMode::ClockWise: std::stable_sort(list.begin(), list.end()); break;
        case SpreadMode::CounterClockWise: std::stable_sort(list.begin(), list.end(), std::greater<float>()); break;
        case SpreadMode::FromSideToCenter: break;
    }
}

void WeaponController::generate_angles() {
    const Data& d = *data_;
    const int n = trunc_int(d.burstClipSize_c), c = trunc_int(d.manyShoot_c);
    const float E = d.equiSpreadAngle_c, R = d.randomSpreadAngle_c, F = d.fixedSpreadAngle_c;
    auto step_for = [E](int k) {
        if (E > 359.0f) return k > 0 ? E / static_cast<float>(k) : 0.0f;
        return k > 1 ? E / static_cast<float>(k - 1) : 0.0f;
    };
    std::vector<float> out;
    if (c == 1 && n < 2) {
        out.push_back(F + R * (unseeded01() - 0.5f));
    } else if (c == 1) {
        const float step = step_for(n);
        for (int i = 0; i < n; ++i)
            out.push_back(F + (step * static_cast<float>(i) - E / 2.0f) + (unseeded01() * R - R / 2.0f));
        sortGeneratedAngles(out);
    } else {
        const float step = step_for(c);
        for (int s = 0; s < n; ++s) {
            std::vector<float> group;
            for (int j = 0; j < c; ++j)
                group.push_back(F + (step * static_cast<float>(j) - E / 2.0f) + Extensions::Range(random, -R / 2.0f, R / 2.0f));
            sortGeneratedAngles(group);
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    angles = std::move(out);
}

Vec2 WeaponController::towards(Vec2 p) const { return normalized_or_zero(p - transform().position()); }

Vec2 WeaponController::player_direction() {
    if (PlayerMovement* m = data_->playermovement.get()) {
        Vec2 dir = m->dir_vector();
        if (dir.sqr_magnitude() > 9.9999994e-11f) last_player_dir_ = dir.normalized();
        return last_player_dir_;
    }
    return {};
}

Vec2 WeaponController::choose_type_direction() {
    Data& d = *data_;
    switch (directionType) {
        case TypeDirection::PlayerDirection: return player_direction();
        case TypeDirection::TargetNearestEnemy: {
            if (startPositionType != TypeStartPosition::Player)
                eng::log_error("TypeStartPosition:" +
                               std::string(enum_name(kStartPositions, int32_t(startPositionType)) ?: "?") +
                               " non supporta il TypeDirection.TargetNearestEnemy");
            d.target_enemy = choose_nearest_enemy(game_object(), 0.0f);
            if (EnemyLogic* t = d.target_enemy.get()) return towards(t->transform().position());
            return d.playermovement ? player_direction() : Vec2{};
        }
        case TypeDirection::Casual: {
            Vec2 p;
            do {
                p = {unseeded01() * 2.0f - 1.0f, unseeded01() * 2.0f - 1.0f};
            } while (p.sqr_magnitude() > 1.0f);
            return normalized_or_zero(p);
        }
        case TypeDirection::Up: return {0, 1};
        case TypeDirection::Down: return {0, -1};
        case TypeDirection::Right: return {1, 0};
        case TypeDirection::Left: return {-1, 0};
        case TypeDirection::EnemyDirection: return d.enemy ? d.enemy->facing_direction : Vec2{};
        case TypeDirection::TargetPlayer:
            return d.target_player ? towards(d.target_player->transform().position()) : Vec2{};
        case TypeDirection::VectorOutsidePlayerAndWeapon:
            return normalized_or_zero(transform().position() - parentLastPosition);
        case TypeDirection::CornerUpLeft: return {-1.0f, 0.5f};
        case TypeDirection::CasualInclinatedLeftRight:
            directionType = Extensions::Range(random, 0, 2) == 0 ? TypeDirection::InclinatedGoRight
                                                                   : TypeDirection::InclinatedGoLeft;
            return choose_type_direction();
        case TypeDirection::InclinatedGoRight: {
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {std::cos(t), std::sin(t)};
        }
        case TypeDirection::InclinatedGoLeft: {
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {-std::cos(t), std::sin(t)};
        }
        case TypeDirection::InFrontOfParent: return Vec2{1, 0}.rotated(transform().rotation());
        default: throw std::runtime_error("Miss type direction");
    }
}

bool WeaponController::shootingConditionsVerified() {
    for (auto& f : additionalFeatures)
        if (f.type == AF::CheckTargetDistanceBeforeShooting && !targetInRange(f.value1)) return false;
    return true;
}

bool WeaponController::targetInRange(float value1) {
    Data& d = *data_;
    if (PlayerLogic* hero = d.player.get()) {
        EnemyLogic* t = d.target_enemy.get();
        if (!t) t = choose_nearest_enemy(game_object(), 0.0f);
        if (!t) return false;
        return Vec2::distance(t->transform().position(), hero->transform().position()) <= value1;
    }
    if (EnemyLogic* e = d.enemy.get()) {
        if (!d.target_player) return false;
        return Vec2::distance(d.target_player->transform().position(), e->transform().position()) <= value1;
    }
    return value1 >= 0.0f;
}

EnemyLogic* WeaponController::choose_nearest_enemy(const eng::GameObject& source, float d0) {
    if (!LevelSettings::Instance) return nullptr;
    const Vec2 s = source.transform().position();
    EnemyLogic* best = nullptr;
    float best_d = std::numeric_limits<float>::infinity();
    const auto& set = LevelSettings::Instance->registry.all_enemies;
    for (size_t i = 0; i < set.slots(); ++i) {
        EnemyLogic* e = set.slot(i).get();
        if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
        float dist = Vec2::distance(e->transform().position(), s);
        if (dist > d0 && dist < best_d) {
            best = e;
            best_d = dist;
        }
    }
    return best;
}

EnemyLogic* WeaponController::choose_first_enemy_beyond_min_distance_inside_max_distance(
    const eng::GameObject& source, float max_distance, float min_distance) {
    if (!LevelSettings::Instance) return nullptr;
    const Vec2 s = source.transform().position();
    const auto& set = LevelSettings::Instance->registry.all_enemies;
    for (size_t i = 0; i < set.slots(); ++i) {
        EnemyLogic* e = set.slot(i).get();
        if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
        float dist = Vec2::distance(e->transform().position(), s);
        if (dist >= min_distance && dist <= max_distance) return e;
    }
    return choose_nearest_enemy(source, 0.0f);
}

void WeaponController::on_disable() {
    EnemyLogic* e = data_->player ? nullptr : data_->enemy.get();
    if (!e || !e->pause_all_weapons) return;
    const float dt = GameLogic::GamePlayFixedDeltaTime;
    for (auto& [type, left] : *e->pause_all_weapons) {
        if ((type & pauseWeapons) != type) continue;
        if (type == static_cast<int32_t>(WeaponType::All) && pauseWeapons != type) continue;
        left = 0.0f;
        float sum = 0.0f;
        for (auto& [t2, l2] : *e->pause_all_weapons) sum += l2;
        if (sum < dt) {
            e->pause_all_weapons.reset();
            e->some_weapons_paused = false;
            return;
        }
    }
}

// ---- Start points and spawning ----

eng::Rect WeaponController::camera_rect() const {
    if (LevelSettings::Instance) return LevelSettings::Instance->camera_view();
    return EnemyLogic::rect;
}

float WeaponController::projectile_height() const {
    if (!prefab) return 0.0f;
    if (auto* p = prefab->get_component<ProjectileBehaviour>(); p && p->height_override != 0.0f)
        return p->height_override;
    if (auto* sr = prefab->get_component<eng::SpriteRenderer>(); sr && sr->sprite.valid())
        return sr->sprite.data()->rect.h * prefab->transform().local_scale().y * data_->scaleBullet_c / 32.0f;
    return 0.0f;
}

Vec2 WeaponController::get_start_position(float life, int index) {
    Data& d = *data_;
    TypeStartPosition kind = startPositionType;
    using SP = TypeStartPosition;
    if (kind == SP::CasualUCDLeft) {
        std::vector<SP> c{SP::UpLeft, SP::CenterLeft, SP::DownLeft};
        if (!type_start_pos.empty()) std::erase(c, type_start_pos.back());
        kind = c[static_cast<size_t>(Extensions::Range(random, 0, static_cast<int32_t>(c.size())))];
    } else if (kind == SP::CasualSide) {
        static constexpr SP order[] = {SP::CasualDown, SP::CasualLeft, SP::CasualRight, SP::CasualUp};
        kind = order[Extensions::Range(random, 0, 4)];
    } else if (kind == SP::LeftORRightBasedOnDirection) {
        if (directionType == TypeDirection::InclinatedGoRight) kind = SP::CasualLeft;
        else if (directionType == TypeDirection::InclinatedGoLeft) kind = SP::CasualRight;
        else throw std::runtime_error("Miss startPosition");
    }
    const eng::Rect cam = camera_rect();
    const float left = cam.x, right = cam.x_max(), bottom = cam.y, top = cam.y_max();
    const float middle = cam.center().y, cx = cam.center().x, cy = middle, w = cam.w, h = cam.h;
    const float H = projectile_height();
    const Vec2 me = transform().position();
    Vec2 p;
    switch (kind) {
        case SP::Player: p = me; break;
        case SP::NearestEnemy: {
            d.target_enemy = choose_nearest_enemy(game_object(), 0.0f);
            if (!d.target_enemy) return {};
            p = d.target_enemy->transform().position();
            break;
        }
        case SP::CasualUp: p = {Extensions::Range(random, left, right), top}; break;
        case SP::CasualDown: p = {Extensions::Range(random, left, right), bottom}; break;
        case SP::CasualLeft: {
            float lo = bottom, hi = top - H;
            if (directionType == TypeDirection::InclinatedGoRight) {
                directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                if (a < 0.0f) lo = middle;
                else hi = middle - H;
            }
            p = {left - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::CasualRight: {
            float lo = bottom, hi = top - H;
            if (directionType == TypeDirection::InclinatedGoLeft) {
                directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                if (a >= 150.0f) hi = middle - H;
                else lo = middle;
            }
            p = {right - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::OnTopGameObj: {
            float raise = 0.0f;
            if (auto* r = game_object().get_component_in_parent<eng::SpriteRenderer>()) raise = r->bounds().h;
            p = me + Vec2{0.0f, raise};
            break;
        }
        case SP::AbovePlayer: {
            Vec2 t = d.target_player ? d.target_player->transform().position() : Vec2{};
            p = {t.x, t.y + d.speed_c * life};
            break;
        }
        case SP::Target: {
            if (d.player && d.target_enemy) p = d.target_enemy->transform().position();
            else if (!d.player && d.target_player) p = d.target_player->transform().position();
            else {
                eng::log_info("no target");
                p = {};
            }
            break;
        }
        case SP::UpLeft: p = {cx - w, cy + h / 3.0f}; break;
        case SP::CenterLeft: p = {cx - w, cy}; break;
        case SP::DownLeft: p = {cx - w, cy - h / 3.0f}; break;
        case SP::Parent: p = game_object().parent() ? game_object().parent()->transform().position() : me; break;
        case SP::CornerDownRight: p = {right, bottom}; break;
        case SP::CameraIntersectionWithArc: {
            Vec2 dd = static_cast<size_t>(index) < rotated_directions.size() ? rotated_directions[size_t(index)] : Vec2{};
            p = {cx - dd.x * startDistance, cy - dd.y * startDistance};
            break;
        }
        default: throw std::runtime_error("Miss startPosition");
    }
    type_start_pos.push_back(kind);
    const float W = startPositionRandomizedWidth, V = startPositionRandomizedHeight;
    float x = Extensions::Range(random, p.x - W / 2.0f, p.x + W / 2.0f);
    float y = Extensions::Range(random, p.y - V / 2.0f, p.y + V / 2.0f);
    return {x, y};
}

void WeaponController::GenerateProjectileMain(Vec2 dir, float life, Vec2 start, int index) {
    if (owner() == nullptr || game_object().destroy_pending()) return;
    if (!data_->player) {
        EnemyLogic* e = data_->enemy.get();
        if (!e || !e->is_alive()) return;
    }
    if (prefabs_list.empty()) return;  // a charge weapon: the enemy itself flies (not supported here)
    GenerateProjectile(dir, life, start, index);
}

float WeaponController::TravelledAngleStep(float authored, float many, float equi) {
    int k = equi <= 359.0f ? trunc_int(many) - 1 : trunc_int(many);
    if (k < 1) k = 1;  // one projectile: one whole arc
    float step = equi / static_cast<float>(k);
    return authored < -1.0f ? std::min(-authored, step) : step;
}

eng::GameObject* WeaponController::GenerateProjectile(Vec2 dir, float life, Vec2 start, int index) {
    Data& d = *data_;
    eng::GameObject* tpl = prefabs_list[static_cast<size_t>(index) % prefabs_list.size()].get();
    if (has_feature(AF::AlternativeRandomBullet)) {
        float r = 100.0f * Extensions::Value(random);
        for (auto& f : additionalFeatures) {
            if (f.type != AF::AlternativeRandomBullet) continue;
            if (r <= f.value1) {
                if (f.value3) tpl = f.value3.get();
                break;
            }
            r -= f.value1;
        }
    }
    if (!tpl) return nullptr;
    eng::GameObject* go = nullptr;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (AllowPooling && pool) {
        go = pool->GetFromDynamicPool(tpl->name(), *tpl);
        GameObjectPool::CopyTransform(tpl, go);
    } else {
        go = eng::instantiate(*tpl);
    }
    if (!go) return nullptr;
    auto parent_for = [&]() -> eng::GameObject* {
        switch (positionType) {
            case TypePosition::Global: return nullptr;
            case TypePosition::PlayerCentric: return &game_object();
            case TypePosition::ParentOfParent: return game_object().parent();
            case TypePosition::ParentOfParentOfParent:
                return game_object().parent() ? game_object().parent()->parent() : nullptr;
        }
        return nullptr;
    };
    eng::GameObject* parent = parent_for();
    go->transform().set_parent(parent ? &parent->transform() : nullptr, true);
    go->transform().set_position(go->transform().position() + start);
    if (LevelSettings::Instance) LevelSettings::Instance->SetupInteractableLights(*go);

    ProjectileBehaviour* pb = go->get_component<ProjectileBehaviour>();
    if (!pb) {
        eng::log_error("Weapon " + name + ": projectile template " + tpl->name() + " has no ProjectileBehaviour");
        eng::destroy(go);
        return nullptr;
    }
    const Vec2 ls = go->transform().local_scale();
    if (forced_bullet_scale.sqr_magnitude() < 9.9999994e-11f) {
        pb->original_scale = ls;
    } else {
        pb->forced_bullet_scale = forced_bullet_scale;
        pb->original_scale = {forced_bullet_scale.x * ls.x, forced_bullet_scale.y * ls.y};
    }
    float s = d.scaleBullet_c;
    if (s <= 0.0f) s = d.InheritValueFloat(1.0f, [](const Data& x) { return x.scaleBullet_c; });
    go->transform().set_local_scale({s * pb->original_scale.x, s * pb->original_scale.y});
    pb->AllowPooling = AllowPooling;
    if (AllowPooling) pb->Reset();
    const float sd = startPositionType == TypeStartPosition::CameraIntersectionWithArc ? 0.0f : startDistance;
    pb->Setup(data_, dir, sd, life, NetworkLogic::weapons_random.Next());
    if (d.positionSystem == CoordinateSystem::Polar) {
        const float keep = d.normal_speed_c;
        d.normal_speed_c = keep < 0.0f ? -180.0f : 180.0f;
        pb->update_move(-0.001f);
        pb->update_move(0.001f);
        d.normal_speed_c = keep;
    } else {
        pb->update_move(0.001f);
        if (MaxProjectileRange > 0.0f) pb->life = std::min(pb->life, calcTimeToHitRange(MaxProjectileRange, d, pb));
    }
    if (forced_bullet_rotation != 0.0f) go->transform().set_rotation(forced_bullet_rotation);
    d.all_bullet_instances.push_back(pb);
    ProjectileFired(pb);
    return go;
}

void WeaponController::instantiatePreview(Vec2 point, Vec2 dir, float life) {
    if (!previewSprite) return;
    eng::GameObject* m = eng::instantiate(*previewSprite);
    if (typepreview == typePreview::PreviewLine) {
        m->transform().set_position(point + dir * 1.5f);
        float extra = 0.0f;
        if (prefab)
            if (auto* p = prefab->get_component<ProjectileBehaviour>()) extra = p->original_prefab_angle;
        m->transform().set_rotation(std::atan2(dir.y, dir.x) * eng::kRad2Deg + extra);
    } else {
        float t = std::trunc(life / 0.016666f) * 0.01666f;
        m->transform().set_position(point + dir * data_->speed_c * t);
    }
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(m), durationPreviewWeapon);
}

std::optional<std::array<float, 2>> WeaponController::Quadratic(float A, float B, float C) {
    if (A == 0.0f) return std::nullopt;
    const float b = B / (2.0f * A), c = C / A;
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float q = b > 0.0f ? -b - std::sqrt(disc) : -b + std::sqrt(disc);
    if (q > 0.0f) return std::array<float, 2>{c / q, q};
    return std::array<float, 2>{q, c / q};
}

float WeaponController::calcTimeToHitRange(float range, const Data& w, const ProjectileBehaviour*) {
    if (w.positionSystem == CoordinateSystem::Polar) return std::numeric_limits<float>::max();
    // Accelerated flight comes with the bullet features.
    return range / w.speed_c;
}

}  // namespace vexlo
