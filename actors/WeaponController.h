#pragma once
// The automatic weapon: the component that carries a weapon's authored values
// (WeaponDesign), shares its current values (WeaponStats) with its projectiles and
// sub-weapons, runs the reload and burst cycle, and fires its volley (WeaponVolley).
// It is also the element shown in the selection grids, unlocked by its challenge.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "actors/PositionDirectionSetting.h"
#include "actors/WeaponDesign.h"
#include "actors/WeaponStats.h"
#include "actors/WeaponVolley.h"
#include "control/IChallengeLockableElement.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class ForgeBullet_Data;
class ForgeLevelup_Data;
class PlayerLogic;
class ProjectileBehaviour;
class WeaponData;

class WeaponController : public eng::ComponentOf<WeaponController>,
                         public IChallengeLockableElement,
                         public WeaponDesign {
public:
    static constexpr const char* TypeName = "WeaponController";
    static void describe(eng::Fields<WeaponController>& f) { WeaponDesign::describe(f); }
    using WeaponDesign::name;  // the weapon's name, not its object's

    // Element shown in the selection grids; unlocked by its challenge.
    int ElementID() const override { return unique_id; }
    std::string ElementName() const override;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override { return icon; }
    bool DebugOnly() const override { return debug_only; }
    bool ComingSoon() const override { return coming_soon; }
    std::string GetUnlockMessage() const override;
    const ChallengeData* GetLockingChallenge() const override { return &locking_challenge; }
    int GetPurchaseCost() const override { return locking_gold_cost; }
    bool IsUnlocked() const;
    bool is_purchased() const override { return true; }
    bool is_locked() const override { return !IsUnlocked(); }
    bool is_purchasable() const override { return false; }
    bool process_purchase() override;

    static WeaponStats::HeroEffects ReadHero(PlayerLogic& hero);
    // Rebuilds every active weapon below the hero (the hero's rebuild calls it).
    static void RefreshHeroWeapons(PlayerLogic& hero);
    // Every weapon id obtainable in the game, for weapon filters: this set when filled,
    // else the ids of the game controller's weapon templates.
    static inline std::set<int32_t> all_usable_weapons;
    static std::set<int32_t> usable_weapon_ids();

    // Run time.
    bool attack_in_progress = false;
    float currentReloadCooldown = 0.0f;
    float currentBurstCooldown = 0.0f;
    bool owned = false;
    bool is_temporary = false;
    bool use_only_first_init_as_start = false;
    bool stop_next = false;
    std::function<void()> weapon_stats_refreshed;
    eng::Event<ProjectileBehaviour*> ProjectileFired;
    std::string currentProjPoolname;
    WeaponVolley volley;

    WeaponController();
    WeaponController(const WeaponController& o);

    const std::shared_ptr<WeaponStats>& data() const { return data_; }
    WeaponStats& Data_() { return *data_; }

    // Rebuild, level-ups and the chain.
    void refresh_weapon_stats();
    void levelup();
    void setOriginalData(const std::shared_ptr<WeaponStats>& weapon, SubWeaponType onEndWeapon);
    void BulletCountChanged(bool forced);
    void refreshPooling();
    void refresh_parent_change();
    bool has_feature(WeaponAdditionalFeature::FeatureType t) const;

    // The forge. A stored design rebuilds the weapon: its form, then its values, then
    // its growth and its overrides (a form or growth id nobody has takes the first).
    void copy_from(const WeaponData& weapon);
    // A form's values and projectile; in the forge scene the old projectiles vanish and
    // the new form fires at once.
    void setBullet(const ForgeBullet_Data& bullet);
    void setLevelup(const ForgeLevelup_Data& forgeLevelup_Data);
    void set_newTypeDirection(PositionDirectionSetting positionDirectionSetting);

    // Attack cycle.
    virtual void beginAttack();
    void attack(bool firstshotinburst);
    void terminate_burst(bool terminated_early);
    bool shootingConditionsVerified();
    bool targetInRange(float value1);
    void StopMovement(float stopMovement_timer);

    void start() override;
    void fixed_update() override;
    void on_disable() override;
    void on_destroy() override;

private:
    // Rebuilds with the hero above it: subscribed at start, unsubscribed when the weapon dies.
    void follow_hero_rebuilds();
    void stop_following_hero();

    std::shared_ptr<WeaponStats> data_;
    eng::Ref<PlayerLogic> rebuild_hero_;
    eng::Event<PlayerLogic&>::Token rebuild_token_ = 0;
};

}  // namespace vexlo
