#pragma once
// The automatic weapon: design values, current values shared with its projectiles
// and sub-weapons (Data), level-ups, the rebuild from the hero's effect lists, the
// reload and burst cycle, spread angles, base directions, targeting, start points
// and the creation of projectiles.
// Sources by seam: WeaponController.cpp (component, start, owner links),
// WeaponControllerFields.cpp (record codecs), WeaponControllerData.cpp (the chain),
// WeaponControllerElement.cpp (the lockable element), WeaponControllerStats.cpp
// (rebuild and level-ups), WeaponControllerAttack.cpp (the attack cycle and
// directions), WeaponControllerTargeting.cpp, WeaponControllerSpawn.cpp (start
// points and projectiles) and WeaponControllerBallistics.cpp.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "actors/WeaponAdditionalFeature.h"
#include "control/IChallengeLockableElement.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "foundations/ChallengeData.h"
#include "foundations/CharacterUpgradeData.h"
#include "foundations/Random.h"
#include "foundations/WeaponFeatureTypes.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class PlayerLogic;
class PlayerMovement;
class CollectibleLogic;
class EnemyLogic;
class ProjectileBehaviour;

enum class SubWeaponType : int32_t { Main = 0, OnEndWeapon = 1, SubObjectUseWeapon = 2, ReplacePrefabOnDestroyWeapon = 3 };
enum class WeaponType : int32_t { None = 0, Bullets = 1, Aura = 2, Orbiting = 4, Bombardment = 8, Charge = 16, All = 31 };
enum class DamageType : int32_t { Physical = 1, Magical = 2, Hybrid = 3 };
enum class SpreadMode : int32_t { FromCenterToSides = 0, ClockWise = 1, CounterClockWise = 2, FromSideToCenter = 3 };
enum class TypeDirection : int32_t {
    PlayerDirection = 0,
    TargetNearestEnemy = 1,
    Casual = 2,
    None = 3,
    Up = 4,
    Down = 5,
    Right = 6,
    EnemyDirection = 7,
    TargetPlayer = 8,
    Left = 9,
    VectorOutsidePlayerAndWeapon = 10,
    CornerUpLeft = 11,
    CasualInclinatedLeftRight = 12,
    InclinatedGoRight = 13,
    InclinatedGoLeft = 14,
    InFrontOfParent = 15,
};
enum class TypeStartPosition : int32_t {
    Player = 0,
    NearestEnemy = 1,
    CasualUp = 2,
    CasualLeft = 3,
    OnTopGameObj = 4,
    AbovePlayer = 5,
    Target = 6,
    UpLeft = 7,
    CenterLeft = 8,
    DownLeft = 9,
    CasualUCDLeft = 10,
    Parent = 11,
    CornerDownRight = 12,
    CasualRight = 13,
    CasualSide = 14,
    CasualDown = 15,
    LeftORRightBasedOnDirection = 16,
    CameraIntersectionWithArc = 17,
};
enum class TypePosition : int32_t { Global = 0, PlayerCentric = 1, ParentOfParent = 2, ParentOfParentOfParent = 3 };
enum class CoordinateSystem : int32_t { Cartesian = 0, Polar = 1, Sinusoidal = 2 };
enum class typePreview : int32_t { PreviewInDestination = 0, PreviewLine = 1 };

class WeaponController : public eng::ComponentOf<WeaponController>, public IChallengeLockableElement {
public:
    static constexpr const char* TypeName = "WeaponController";
    static void describe(eng::Fields<WeaponController>& f);
    static std::span<const EnumName> StartPositionNames();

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

    struct WeaponFeature {
        enum class Operator : int32_t { AddX = 0, MultiplyX = 1, SetToX = 2 };
        std::string name = "WeaponFeature 0";
        eng::LocalizedString nameLoc;
        WeaponFeatureType type = WeaponFeatureType::Damage;
        Operator operation = Operator::AddX;
        float X = 0.0f;
        // The localised name, keeping the plain name's bonus ("Damage +4" -> "Урон +4").
        std::string ElementName() const;
    };
    struct WeaponLevelup {
        std::string name = "Level 1";
        std::vector<WeaponFeature> features;
    };
    struct SubWeaponFeature {
        SubWeaponFeatureTarget targetSubWeapon = SubWeaponFeatureTarget::MainWeapon;
        WeaponFeatureType featureType = WeaponFeatureType::AmmoInClip;
        float value = 0.0f;
    };
    // Overrides of the sub-weapons below a weapon, by target.
    using SubWeaponFeatureTable = std::map<int32_t, std::vector<SubWeaponFeature>>;

