/*
 * Passes a component's requests on to its owner object and to the engine, which hold the liveness
 * rules and the routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::set_enabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Outside a world only the flag is kept.
    if (owner_ && owner_->in_world()) owner_->update_component_liveness(*this);
}

bool Component::is_active_and_enabled() const { return live_ && !destroy_pending_; }

RoutineId Component::start_routine(Routine r) {
    // On 0 the routine is dropped without having run.
    if (!owner_ || !owner_->in_world() || !owner_->active_in_hierarchy()) return 0;
    return Engine::get().start_routine(std::move(r), owner_->id(), id());
}

void Component::stop_routine(RoutineId rid) {
    // Engine::get throws when there is no engine; current lets a late stop do nothing.
    if (Engine* e = Engine::current()) e->stop_routine(rid);
}

void Component::stop_all_routines() {
    if (Engine* e = Engine::current()) e->stop_routines_of_component(id());
}

}  // namespace eng
