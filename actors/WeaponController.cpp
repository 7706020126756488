#include "actors/WeaponController.h"

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {

using AF = WeaponAdditionalFeature::FeatureType;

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
      soundWhenFired(o.soundWhenFired), playAudioOnlyAtBurstStart(o.playAudioOnlyAtBurstStart),
      soundWhenBulletExplodes(o.soundWhenBulletExplodes), weapontype(o.weapontype),
      pauseWeapons(o.pauseWeapons), previewSprite(o.previewSprite), timeAnticipoPreview(o.timeAnticipoPreview),
      durationPreviewWeapon(o.durationPreviewWeapon), typepreview(o.typepreview),
      resetProjectilesOnStop(o.resetProjectilesOnStop), parentLastPosition(o.parentLastPosition),
      notaSviluppatori(o.notaSviluppatori), forgeweapon_type(o.forgeweapon_type), forgebullet_id(o.forgebullet_id),
      forge_levelup_configuration_id(o.forge_levelup_configuration_id), subWeaponFeatures(o.subWeaponFeatures),
      forgeScaleMultiplier(o.forgeScaleMultiplier), bulletTransformLife(o.bulletTransformLife),
      data_(std::make_shared<Data>()) {}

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

void WeaponController::follow_hero_rebuilds() {
    PlayerLogic* hero = game_object().get_component_in_parent<PlayerLogic>();
    if (hero == rebuild_hero_.get()) return;
    stop_following_hero();
    if (!hero) return;
    rebuild_hero_ = hero;
    rebuild_token_ = hero->StatsRefreshed.subscribe([this](PlayerLogic& h) {
        if (transform().is_child_of(h.transform()) && is_active_and_enabled() && started()) refresh_weapon_stats();
    });
}

void WeaponController::stop_following_hero() {
    if (PlayerLogic* hero = rebuild_hero_.get()) hero->StatsRefreshed.unsubscribe(rebuild_token_);
    rebuild_hero_.reset();
    rebuild_token_ = 0;
}

void WeaponController::on_destroy() { stop_following_hero(); }

bool WeaponController::has_feature(AF t) const {
    for (auto& f : additionalFeatures)
        if (f.type == t) return true;
    return false;
}

void WeaponController::start() {
    follow_hero_rebuilds();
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
        if (GameLogic::run.Player) d.target_player = GameLogic::run.Player->get_component<PlayerLogic>();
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
    if (GameLogic::run.Player) {
        d.player = GameLogic::run.Player->get_component<PlayerLogic>();
        d.playermovement = GameLogic::run.Player->get_component<PlayerMovement>();
    }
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

void WeaponController::on_disable() {
    EnemyLogic* e = data_->player ? nullptr : data_->enemy.get();
    if (!e || !e->pause_all_weapons) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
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

}  // namespace vexlo