    // Current values and owner links, shared by the weapon, its projectiles and its
    // sub-weapons. Links to scene objects are weak handles.
    class Data {
    public:
        std::vector<eng::Ref<ProjectileBehaviour>> all_bullet_instances;
        float burstClipSize_c = 0, manyShoot_c = 0, equiSpreadAngle_c = 0, randomSpreadAngle_c = 0, speed_c = 0,
              normal_speed_c = 0, reloadTime_c = 0, bulletLife_c = 0, bulletTransformLife_c = 0,
              burstTimeBtwProjectiles_c = 0, damage_c = 0, penetration_c = 0, shiftFromKickback_c = 0,
              explosionRadius_c = 0, explosionDamage_c = 0, scaleBullet_c = 0, criticalChance_c = 0;
        float criticalMultiplier_c = 2.0f;
        float criticalBonus_c = 0.0f;
        float forgeScaleMultiplier_c = 1.0f;
        bool explosionDamageOnDirectHit = false;
        float destroyAnimationScale = 1.0f;
        bool countReloadFromEndOfBullets = false;
        float startDistance = 0.0f;
        float fixedSpreadAngle_c = 0.0f;
        eng::Ref<PlayerMovement> playermovement;
        eng::Ref<PlayerLogic> player;
        eng::Ref<EnemyLogic> enemy;
        eng::Ref<EnemyLogic> target_enemy;
        eng::Ref<PlayerLogic> target_player;
        std::string name;
        int32_t weapon_id = 0;
        CoordinateSystem positionSystem = CoordinateSystem::Cartesian;
        TypePosition positionType = TypePosition::Global;
        TypeDirection directionType = TypeDirection::PlayerDirection;
        TypeStartPosition startPositionType = TypeStartPosition::Player;
        float position_amplitude_1 = 0.0f;
        float originalExplosionRadius = 0.0f;
        float environment_multiplier = 1.0f;
        bool is_temporary_wapon = false;
        int32_t level = 0;
        int32_t subWeaponDepth = 0;
        SubWeaponType subWeaponType = SubWeaponType::Main;
        SubWeaponFeatureTable subWeaponFeatures;
        SoundEffect soundWhenBulletExplodes;
        bool dirty = false;

        const std::shared_ptr<Data>& originalData() const { return originalData_; }
        // Makes this record a sub-weapon record of parent (nothing when parent is this one).
        void setOriginalData(const std::shared_ptr<Data>& parent, SubWeaponType subType);
        // The root of the chain (this record for a root weapon).
        Data& GetPrimitiveData();
        const Data& GetPrimitiveData() const;
        // The first value above 0 up the chain, else default_value.
        float InheritValueFloat(float default_value, const std::function<float(const Data&)>& getter) const;
        // The current value a weapon stat names; none for AreaOfEffect, StartDistance,
        // RandomizedStart (which act on several values or none) and unknown kinds.
        float* stat(WeaponFeatureType type);
        // A sub-weapon override; false (and nothing changed) for a kind that cannot be overridden.
        static bool applyFeatureValue(Data& data, float value, WeaponFeatureType featureType);

    private:
        std::shared_ptr<Data> originalData_;
    };

    // What a weapon reads of its hero: the level, the luck factor, the four effect
    // lists in the order they apply (hero traits, permanent upgrades, the level's
    // modifiers, classes and timed equipment), forge mode and the facing.
    struct HeroEffects {
        int32_t level = 1;
        float luckf = 1.0f;
        bool forge_mode = false;
        std::array<std::vector<CharacterUpgradeData>*, 4> lists{};
        eng::Vec2 dir_vector{};
    };
    static HeroEffects ReadHero(PlayerLogic& hero);
    // Rebuilds every active weapon below the hero (the hero's rebuild calls it).
    static void RefreshHeroWeapons(PlayerLogic& hero);
    // Every weapon id obtainable in the game, for weapon filters: this set when filled,
    // else the ids of the game controller's weapon templates.
    static inline std::set<int32_t> all_usable_weapons;
    static std::set<int32_t> usable_weapon_ids();

