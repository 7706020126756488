#pragma once
// The forge's damage-per-second estimate of a weapon and the archetype's limit. The
// estimate reads the weapon's current values and its projectile template without
// running the weapon: the first hit, penetration weighted by range, the explosion, the
// weapons the projectile carries or leaves and the one it fires when it ends.
// Sub-weapons are estimated on detached copies of their objects, each destroyed before
// the estimate returns, also when it throws.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/ForgePart.h"
#include "actors/WeaponDesign.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class ProjectileBehaviour;
class WeaponController;
class WeaponStats;

class ForgeDpsEstimate {
public:
    // A template the estimate needs is not there (a weapon without a projectile, a
    // feature without its object): the estimate is abandoned.
    class MissingObject : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int MaxDepth = 10;

    // Damage per second over the weapon's own firing period.
    static float calc_weapon_dps(const std::shared_ptr<WeaponStats>& weapon, const ProjectileBehaviour* bullet,
                                 int depth, bool verbose);
    // The same over a given firing period.
    static float calc_nonstandard_weapon_dps(const std::shared_ptr<WeaponStats>& weapon,
                                             const ProjectileBehaviour* bullet, int depth, float total_burst_time,
                                             bool verbose);
    // Damage credited to one projectile.
    static double get_single_bullet_total_damage(const std::shared_ptr<WeaponStats>& weapon,
                                                 const ProjectileBehaviour* bullet, int depth, bool verbose);
    // Distance a projectile travels in its life.
    static float calculate_range(const WeaponStats& weapon, const ProjectileBehaviour& bullet);
    // The estimate of a weapon component (its data and projectile); throws MissingObject.
    static float Estimate(WeaponController& weapon, bool verbose = false);

    // The limit of an archetype: the design value plus the limit effects of the
    // permanent upgrades held.
    static int calcDPSMax(ForgeWeaponType bullet_type);

    // The trace of the last verbose estimate, one line each.
    static const std::vector<std::string>& Trace() { return trace_; }
    // Copies queued and not yet evaluated (none between estimates).
    static size_t Queued() { return mounted_weapons_for_calculation.size(); }

private:
    struct Mounted {
        std::unique_ptr<eng::GameObject> object;
        WeaponController* weapon = nullptr;
        float duration = 0.0f;
    };
    static void add_subweapon_for_calculation(const std::shared_ptr<WeaponStats>& weapon,
                                              const WeaponController& mounted_weapon, SubWeaponType type,
                                              float duration);
    static void Log(const std::string& text);

    static inline std::vector<Mounted> mounted_weapons_for_calculation;
    static inline std::vector<std::string> trace_;
};

}  // namespace vexlo
