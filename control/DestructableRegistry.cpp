/*
 * Keeps two parallel vectors sorted by MyInstanceId, so a binary search in the id list also gives
 * the position of the object. Two further lists hold objects waiting for their effect or dissolve
 * calls, with gaps left by null references removed after a pass. Broken ids live apart from these
 * lists, so collecting a scene or calling clear leaves them alone until reset.
 */
#include "control/DestructableRegistry.h"

#include <algorithm>
#include <map>
#include <string>

#include "actors/Destructable.h"
#include "actors/SimpleGameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

namespace {

// A failed emplace returns the entry already in the map, which is how the error can name the first
// owner of the id as well as the second.
template <class T>
void check_ids_of(eng::Scene& scene, const char* kind) {
    std::map<int64_t, const eng::GameObject*> seen;
    for (T* c : scene.find_objects_of_type<T>(true)) {
        const eng::GameObject& go = c->game_object();
        if (c->MyInstanceId == 0)
            throw eng::DataError(std::string(kind) + " " + go.name() + " has MyInstanceId 0 in scene " + scene.name());
        auto [it, fresh] = seen.emplace(c->MyInstanceId, &go);
        if (!fresh)
            throw eng::DataError(std::string(kind) + "s " + it->second->name() + " and " + go.name() +
                                 " share MyInstanceId " + std::to_string(c->MyInstanceId) + " in scene " +
                                 scene.name());
    }
}

// Initialising this constant registers the check during static initialisation, so no other code
// has to call for it.
const bool kChecked = eng::SceneManager::add_scene_check(&DestructableRegistry::check_instance_ids);

}  // namespace

void DestructableRegistry::check_instance_ids(eng::Scene& scene) {
    (void)kChecked;
    // Each call has its own map, so a Destructable and a SimpleGameObject may carry the same id
    // without an error.
    check_ids_of<Destructable>(scene, "Destructable");
    check_ids_of<SimpleGameObject>(scene, "SimpleGameObject");
}

void DestructableRegistry::collect(eng::Scene& scene) {
    allDestructableIds.clear();
    allDestructables.clear();
    for (Destructable* d : scene.find_objects_of_type<Destructable>()) add(*d);
}

// With ids 3 and 9 listed, adding 5 finds index 1 and inserts there in both vectors. The index is
// taken before the first insert, because that insert invalidates the iterator.
void DestructableRegistry::add(Destructable& d) {
    auto it = std::lower_bound(allDestructableIds.begin(), allDestructableIds.end(), d.MyInstanceId);
    if (it != allDestructableIds.end() && *it == d.MyInstanceId) return;
    const auto i = it - allDestructableIds.begin();
    allDestructableIds.insert(it, d.MyInstanceId);
    allDestructables.insert(allDestructables.begin() + i, eng::Ref<Destructable>(&d));
}

// Returns nullptr for an unknown id, and also when the entry is there but its reference no longer
// resolves to an object.
Destructable* DestructableRegistry::find(int64_t id) const {
    auto it = std::lower_bound(allDestructableIds.begin(), allDestructableIds.end(), id);
    if (it == allDestructableIds.end() || *it != id) return nullptr;
    return allDestructables[static_cast<size_t>(it - allDestructableIds.begin())].get();
}

void DestructableRegistry::UnregisterDestructable(int64_t id) {
    auto it = std::lower_bound(allDestructableIds.begin(), allDestructableIds.end(), id);
    if (it == allDestructableIds.end() || *it != id) return;
    auto i = it - allDestructableIds.begin();
    allDestructableIds.erase(it);
    allDestructables.erase(allDestructables.begin() + i);
}

void DestructableRegistry::DestroyDestructableWithId(int64_t id) {
    if (Destructable* d = find(id)) d->die_from_reload();
    // Still broken in the next snapshot, or it would stand again after two restores.
    if (std::find(dead_destructable_id.begin(), dead_destructable_id.end(), id) == dead_destructable_id.end())
        dead_destructable_id.push_back(id);
    // This comes after the lookup above, which needs the entry still registered. The id is listed
    // as broken even when no object was found for it.
    UnregisterDestructable(id);
}

void DestructableRegistry::record_broken(int64_t id) {
    dead_destructable_id.push_back(id);
    UnregisterDestructable(id);
}

// Switching off blanks the entry instead of erasing it, so indexes stay valid if an object does
// this during update_effects. Switching on again before the cleanup appends a new entry, since a
// blank one no longer matches.
void DestructableRegistry::SetDestructableUpdate(Destructable* d, bool enable) {
    if (!d) return;
    auto same = [d](const eng::Ref<Destructable>& r) { return r.get() == d; };
    auto it = std::find_if(DestructableToUpdate.begin(), DestructableToUpdate.end(), same);
    if (enable && it == DestructableToUpdate.end()) DestructableToUpdate.emplace_back(d);
    else if (!enable && it != DestructableToUpdate.end()) it->reset();  // dropped after the pass
}

void DestructableRegistry::add_dissolving(Destructable* d) {
    if (d) DestructableToUpdateDieFeaturesFixed.emplace_back(d);
}

void DestructableRegistry::update_effects() {
    // An index loop that rereads the size, because an effect may append to the list and reallocate
    // it; entries added that way still run in this pass.
    for (size_t i = 0; i < DestructableToUpdate.size(); ++i)
        if (Destructable* d = DestructableToUpdate[i].get()) d->update_effects();
    std::erase_if(DestructableToUpdate, [](const eng::Ref<Destructable>& r) { return !r.get(); });
}

void DestructableRegistry::update_dead_features() {
    bool gone = false;
    for (size_t i = 0; i < DestructableToUpdateDieFeaturesFixed.size(); ++i) {
        if (Destructable* d = DestructableToUpdateDieFeaturesFixed[i].get()) d->update_dead_features();
        else gone = true;
    }
    if (gone)
        std::erase_if(DestructableToUpdateDieFeaturesFixed, [](const eng::Ref<Destructable>& r) { return !r.get(); });
}

void DestructableRegistry::clear() {
    allDestructableIds.clear();
    allDestructables.clear();
    DestructableToUpdate.clear();
    DestructableToUpdateDieFeaturesFixed.clear();
}

void DestructableRegistry::reset() {
    clear();
    dead_destructable_id.clear();
}

}  // namespace vexlo