    // Design values.
    bool debug_only = false;
    bool coming_soon = false;
    int32_t unique_id = 0;
    std::string name;
    eng::LocalizedString nameLoc;
    std::string description;
    eng::LocalizedString descriptionLoc;
    DamageType damageType = DamageType::Physical;
    eng::Sprite icon;
    int32_t locking_gold_cost = 0;
    ChallengeData locking_challenge;  // type None: no lock
    int32_t manyShoot = 0;
    int32_t burstClipSize = 0;
    float burstTimeBtwProjectiles = 0.0f;
    float reloadTime = 3.0f;
    SpreadMode spreadMode = SpreadMode::FromCenterToSides;
    bool countReloadFromEndOfBullets = false;
    bool applyAmountToClipSize = false;
    bool startLoaded = false;
    bool AllowPooling = false;
    float MaxProjectileRange = -1.0f;
    int32_t damage = 0;
    int32_t penetration = 0;
    float explosionRadius = 0.0f;
    int32_t explosionDamage = 0;
    float shiftFromKickback = 0.0f;
    bool explosionDamageOnDirectHit = false;
    float destroyAnimationScale = 1.0f;
    float criticalChance = 0.0f;
    float criticalMultiplier = 2.0f;
    float environment_multiplier = 1.0f;
    float equiSpreadAngle = 0.0f;
    float randomSpreadAngle = 0.0f;
    float fixedSpreadAngle = 0.0f;
    float speed = 0.0f;
    float normal_speed = 0.0f;
    float bulletLife = 0.0f;
    bool casualBulletLife = false;
    bool suppressedLevelUpOfBulletLife = false;
    bool suppressedLevelUpOfAmount = false;
    float startDistance = 0.25f;
    float scaleBullet = 1.0f;
    eng::Ref<eng::GameObject> prefab;
    TypeDirection directionType = TypeDirection::PlayerDirection;
    TypeStartPosition startPositionType = TypeStartPosition::Player;
    float startPositionRandomizedWidth = 0.0f, startPositionRandomizedHeight = 0.0f;
    TypePosition positionType = TypePosition::Global;
    CoordinateSystem positionSystem = CoordinateSystem::Cartesian;
    float position_amplitude_1 = 0.0f;
    int32_t level = 0;
    std::vector<WeaponLevelup> levelup_configuration;
    std::vector<WeaponAdditionalFeature> additionalFeatures;
    SoundEffect soundWhenFired;
    bool playAudioOnlyAtBurstStart = true;
    SoundEffect soundWhenBulletExplodes;
    int32_t weapontype = static_cast<int32_t>(WeaponType::Bullets);
    int32_t pauseWeapons = static_cast<int32_t>(WeaponType::None);
    eng::Ref<eng::GameObject> previewSprite;
    float timeAnticipoPreview = 0.0f;
    float durationPreviewWeapon = 0.0f;
    typePreview typepreview = typePreview::PreviewInDestination;
    bool resetProjectilesOnStop = false;
    eng::Vec2 parentLastPosition{};
    std::string notaSviluppatori;
    int32_t forgeweapon_type = 0;
    int32_t forgebullet_id = 0, forge_levelup_configuration_id = 0;
    SubWeaponFeatureTable subWeaponFeatures;
    float forgeScaleMultiplier = 1.0f;
    float bulletTransformLife = -1.0f;

    // Run time.
    std::vector<eng::Ref<eng::GameObject>> prefabs_list;
    bool attack_in_progress = false;
    float currentReloadCooldown = 0.0f;
    float currentBurstCooldown = 0.0f;
    eng::Vec2 direction{};
    std::vector<float> angles;
    Random random{0};
    bool owned = false;
    bool is_temporary = false;
    std::vector<eng::Vec2> init_positions;
    std::vector<eng::Vec2> rotated_directions;
    std::vector<TypeStartPosition> type_start_pos;
    bool use_only_first_init_as_start = false;
    bool stop_next = false;
    std::function<void()> weapon_stats_refreshed;
    eng::Event<ProjectileBehaviour*> ProjectileFired;
    std::string currentProjPoolname;
    float forced_bullet_rotation = 0.0f;  // degrees about the view axis; 0 = none
    eng::Vec2 forced_bullet_scale{};

