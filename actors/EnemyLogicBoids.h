#pragma once
// A flocking enemy: its heading blends its previous heading, the push away from
// close mates, the mates' mean heading and centre, and the pull toward its target.
// Its trigger colliders (the contact area and the flock circle) form the flockers'
// collider group: in their own layer they meet only other flockers' triggers, so a
// flock circle costs a pair for each near flocker rather than one for every enemy it
// covers. While its flock circle is on, the contact area inside it meets no flockers:
// the circle meets them first. Neither trigger meets breakables (nothing on either side
// reads those reports). Two flockers whose triggers begin to touch become mates; mates
// leave the set when destroyed, on relocation at the camera edge, or (when either is a
// boss) as soon as one of those contacts ends.
#include <vector>

#include "actors/EnemyLogic.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"

namespace vexlo {

class EnemyLogicBoids : public eng::ComponentOf<EnemyLogicBoids, EnemyLogic> {
public:
    static constexpr const char* TypeName = "EnemyLogicBoids";
    static void describe(eng::Fields<EnemyLogicBoids>& f);

    float ORIGINAL_HEADING_WEIGHT = 0.05f;
    float SEPARATION_WEIGHT = 0.3f;
    float ALIGNMENT_WEIGHT = 0.3f;
    float COHESION_WEIGHT = 0.1f;
    float TARGET_WEIGHT = 0.005f;  // negative while fleeing
    std::string notaSviluppatori;

    std::vector<eng::Ref<EnemyLogicBoids>> _local_flockmates;
    float flock_collider_radius = 0.0f;
    float savedCohesionWeight = 0.0f, savedSeparationWeight = 0.0f;

    // Mate sets at or above this size shrink the flock circle to radius 1; at or below
    // the lower size it grows back.
    static constexpr size_t kCrowdedFlock = 11;
    static constexpr size_t kThinFlock = 4;
    // The collider group of the flockers' triggers.
    static constexpr uint8_t kFlockGroup = 1;
    // The flocker one of whose triggers c is, found without a search of the object's
    // components (shots and the enemy search meet flock circles every step); nullptr
    // when c is none of a live flocker's.
    static EnemyLogicBoids* holding(const eng::Collider2D& c);

    void Initialize() override;
    eng::Vec2 calculateFrameDisplacement() override;
    eng::Vec2 flock_direction(eng::Vec2 target_heading, eng::Vec2 last_heading);
    void EnableColliders(bool enable) override;
    void EnableAllColliders(bool enable) override;
    void SetupCommonDirection(EnemySpawnEvent::CommonDirection c) override;
    void ResetFlock();
    void OnFlockMateDestroyed(EnemyLogicBoids* mate);
    void add_mate(EnemyLogicBoids* mate);
    bool has_mate(const EnemyLogicBoids* mate) const;
    void setFollowCreator(eng::GameObject* target);
    // A fear hit: flee the target for duration seconds, without cohesion or separation.
    void start_fear(float duration);

    eng::CircleCollider2D* flock_collider() const { return flock_collider_.get(); }
    eng::Collider2D* trigger_collider() const override { return trigger_collider_.get(); }

    void on_destroy() override;
    // It reads no trigger enters (its contact damage comes from the hero's stays).
    eng::TagMask report_tags(eng::Hook h) const override;

protected:
    bool picks_random_headings() const override { return true; }
    void leave_flock() override { ResetFlock(); }
    void end_flock_fear() override;

private:
    // The flockers' group handler (only flockers join the group).
    static void meet(eng::Component& a, eng::Component& b, bool began);
    bool lists_mate(eng::ObjectId id) const;
    void drop_mate(eng::ObjectId id);
    eng::Ref<eng::Collider2D> trigger_collider_;
    eng::Ref<eng::CircleCollider2D> physics_collider_;
    eng::Ref<eng::CircleCollider2D> flock_collider_;
};

}  // namespace vexlo
