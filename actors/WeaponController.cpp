/*
 * Takes a weapon from authored values to fired projectiles. Start finds the owner, rebuilds the
 * shared stats and sets the first reload; fixed_update then counts that down, opens a burst and
 * calls attack until the list of angles is used up, after which terminate_burst sets the next
 * reload. The owner links in data_ must be known before a rebuild, because they decide whether
 * hero effects apply. The computed values in data_ follow the authored fields only after
 * refresh_weapon_stats, so the forge methods write the fields first and rebuild afterwards.
 */
#include "actors/WeaponController.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeLevelup_Data.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponData.h"
#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/PurchaseList.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "foundations/Extensions.h"
#include "foundations/LocalizationHelper.h"
#include "control/GameObjectPool.h"

namespace vexlo {

using eng::Vec2;
using AF = WeaponAdditionalFeature::FeatureType;

// ---- Component ----

WeaponController::WeaponController() : data_(std::make_shared<WeaponStats>()) {}

// A copy takes the authored values; run-time state starts afresh.
WeaponController::WeaponController(const WeaponController& o)
    : ComponentOf(o), WeaponDesign(o), data_(std::make_shared<WeaponStats>()) {}

WeaponStats::HeroEffects WeaponController::ReadHero(PlayerLogic& hero) {
    WeaponStats::HeroEffects h;
    h.level = hero.level;
    h.luckf = hero.luckf_c;
    h.forge_mode = hero.ForgeMode();
    // These are addresses of the hero's own lists, not copies, so the result must be used while
    // the hero exists. refresh_weapon_stats reads it and passes it on at once.
    h.lists = {&hero.hero_traits, &hero.powerup_data_persistency, &hero.powerup_data_level_effects,
               &hero.class_n_temp_effects};
    if (auto* m = hero.game_object().get_component<PlayerMovement>()) h.dir_vector = m->dir_vector();
    // This hands over the function rather than a finished set, so the ids are gathered when the
    // function is called.
    h.usable_weapons = &usable_weapon_ids;
    return h;
}

void WeaponController::RefreshHeroWeapons(PlayerLogic& hero) {
    // Weapons that have not started are left out: start finds their owner and does their first
    // rebuild.
    for (WeaponController* w : hero.game_object().get_components_in_children<WeaponController>())
        if (w->is_active_and_enabled() && w->started()) w->refresh_weapon_stats();
}

// Can be called repeatedly. With the same hero it returns before subscribing again, which matters
// because attack may run start a second time; with a different hero the old subscription is
// dropped first.
void WeaponController::follow_hero_rebuilds() {
    PlayerLogic* hero = game_object().get_component_in_parent<PlayerLogic>();
    if (hero == rebuild_hero_.get()) return;
    stop_following_hero();
    if (!hero) return;
    rebuild_hero_ = hero;
    // The callback holds a bare this, so on_destroy must unsubscribe before the weapon goes away.
    // It also checks parentage each time, since a weapon moved out from under the hero stays
    // subscribed until follow_hero_rebuilds runs again.
    rebuild_token_ = hero->StatsRefreshed.subscribe([this](PlayerLogic& h) {
        if (transform().is_child_of(h.transform()) && is_active_and_enabled() && started()) refresh_weapon_stats();
    });
}

void WeaponController::stop_following_hero() {
    // If the hero is already gone there is no event left to unsubscribe from, and clearing the
    // reference and token is enough.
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
    // These values go straight into the shared stats before the rebuild below.
    data_->environment_multiplier = environment_multiplier;
    data_->originalExplosionRadius = explosionRadius;
    data_->destroyAnimationScale = destroyAnimationScale;
    // The owner has to be found before refresh_weapon_stats, which picks the hero or the heroless
    // rebuild by data_->player.
    refresh_parent_change();
    use_only_first_init_as_start = has_feature(AF::UseOnlyFirstInitAsStart);
    refresh_weapon_stats();
    refreshPooling();
    bool forge = LevelSettings::Instance && LevelSettings::Instance->IsForge;
    // Must follow the rebuild, which supplies reloadTime_c. A weapon with startLoaded, or one in
    // the forge scene, can fire on its first fixed step; others wait one reload.
    currentReloadCooldown = (startLoaded || forge) ? 0.0f : data_->reloadTime_c;
    if (!prefab && !game_object().get_component_in_parent<EnemyLogic>())
        eng::log_error("(Bullet) prefab is null in weapon " + name + " with id " + std::to_string(unique_id) +
                       ", and it's not a Boss charge weapon");
}

// Looks for the owner in order of closeness: a hero or enemy above the weapon, then the projectile
// that carries it, then the weapon it was chained from, and last the current player. Sub-weapons
// carried by projectiles thus act for whoever fired the projectile. An object named "temp" keeps
// the links it has.
void WeaponController::refresh_parent_change() {
    if (game_object().name() == "temp") return;
    WeaponStats& d = *data_;
    d.playermovement = game_object().get_component_in_parent<PlayerMovement>();
    d.player = game_object().get_component_in_parent<PlayerLogic>();
    // An enemy is looked up only when no hero was found, so with both above it the weapon counts
    // as the hero's. The current player becomes the target here.
    if (!d.player && !d.enemy) {
        d.enemy = game_object().get_component_in_parent<EnemyLogic>();
        if (GameLogic::run.Player) d.target_player = GameLogic::run.Player->get_component<PlayerLogic>();
    }
    if (d.playermovement || d.enemy) return;
    ProjectileBehaviour* carrier = nullptr;
    // The climb starts at the parent, so a ProjectileBehaviour on the weapon's own object is not
    // taken as the carrier, and it ends at the nearest one above.
    for (eng::GameObject* g = game_object().parent(); g && !carrier; g = g->parent())
        carrier = g->get_component<ProjectileBehaviour>();
    const WeaponStats* from = nullptr;
    if (carrier && carrier->weaponcontrollerData()) from = carrier->weaponcontrollerData().get();
    else if (d.originalData()) from = d.originalData().get();
    // All four links are copied together, including empty ones, so that the owner and target come
    // from one source.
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
    // A filled set replaces the templates' ids and is not merged with them. Otherwise templates
    // with an id of 0 or less are left out.
    if (!all_usable_weapons.empty()) return all_usable_weapons;
    std::set<int32_t> ids;
    if (GameLogic::Instance)
        for (auto& r : GameLogic::Instance->weaponObjects)
            if (eng::GameObject* t = r.get())
                if (auto* w = t->get_component<WeaponController>(); w && w->unique_id > 0) ids.insert(w->unique_id);
    return ids;
}

// When an enemy's weapon is switched off, the pauses covered by its pauseWeapons mask are ended
// early, so the enemy's other weapons need not wait out the remaining time. Weapons of a hero
// return at once.
void WeaponController::on_disable() {
    EnemyLogic* e = data_->player ? nullptr : data_->enemy.get();
    if (!e || !e->pause_all_weapons) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    for (auto& [type, left] : *e->pause_all_weapons) {
        // Every bit of the entry must be in the mask. With pauseWeapons 6, entries 2, 4 and 6 are
        // ended, while 1 and 3 stay because bit 1 is missing.
        if ((type & pauseWeapons) != type) continue;
        // The entry for all weapons ends only when this weapon's mask is exactly All.
        if (type == static_cast<int32_t>(WeaponType::All) && pauseWeapons != type) continue;
        left = 0.0f;
        float sum = 0.0f;
        for (auto& [t2, l2] : *e->pause_all_weapons) sum += l2;
        // Once less than one fixed step of pause is left in total, the whole map is dropped and
        // the flag lowered. The return is needed because both loops walk the map that was just
        // released.
        if (sum < dt) {
            e->pause_all_weapons.reset();
            e->some_weapons_paused = false;
            return;
        }
    }
}

// ---- Rebuild and level-ups ----

void WeaponController::refresh_weapon_stats() {
    WeaponStats& d = *data_;
    d.is_temporary_wapon = is_temporary;
    // Taken before the rebuild overwrites them, to tell below whether the number of projectiles
    // changed.
    const float old_clip = d.burstClipSize_c, old_many = d.manyShoot_c;
    // The main projectile comes first, followed by the alternatives in the order of their
    // features. Clearing first keeps repeated rebuilds from adding duplicates.
    volley.prefabs_list.clear();
    if (prefab) volley.prefabs_list.push_back(prefab);
    for (auto& f : additionalFeatures)
        if (f.type == AF::AlternativeBullet && f.value3) volley.prefabs_list.push_back(f.value3);

    PlayerLogic* hero = d.player.get();
    // Without a hero the stats are rebuilt from the weapon alone, and the steps below, including
    // the callback and the cooldown limits, are skipped.
    if (!hero) {
        d.rebuild(*this, nullptr);
        return;
    }
    const WeaponStats::HeroEffects effects = ReadHero(*hero);
    d.rebuild(*this, &effects);

    if (d.manyShoot_c != old_many || d.burstClipSize_c != old_clip) BulletCountChanged(false);
    if (weapon_stats_refreshed) weapon_stats_refreshed();
    // A rebuild can shorten a running wait but not lengthen it. With 5 seconds left and a new
    // reload of 3, the wait becomes 3; with 1 second left it stays 1. It also keeps the short wait
    // set by BulletCountChanged.
    currentReloadCooldown =
        std::min(d.reloadTime_c + (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f), currentReloadCooldown);
    currentBurstCooldown = std::min(d.burstTimeBtwProjectiles_c, currentBurstCooldown);
}

void WeaponController::levelup() {
    // The key joins the level before this upgrade with the weapon id: weapon 42 at level 3 gives
    // 3042. Ids below 1000 keep the levels apart. This must run before the increment and rebuild.
    if (GameLogic::advancedStatsEnabled)
        Statistics::run.weapon_upgraded_advanced[data_->weapon_id + data_->level * 1000] = GameLogic::run.secondi_passati;
    ++level;
    refresh_weapon_stats();
    if (data_->player) {
        GameLogic::run.ui_weapon_dirty = true;
        GameLogic::run.ui_any_dirty = true;
    }
}

void WeaponController::setOriginalData(const std::shared_ptr<WeaponStats>& weapon, SubWeaponType t) {
    data_->setOriginalData(weapon, t);
    // The component follows the level held by the shared stats after linking. It does not rebuild
    // here but marks the stats dirty.
    if (level != data_->level) {
        level = data_->level;
        data_->dirty = true;
    }
}

// Removes the live projectiles and restarts the cycle so that the next volley uses the new count.
// Unless forced, this applies just to weapons with resetProjectilesOnStop.
void WeaponController::BulletCountChanged(bool forced) {
    if (!forced && !resetProjectilesOnStop) return;
    // The loop walks a copy, so changes to all_bullet_instances while projectiles are destroyed
    // cannot upset it.
    for (auto& r : std::vector<eng::Ref<ProjectileBehaviour>>(data_->all_bullet_instances))
        if (ProjectileBehaviour* p = r.get())
            if (p->enabled()) p->destroyFromWeaponController();
    if (attack_in_progress) terminate_burst(true);
    // Has to come after terminate_burst, which sets a full reload. The small value lets the weapon
    // fire again almost at once.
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
    // The old pool is released only if the projectile's name changed, so a repeated call with the
    // same projectile keeps its pool. With no projectile tname is empty, and a pool in use is
    // released.
    if (!currentProjPoolname.empty() && currentProjPoolname != tname) {
        pool->MarkDynamicPoolNotNeeded(currentProjPoolname, this);
        currentProjPoolname.clear();
    }
    if (AllowPooling && prefab) {
        pool->CreateDynamicPool(this, tname);
        currentProjPoolname = tname;
    }
}

// ---- The forge ----

void WeaponController::copy_from(const WeaponData& w) {
    subWeaponFeatures.clear();
    // When a form is found below, setBullet replaces several of these, such as the type,
    // description, spreadMode and startLoaded. They stand as written if there is no form.
    forgeweapon_type = w.forgeweapon_type;
    forgebullet_id = w.forgebullet_id;
    description = w.description;
    locking_challenge = w.locking_challenge;
    locking_gold_cost = w.locking_gold_cost;
    countReloadFromEndOfBullets = w.countReloadFromEndOfBullets;
    spreadMode = w.spreadMode;
    applyAmountToClipSize = w.applyAmountToClipSize;
    startLoaded = w.startLoaded;
    suppressedLevelUpOfAmount = w.suppressedLevelUpOfAmount;
    suppressedLevelUpOfBulletLife = w.suppressedLevelUpOfBulletLife;
    explosionDamageOnDirectHit = w.explosionDamageOnDirectHit;
    environment_multiplier = w.environment_multiplier;
    destroyAnimationScale = w.destroyAnimationScale;

    if (auto form = ForgeBullet_Data::Find(w.forgebullet_id)) setBullet(*form);
    else eng::log_error("No forge forms: weapon " + w.name + " keeps its own");

    unique_id = w.unique_id;
    name = w.name;
    // ElementName passes nameLoc along with name, so the previous weapon's localization must not
    // remain beside the new name.
    nameLoc = {};

    // Written after setBullet so that the stored design wins over the form. The rebuild inside
    // setBullet ran with the earlier numbers; the one in setLevelup picks these up.
    damage = w.damage;
    penetration = w.penetration;
    explosionRadius = w.explosionRadius;
    explosionDamage = w.explosionDamage;
    shiftFromKickback = w.shiftFromKickback;
    criticalChance = w.criticalChance;
    criticalMultiplier = w.criticalMultiplier;
    forgeScaleMultiplier = w.forgeScaleMultiplier;
    manyShoot = w.manyShoot;
    burstClipSize = w.burstClipSize;
    equiSpreadAngle = w.equiSpreadAngle;
    randomSpreadAngle = w.randomSpreadAngle;
    fixedSpreadAngle = w.fixedSpreadAngle;
    bulletLife = w.bulletLife;
    bulletTransformLife = w.bulletTransformLife;
    burstTimeBtwProjectiles = w.burstTimeBtwProjectiles;
    reloadTime = w.reloadTime;
    // The design stores one value for both sides, so the random start area is square.
    startPositionRandomizedWidth = w.startPositionRandomizeWH;
    startPositionRandomizedHeight = w.startPositionRandomizeWH;
    startDistance = w.startDistance;
    scaleBullet = w.scaleBullet;
    // Orbiting weapons, type 2, move by normal_speed and the others by speed. The unused one is
    // zeroed so that a previous design's value does not linger.
    if (forgeweapon_type == 2) {
        normal_speed = w.normal_speed;
        speed = 0.0f;
    } else {
        speed = w.speed;
        normal_speed = 0.0f;
    }
    // These four override the combination that setBullet derived from the form's
    // positionDirectionType.
    startPositionType = w.startPositionType;
    positionType = w.positionType;
    positionSystem = w.positionSystem;
    directionType = w.directionType;

    if (auto growth = ForgeLevelup_Data::Find(w.forge_levelup_configuration_id)) setLevelup(*growth);
    else eng::log_error("No forge growths: weapon " + w.name + " keeps its own");

    w.digestFeatureList(*this);
}

void WeaponController::setBullet(const ForgeBullet_Data& b) {
    subWeaponFeatures.clear();
    // An invalid type is logged and the weapon keeps its former forgeweapon_type; the rest of the
    // form is still applied.
    switch (b.type) {
        case ForgeWeaponType::Orbiting: forgeweapon_type = 2; break;
        case ForgeWeaponType::Support: forgeweapon_type = 1; break;
        case ForgeWeaponType::Projectile: forgeweapon_type = 0; break;
        default: eng::log_error("Invalid bullet type in " + b.name + "," + std::to_string(b.ID)); break;
    }
    forgebullet_id = b.ID;
    description = b.description;
    descriptionLoc = b.descriptionLoc;
    icon = b.icon;
    spreadMode = b.spreadMode;
    countReloadFromEndOfBullets = b.countReloadFromEndOfBullets;
    applyAmountToClipSize = b.applyAmountToClipSize;
    startLoaded = b.startLoaded;
    MaxProjectileRange = b.MaxProjectileRange;
    suppressedLevelUpOfAmount = b.suppressedLevelUpOfAmount;
    suppressedLevelUpOfBulletLife = b.suppressedLevelUpOfBulletLife;
    // Assigns the whole WeaponHitValues part in one step, so a field added to that base is carried
    // over without a line here.
    static_cast<WeaponHitValues&>(*this) = b;
    // Written to the shared stats directly, because a form can be chosen long after start copied
    // the component's own value there.
    data_->destroyAnimationScale = b.destroyAnimationScale;
    forgeScaleMultiplier = b.forgeScaleMultiplier;
    AllowPooling = b.AllowPooling;
    prefab = b.prefab_template();
    // Needs AllowPooling and prefab already set, since it compares the new projectile with the
    // pool in use.
    refreshPooling();
    // An orbiting weapon keeps its current startDistance when its form changes.
    if (forgeweapon_type != 2) startDistance = b.startDistance;
    set_newTypeDirection(b.positionDirectionType);
    additionalFeatures = b.additionalFeatures;
    soundWhenBulletExplodes = b.soundWhenBulletExplodes;
    soundWhenFired = b.soundWhenFired;
    playAudioOnlyAtBurstStart = b.playAudioOnlyAtBurstStart;
    damageType = b.damageType;
    refresh_weapon_stats();
    // The order matters: both calls leave a positive cooldown, so it is zeroed last. The second
    // call also clears leftover angles when no burst was running, a case BulletCountChanged passes
    // over.
    if (LevelSettings::Instance && LevelSettings::Instance->IsForge) {
        BulletCountChanged(true);
        terminate_burst(true);
        currentReloadCooldown = 0.0f;
    }
}

void WeaponController::setLevelup(const ForgeLevelup_Data& g) {
    forge_levelup_configuration_id = g.ID;
    levelup_configuration = g.levelup_configuration;
    refresh_weapon_stats();
}

// Turns one authored setting into the separate fields for direction, start, position and
// coordinate system. A setting with no row leaves all four unchanged.
void WeaponController::set_newTypeDirection(PositionDirectionSetting s) {
    using P = PositionDirectionSetting;
    using D = TypeDirection;
    using S = TypeStartPosition;
    struct Motion {
        P setting;
        // Empty means the current directionType is kept, as for OrbBase, which sets the other
        // three fields and switches to polar coordinates.
        std::optional<D> direction;
        S start;
        TypePosition position;
        CoordinateSystem system;
    };
    constexpr TypePosition Centric = TypePosition::PlayerCentric, Global = TypePosition::Global;
    constexpr CoordinateSystem Cart = CoordinateSystem::Cartesian;
    static const Motion kMotions[] = {
        {P::ProjPlayerDir_PlayerCentric, D::PlayerDirection, S::Player, Centric, Cart},
        {P::ProjNearestEnemyDir_PlayerCentric, D::TargetNearestEnemy, S::Player, Centric, Cart},
        {P::OrbBase, std::nullopt, S::Player, Centric, CoordinateSystem::Polar},
        {P::SuppCasualUp, D::Down, S::CasualUp, Global, Cart},
        {P::SuppCasualLeft, D::Right, S::CasualLeft, Global, Cart},
        {P::SuppCasualRight, D::Left, S::CasualRight, Global, Cart},
        {P::SuppCornerDRToCornerUL, D::CornerUpLeft, S::CornerDownRight, Global, Cart},
        {P::SuppCasualSide, D::TargetNearestEnemy, S::CasualSide, Global, Cart},
        {P::SuppCasualDown, D::Up, S::CasualDown, Global, Cart},
        {P::SuppCasualLeftRight, D::CasualInclinatedLeftRight, S::LeftORRightBasedOnDirection, Global, Cart},
        {P::FromOutsideUsingArc, D::Up, S::CameraIntersectionWithArc, Centric, Cart},
        {P::ProjPlayerDir_Global, D::PlayerDirection, S::Player, Global, Cart},
        {P::ProjNearestEnemyDir_Global, D::TargetNearestEnemy, S::Player, Global, Cart},
    };
    for (const Motion& m : kMotions) {
        if (m.setting != s) continue;
        if (m.direction) directionType = *m.direction;
        startPositionType = m.start;
        positionType = m.position;
        positionSystem = m.system;
        return;
    }
}

// ---- Attack cycle ----

void WeaponController::fixed_update() {
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    bool hold = false;
    // The reference can still have a valid id when get returns null. The weapon is then held, so
    // it does not go on firing for an enemy that is gone.
    if (!data_->player && data_->enemy.id().valid()) {
        EnemyLogic* e = data_->enemy.get();
        if (!e || !e->is_alive() || e->stopMovementFrozen) hold = true;
        else if (e->some_weapons_paused && e->pause_all_weapons) {
            // Looks for this weapon's own weapontype as the key; a missing entry or one with no
            // time left does not hold it.
            auto it = e->pause_all_weapons->find(weapontype);
            if (it != e->pause_all_weapons->end() && it->second > 0.0f) hold = true;
        }
    }
    // While held, both cooldowns stand still, so the burst or reload resumes where it stopped.
    if (!hold) {
        if (attack_in_progress) {
            currentBurstCooldown -= dt;
            if (currentBurstCooldown <= 0.0f) attack(false);
        } else {
            currentReloadCooldown -= dt;
            if (currentReloadCooldown <= 0.0f) {
                // Set by StopAfterFirstShot. The object is switched off after the reload has run
                // out, not right after the shot.
                if (stop_next) {
                    stop_next = false;
                    game_object().set_active(false);
                    return;
                }
                // If the target check fails, half a second is added and the conditions are tested
                // again after that, not on each step.
                if (shootingConditionsVerified()) beginAttack();
                else currentReloadCooldown += 0.5f;
            }
        }
    }
    // Runs during a hold and between bursts too, because shots waiting on their preview are
    // separate from the cycle.
    volley.advance_delayed_shots(*this);
}

void WeaponController::beginAttack() {
    attack_in_progress = true;
    // The angles must exist before the first attack, which takes one per projectile and ends the
    // burst when none are left.
    volley.generate_angles(*this);
    attack(true);
}

void WeaponController::terminate_burst(bool terminated_early) {
    // An early end discards angles not yet fired. Shots already queued in projcoroutines are not
    // touched.
    if (terminated_early) volley.angles.clear();
    attack_in_progress = false;
    // With countReloadFromEndOfBullets the wait also covers the projectiles' life: a reload of 3
    // and a life of 2 give 5 seconds.
    currentReloadCooldown = data_->reloadTime_c + (countReloadFromEndOfBullets ? data_->bulletLife_c : 0.0f);
}

void WeaponController::attack(bool first) {
    WeaponStats& d = *data_;
    if (first && pauseWeapons != 0) {
        // Covers the gaps between the burst's shots. A clip of 5 with 0.2 seconds between shots
        // gives 4 × 0.2 = 0.8, plus the bullet life when the reload counts from its end.
        float life = (d.burstClipSize_c - 1.0f) * d.burstTimeBtwProjectiles_c +
                     (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f);
        if (EnemyLogic* e = d.enemy.get(); e && !d.player) e->PauseWeapons(pauseWeapons, life);
    }
    currentBurstCooldown = d.burstTimeBtwProjectiles_c;
    // Positions and directions are worked out anew for each shot, unless UseOnlyFirstInitAsStart
    // makes later shots of the burst reuse those of the first.
    const bool compute = first || !use_only_first_init_as_start;
    if (compute) {
        volley.init_positions.clear();
        volley.rotated_directions.clear();
        volley.type_start_pos.clear();
        volley.direction = {};
        if (directionType != TypeDirection::None) volley.direction = volley.choose_type_direction(*this);
    }
    // A length under about 0.00001 means no direction was found, for instance for want of a
    // target, and the burst ends with a normal reload. TypeDirection::None is exempt because its
    // direction is zero from the start.
    if (volley.direction.sqr_magnitude() < 9.9999994e-11f && directionType != TypeDirection::None) {
        terminate_burst(true);
        return;
    }
    for (auto& f : additionalFeatures) {
        EnemyLogic* e = d.player ? nullptr : d.enemy.get();
        if (f.type == AF::StopEnemyDuringShoot && e) {
            e->stopMovement = true;
            // The maximum keeps a longer stop already running. Renewing it at each shot holds the
            // enemy through the gap to the next one.
            e->stopMovement_timer = std::max(e->stopMovement_timer, d.burstTimeBtwProjectiles_c + timeAnticipoPreview);
        } else if (f.type == AF::StopEnemyForXTime && e) {
            e->stopMovement = true;
            e->stopMovement_timer = std::max(e->stopMovement_timer, f.value1);
        }
    }
    // The count may be fractional and is then rounded up: 2.5 fires for i = 0, 1 and 2.
    for (int i = 0; static_cast<float>(i) < d.manyShoot_c; ++i) {
        float life = d.bulletLife_c;
        if (casualBulletLife) life = Extensions::Range(volley.random, 0.1f, d.bulletLife_c);
        if (compute) {
            float a = volley.angles.empty() ? 0.0f : volley.angles.front();
            volley.rotated_directions.push_back(directionType == TypeDirection::None ? volley.direction : volley.direction.rotated(a));
            volley.init_positions.push_back(volley.get_start_position(*this, life, i));
        }
        const size_t ui = static_cast<size_t>(i);
        // With reused positions, manyShoot_c may have grown since the first shot; entries that
        // were not computed are not fired.
        if (ui >= volley.rotated_directions.size() || ui >= volley.init_positions.size()) break;
        for (auto& f : additionalFeatures) {
            // With reused positions the shift builds up: a value1 of 0.5 moves the second shot by
            // 0.5 and the third by 1.0 times the direction. With fresh positions each later shot
            // moves by 0.5.
            if (f.type == AF::IncreaseStartDistanceEachShot && !first)
                volley.init_positions[ui] += volley.rotated_directions[ui] * f.value1;
            else if (f.type == AF::increaseStartAngleEachShot && (!first || d.burstClipSize_c == 1.0f))
                volley.rotated_directions[ui] = volley.rotated_directions[ui].rotated(f.value1).normalized();
            else if (f.type == AF::ChangeDirectionForShot && directionType != TypeDirection::None)
                volley.direction = volley.choose_type_direction(*this);
        }
        // One angle is used up per projectile, even when the stored direction was reused, since
        // the remaining angles decide when the burst ends. Six angles at two projectiles per call
        // last three calls.
        if (!volley.angles.empty()) volley.angles.erase(volley.angles.begin());
        if (previewSprite) {
            // With a preview sprite the shot waits timeAnticipoPreview seconds in a queue that
            // advance_delayed_shots works through. Its direction, life and position are fixed now.
            volley.projcoroutines.push_back({timeAnticipoPreview, volley.rotated_directions[ui], life, volley.init_positions[ui], i});
        } else {
            volley.GenerateProjectileMain(*this, volley.rotated_directions[ui], life, volley.init_positions[ui], i);
            if (first || !playAudioOnlyAtBurstStart) soundWhenFired.Play();
        }
        volley.instantiatePreview(*this, volley.init_positions[ui] + volley.rotated_directions[ui] * startDistance, volley.rotated_directions[ui], life);
    }
    // Angles left over mean the burst continues, and fixed_update calls attack again when
    // currentBurstCooldown runs out.
    if (!volley.angles.empty()) return;
    terminate_burst(false);
    for (auto& f : additionalFeatures) {
        if (f.type == AF::StopAfterFirstShot) stop_next = true;
        else if (f.type == AF::DisableAfterFirstShot) {
            // Running start again replaces the reload just set by terminate_burst with the initial
            // one, so the weapon is in its starting state when it is next enabled.
            start();
            set_enabled(false);
        }
    }
}

bool WeaponController::shootingConditionsVerified() {
    for (auto& f : additionalFeatures)
        if (f.type == AF::CheckTargetDistanceBeforeShooting && !targetInRange(f.value1)) return false;
    return true;
}

bool WeaponController::targetInRange(float value1) {
    WeaponStats& d = *data_;
    // A hero's weapon measures from the hero to its current target, or to the nearest enemy when
    // it has none. With no enemy at all it does not fire.
    if (PlayerLogic* hero = d.player.get()) {
        EnemyLogic* t = d.target_enemy.get();
        if (!t) t = WeaponVolley::choose_nearest_enemy(game_object(), 0.0f);
        if (!t) return false;
        return Vec2::distance(t->transform().position(), hero->transform().position()) <= value1;
    }
    if (EnemyLogic* e = d.enemy.get()) {
        if (!d.target_player) return false;
        return Vec2::distance(d.target_player->transform().position(), e->transform().position()) <= value1;
    }
    // Without an owner there is nothing to measure, so any limit of zero or more passes.
    return value1 >= 0.0f;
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
    // Every result except Failed counts as success.
    return GameLogic::profile.buy("PurchasedWeapons", name, locking_gold_cost) != PurchaseList::Result::Failed;
}

VEXLO_REGISTER_COMPONENT(WeaponController);

}  // namespace vexlo