    // A delayed shot behind a warning marker.
    struct DelayedShot {
        float delay;
        eng::Vec2 direction;
        float life;
        eng::Vec2 start;
        int index;
        bool first = true;
        bool done = false;
    };
    std::vector<DelayedShot> projcoroutines;

    WeaponController();
    WeaponController(const WeaponController& o);

    const std::shared_ptr<Data>& data() const { return data_; }
    Data& Data_() { return *data_; }

    // Rebuild, level-ups and the chain.
    void refresh_weapon_stats();
    void levelup();
    int32_t max_level() const { return static_cast<int32_t>(levelup_configuration.size()) + 1; }
    void setOriginalData(const std::shared_ptr<Data>& weapon, SubWeaponType onEndWeapon);
    void apply_levelup_effect(const WeaponFeature& levelup);
    static float change_weapon_stat(const WeaponFeature& levelup, float actual_stat);
    static int32_t change_weapon_stat_int(const WeaponFeature& levelup, int32_t actual_stat);
    // The weapon stat a hero effect acts on (its first twelve kinds are the weapon
    // stats themselves); none for the hero's own kinds and MoreProjectiles.
    static std::optional<WeaponFeatureType> WeaponStatOf(CharacterUpgradeData::CharacterFeatureType type);
    // False when the effect was refused (logged).
    bool apply_equip_effect(CharacterUpgradeData& levelup, int32_t player_level);
    // The hero's lists applied in order; a bad entry is logged and skipped.
    void apply_hero_effects(const HeroEffects& hero);
    void BulletCountChanged(bool forced);
    void refreshPooling();
    void refresh_parent_change();

    // Attack cycle.
    virtual void beginAttack();
    void attack(bool firstshotinburst);
    void terminate_burst(bool terminated_early);
    bool shootingConditionsVerified();
    bool targetInRange(float value1);
    void generate_angles();
    void sortGeneratedAngles(std::vector<float>& list) const;
    eng::Vec2 choose_type_direction();
    void StopMovement(float stopMovement_timer);

    // Targeting (also used by projectiles).
    static EnemyLogic* choose_nearest_enemy(const eng::GameObject& source, float distance_start_research);
    // The first registered drop (other pickups, then gems, then coins) not taken, farther
    // than beyond and at most max away, and worth carrying: coins above 1, gems above 10.
    static CollectibleLogic* choose_random_collectable_in_range(const eng::GameObject& source, float max,
                                                                float beyond);
    static EnemyLogic* choose_first_enemy_beyond_min_distance_inside_max_distance(const eng::GameObject& source,
                                                                                 float max_distance,
                                                                                 float min_distance);

    // Spawning.
    eng::Vec2 get_start_position(float life, int index);
    void GenerateProjectileMain(eng::Vec2 dir, float life, eng::Vec2 start, int index);
    eng::GameObject* GenerateProjectile(eng::Vec2 dir, float life, eng::Vec2 start, int index);
    void instantiatePreview(eng::Vec2 point, eng::Vec2 dir, float life);
    static float calcTimeToHitRange(float range, const Data& weapon, const ProjectileBehaviour* projectile);
    static std::optional<std::array<float, 2>> Quadratic(float A, float B, float C);
    // The step between the projectiles of a travelled-angle trigger (at least one gap).
    static float TravelledAngleStep(float authored_value1, float manyShoot_c, float equiSpreadAngle_c);

    // Global random source of the engine (unseeded); tests may replace it.
    static inline std::function<float()> global_random01;

    void start() override;
    void fixed_update() override;
    void on_disable() override;
    void on_destroy() override;

private:
    bool has_feature(WeaponAdditionalFeature::FeatureType t) const;
    void advance_delayed_shots();
    eng::Vec2 towards(eng::Vec2 point) const;
    eng::Vec2 player_direction() const;
    static float unseeded01();
    eng::Rect camera_rect() const;
    float projectile_height() const;
    static int32_t trunc_int(float v) { return static_cast<int32_t>(std::trunc(v)); }

    // Rebuilds with the hero above it: subscribed at start, unsubscribed when the weapon dies.
    void follow_hero_rebuilds();
    void stop_following_hero();

    std::shared_ptr<Data> data_;
    eng::Ref<PlayerLogic> rebuild_hero_;
    eng::Event<PlayerLogic&>::Token rebuild_token_ = 0;
};

}  // namespace vexlo
