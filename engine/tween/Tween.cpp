/*
 * Forwards calls on a tween handle to the current engine's TweenManager, passing the stored id.
 * The setters return the handle itself, so a chain of calls goes on even when there is no manager
 * to take them.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {
// Looks up without creating, unlike TweenManager::get, so using a handle does not add the system.
// Null makes active() false and the other calls do nothing.
TweenManager* manager() {
    Engine* e = Engine::current();
    return e ? e->find_system<TweenManager>() : nullptr;
}
}  // namespace

bool Tween::active() const {
    TweenManager* m = manager();
    return m && m->is_active(id_);
}

Tween& Tween::set_delay(float seconds) {
    if (TweenManager* m = manager()) m->set_delay(id_, seconds);
    return *this;
}

Tween& Tween::set_ease(Ease e) {
    if (TweenManager* m = manager()) m->set_ease(id_, e);
    return *this;
}

Tween& Tween::set_unscaled(bool unscaled) {
    if (TweenManager* m = manager()) m->set_unscaled(id_, unscaled);
    return *this;
}

Tween& Tween::set_owner(ObjectId owner) {
    if (TweenManager* m = manager()) m->set_owner(id_, owner);
    return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
    if (TweenManager* m = manager()) m->set_on_complete(id_, std::move(fn));
    return *this;
}

void Tween::complete() {
    if (TweenManager* m = manager()) m->complete(id_);
}

void Tween::kill(bool complete) {
    if (TweenManager* m = manager()) m->kill(id_, complete);
}

}  // namespace eng
