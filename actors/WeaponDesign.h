/*
 * Holds the values a weapon starts from, with its hit values inherited as one block, and the
 * enumerations, level-up entries and sub-weapon overrides they refer to. describe ties the members
 * to their stored names. WeaponStats::rebuild copies them into its own working values and then
 * applies overrides, level-ups and hero effects there, so the design itself stays unchanged by
 * them. An edit made here therefore shows in the current values only after the next rebuild.
 */
#pragma once
// A weapon's authored values, as its template and the forge give them, and the
// kinds they are made of. The component (WeaponController) carries them; its
// current values (WeaponStats) are rebuilt from them.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "actors/WeaponHitValues.h"
#include "actors/WeaponAdditionalFeature.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "foundations/ChallengeData.h"
#include "foundations/DesignDataReader.h"
#include "foundations/WeaponFeatureTypes.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

// A forward declaration is enough, as the class is only a template argument in describe.
class WeaponController;

// The number becomes the units digit of an override key in WeaponStats::rebuild:
// ReplacePrefabOnDestroyWeapon at depth 2 gives 3 + 10 = 13. Kinds must stay below 10 or keys of
// different depths would collide.
enum class SubWeaponType : int32_t { Main = 0, OnEndWeapon = 1, SubObjectUseWeapon = 2, ReplacePrefabOnDestroyWeapon = 3 };
// Bit values, so kinds can be combined: Bullets with Aura is 3. A new kind takes the next free
// bit, 32, and All has to grow with it.
enum class WeaponType : int32_t { None = 0, Bullets = 1, Aura = 2, Orbiting = 4, Bombardment = 8, Charge = 16, All = 31 };
enum class DamageType : int32_t { Physical = 1, Magical = 2, Hybrid = 3 };
enum class SpreadMode : int32_t { FromCenterToSides = 0, ClockWise = 1, CounterClockWise = 2, FromSideToCenter = 3 };
// Stored records may hold these numbers as well as the names, so an existing number must keep its
// meaning.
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

struct WeaponDesign : WeaponHitValues {
    // The fields by name, as templates and the saved run store them.
    static void describe(eng::Fields<WeaponController>& f);
    static std::span<const EnumName> StartPositionNames();
    static std::span<const EnumName> DamageTypeNames();
    static std::span<const EnumName> SpreadModeNames();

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
    // Entry 0 holds what the weapon gains on reaching level 2, entry 1 what it gains at level 3.
    // Gains add up, since a rebuild replays the entries from the start.
    struct WeaponLevelup {
        std::string name = "Level 1";
        std::vector<WeaponFeature> features;
    };
    // A level-up list as templates and forge growths give it; throws
    // DesignDataReader::FieldError when it is not an array.
    static std::vector<WeaponLevelup> LevelupsFromJson(const nlohmann::json& j);
    // The value replaces the stat and is not added to it: 5 on a stat of 3 gives 5.
    struct SubWeaponFeature {
        SubWeaponFeatureTarget targetSubWeapon = SubWeaponFeatureTarget::MainWeapon;
        WeaponFeatureType featureType = WeaponFeatureType::AmmoInClip;
        float value = 0.0f;
    };
    // Overrides of the sub-weapons below a weapon, by target.
    using SubWeaponFeatureTable = std::map<int32_t, std::vector<SubWeaponFeature>>;

    // Level 1 has no entry of its own, so two entries give 3 and an empty list gives 1.
    int32_t max_level() const { return static_cast<int32_t>(levelup_configuration.size()) + 1; }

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
    // Sends MoreProjectiles effects to burstClipSize instead of manyShoot.
    bool applyAmountToClipSize = false;
    bool startLoaded = false;
    bool AllowPooling = false;
    float MaxProjectileRange = -1.0f;
    float equiSpreadAngle = 0.0f;
    float randomSpreadAngle = 0.0f;
    float fixedSpreadAngle = 0.0f;
    float speed = 0.0f;
    float normal_speed = 0.0f;
    float bulletLife = 0.0f;
    bool casualBulletLife = false;
    bool suppressedLevelUpOfBulletLife = false;
    // Keeps hero effects from changing manyShoot and burstClipSize; entries of
    // levelup_configuration are applied regardless.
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
    // Keyed by SubWeaponType plus 10 for each depth beyond the first. A linked sub-weapon takes
    // its overrides from the table of the root of its chain, not from its own.
    SubWeaponFeatureTable subWeaponFeatures;
    // Multiplies both scaleBullet and explosionRadius during a rebuild.
    float forgeScaleMultiplier = 1.0f;
    // At zero or below, level-ups and hero effects leave it alone, so the default cannot grow into
    // a real duration.
    float bulletTransformLife = -1.0f;

};

}  // namespace vexlo
