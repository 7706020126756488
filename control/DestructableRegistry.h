#pragma once
// The level's breakable objects: the registry by authored id (ascending, the two
// lists index-aligned), the objects whose hit effects run each rendered frame, the
// broken ones dissolving each fixed step, and the ids broken in this run (what a
// saved run stores). Also the scene check that authored ids are distinct and set.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace vexlo {

class Destructable;

class DestructableRegistry {
public:
    std::vector<int64_t> allDestructableIds;
    std::vector<eng::Ref<Destructable>> allDestructables;
    std::vector<eng::Ref<Destructable>> DestructableToUpdate;
    std::vector<eng::Ref<Destructable>> DestructableToUpdateDieFeaturesFixed;

    // Registers every breakable object of the scene by id; a repeated id is skipped.
    void collect(eng::Scene& scene);
    void add(Destructable& d);
    // Objects made at run time are not registered.
    void RegisterRuntimeAddedDestructable(Destructable*) {}
    void UnregisterDestructable(int64_t id);
    // A restored run lists the object broken: it breaks as if reloaded.
    void DestroyDestructableWithId(int64_t id);
    Destructable* find(int64_t id) const;

    void SetDestructableUpdate(Destructable* d, bool enable);
    void add_dissolving(Destructable* d);
    // One rendered frame of every running hit effect; one fixed step of every dissolve.
    void update_effects();
    void update_dead_features();

    // The ids broken in this run, in the order they broke: what a saved run stores.
    const std::vector<int64_t>& broken_ids() const { return dead_destructable_id; }
    // A break: out of the registry, its id listed.
    void record_broken(int64_t id);

    // Empties the registry and the update lists; the broken ids stay.
    void clear();
    // Empties everything, broken ids too (a new run or level).
    void reset();

    // Throws DataError naming both objects and the id when two breakable objects (or
    // two simple map objects) of the scene share an instance id, or one has id 0.
    static void check_instance_ids(eng::Scene& scene);

private:
    std::vector<int64_t> dead_destructable_id;
};

}  // namespace vexlo
