#pragma once
// One weapon's volley: the spread angles and directions of a burst, the start points
// of its shots, the projectiles made from the weapon's templates (with their previews
// and the shots delayed behind them), their ballistics, and the targets they aim at.
// The weapon (WeaponController) owns one and keeps the burst's timing.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "actors/WeaponDesign.h"
#include "engine/core/GameObject.h"
#include "foundations/Random.h"

namespace vexlo {

class WeaponController;
class WeaponStats;
class EnemyLogic;
class CollectibleLogic;
class ProjectileBehaviour;

class WeaponVolley {
public:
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

    std::vector<eng::Ref<eng::GameObject>> prefabs_list;  // the templates fired, in turn
    eng::Vec2 direction{};
    std::vector<float> angles;
    Random random{0};
    std::vector<eng::Vec2> init_positions;
    std::vector<eng::Vec2> rotated_directions;
    std::vector<TypeStartPosition> type_start_pos;
    std::vector<DelayedShot> projcoroutines;
    float forced_bullet_rotation = 0.0f;  // degrees about the view axis; 0 = none
    eng::Vec2 forced_bullet_scale{};

    // Directions.
    void generate_angles(const WeaponController& w);
    static void sortGeneratedAngles(std::vector<float>& list, SpreadMode mode);
    eng::Vec2 choose_type_direction(WeaponController& w);

    // Start points and projectiles.
    eng::Vec2 get_start_position(WeaponController& w, float life, int index);
    void GenerateProjectileMain(WeaponController& w, eng::Vec2 dir, float life, eng::Vec2 start, int index);
    eng::GameObject* GenerateProjectile(WeaponController& w, eng::Vec2 dir, float life, eng::Vec2 start, int index);
    void instantiatePreview(const WeaponController& w, eng::Vec2 point, eng::Vec2 dir, float life);
    // Fires the delayed shots whose time has come, one fixed step on.
    void advance_delayed_shots(WeaponController& w);

    // Ballistics.
    static float calcTimeToHitRange(float range, const WeaponStats& weapon, const ProjectileBehaviour* projectile);
    static std::optional<std::array<float, 2>> Quadratic(float A, float B, float C);
    // The step between the projectiles of a travelled-angle trigger (at least one gap).
    static float TravelledAngleStep(float authored_value1, float manyShoot_c, float equiSpreadAngle_c);

    // Targeting (also used by projectiles).
    static EnemyLogic* choose_nearest_enemy(const eng::GameObject& source, float distance_start_research);
    // The first registered drop (other pickups, then gems, then coins) not taken, farther
    // than beyond and at most max away, and worth carrying: coins above 1, gems above 10.
    static CollectibleLogic* choose_random_collectable_in_range(const eng::GameObject& source, float max,
                                                                float beyond);
    static EnemyLogic* choose_first_enemy_beyond_min_distance_inside_max_distance(const eng::GameObject& source,
                                                                                 float max_distance,
                                                                                 float min_distance);

private:
    // The engine's general source: spread jitter and random headings need not repeat.
    static float unseeded01();
    static eng::Vec2 towards(const WeaponController& w, eng::Vec2 point);
    static eng::Vec2 player_direction(const WeaponController& w);
    static float projectile_height(const WeaponController& w);
};

}  // namespace vexlo
