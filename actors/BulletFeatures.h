#pragma once
// The bullet features a projectile carries: one table entry per kind, each with its
// set-up, flying step, step while the destruction runs, start-of-destruction and
// clean-up actions. The projectile runs them in list order.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vexlo {

class Random;

class ProjectileBehaviour;
struct BulletFeature;

enum class BulletFeatureType : int32_t {
    Seeking_NotImplementedYet = 0,
    BounceAfterSeconds = 1,
    BounceAfterPenetrations = 2,
    BounceOnScreen = 3,
    AccelerationExitDirection = 4,
    AccelerationForward = 5,
    AccelerationX = 6,
    AccelerationY = 7,
    SciaMotionBlurCopiaSprite = 8,
    Rotation = 9,
    ReplaceWithPrefabOnDestroy = 10,
    SciaSpriteDiverso = 11,
    MakePrefabOnStartDestroy = 12,
    ReplaceWithEnemyOnDestroyAddCreator = 13,
    RandomizedColorSet = 14,
    UseWeapon = 15,
    ColorOnHit = 16,
    MakePrefabProjDirectionColorOnStartDestroy = 17,
    FreezeEnemyExplosionInRadius = 18,
    ApplyFreeze = 20,
    ApplyFear = 21,
    ApplyAttract = 22,
    MultiEnemyFollow = 23,
    ChangeDirRightUpLeft = 24,
    DeclareEquivalentDamageForDpsCalculation = 25,
    DeclareEquivalentRadiusForDpsCalculation = 26,
    ChangeDirTargetEnemy = 27,
    TakeCollectableToPlayer = 28,
};

struct EnumName;
// The kinds by name, as design data spells them.
std::span<const EnumName> BulletFeatureTypeNames();

bool IsBouncing(int32_t type);

// What the destruction and clean-up may spawn.
struct CleanUpSpawns {
    bool templates = true;  // replacement templates
    bool enemies = true;    // enemy replacements
};

class BulletFeatures {
public:
    static void setup(ProjectileBehaviour& p, BulletFeature& f);
    static void step(ProjectileBehaviour& p, BulletFeature& f);
    static void step_destroy_started(ProjectileBehaviour& p, BulletFeature& f);
    static void start_destroy(ProjectileBehaviour& p, BulletFeature& f);
    static void clean_up(ProjectileBehaviour& p, BulletFeature& f, CleanUpSpawns spawns);

    // Turns the projectile around, spread by up to half of spread_deg either way.
    static void bounce(ProjectileBehaviour& p, float spread_deg);
    // Distance from p to the nearest edge of view (negative outside it).
    static float distance_to_screen_bounds(const eng::Rect& view, eng::Vec2 p);
    // The trail's alphas (over 255) and sorting orders after a move, oldest first,
    // for n copies that are all visible.
    struct TrailLook {
        std::vector<int> alpha;
        std::vector<int> order;
    };
    static TrailLook trail_look(int n);
    // The zig-zag's legs, up and side in turn, for n side moves with pause seconds at
    // each corner, at speed for life seconds, starting d0 from the view's centre line.
    static std::vector<float> zigzag_plan(int n, float pause, float speed, float life, float d0, Random& rng);
};

}  // namespace vexlo
