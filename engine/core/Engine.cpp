#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace eng {

Engine* Engine::current_ = nullptr;

namespace {
std::string default_persistent_dir() {
    if (const char* d = std::getenv("VEXLO_DATA_HOME"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vexlo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/vexlo";
    return ".vexlo";
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (current_) throw std::logic_error("an Engine already exists");
    current_ = this;
    if (!config_.clock) config_.clock = std::make_shared<SystemClock>();
    if (config_.data_dir.empty()) config_.data_dir = std::string(VEXLO_SOURCE_DIR) + "/data";
    if (config_.assets_dir.empty()) config_.assets_dir = std::string(VEXLO_SOURCE_DIR) + "/assets";
    if (config_.persistent_data_dir.empty()) config_.persistent_data_dir = default_persistent_dir();
    scenes_ = std::make_unique<SceneManager>();
    templates_ = std::make_unique<Templates>();
}

Engine::~Engine() {
    safe_call("quitting", [&] { quitting(); });
    scenes_->shutdown();
    templates_->clear();
    removed_component_owners_.clear();
    // Routine frames may hold values whose destructors reach the engine: free them first.
    auto routines = std::move(routines_);
    routines.clear();
    calls_.clear();
    scenes_.reset();
    templates_.reset();
    systems_.clear();
    owned_systems_.clear();
    current_ = nullptr;
}

Engine& Engine::get() {
    if (!current_) throw std::logic_error("no Engine");
    return *current_;
}

void Engine::add_system(EngineSystem* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Engine::remove_system(EngineSystem* s) { std::erase(systems_, s); }

EngineSystem* Engine::own_system(std::unique_ptr<EngineSystem> s) {
    EngineSystem* raw = s.get();
    owned_systems_.push_back(std::move(s));
    add_system(raw);
    return raw;
}

void Engine::run_frame() {
    double now = config_.clock->now();
    float dt = last_clock_ < 0 ? 0.0f : static_cast<float>(now - last_clock_);
    last_clock_ = now;
    step_frame(dt);
}

void Engine::run() {
    while (!quit_requested_) {
        double start = config_.clock->now();
        run_frame();
        if (target_fps_ > 0) config_.clock->sleep_until(start + 1.0 / target_fps_);
    }
}

void Engine::step_frame(float dt) {
    if (dt < 0) dt = 0;
    if (dt > max_delta_) dt = max_delta_;
    unscaled_delta_ = dt;
    delta_ = dt * time_scale_;
    unscaled_time_ += dt;

    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system begin_frame", [&] { systems_[i]->begin_frame(); });

    // Fixed steps due in scaled time. A tiny epsilon keeps 0.02 + 0.02 + ... exact.
    accumulator_ += static_cast<double>(dt) * time_scale_;
    const double step = fixed_delta_time_;
    while (step > 0 && accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        fixed_step_once();
    }

    time_ += delta_;
    run_starts();
    dispatch("update", [](Component& c) { c.update(); });
    run_routines(delta_, unscaled_delta_);
    run_calls(delta_, unscaled_delta_);
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system update", [&] { systems_[i]->update(delta_, unscaled_delta_); });
    dispatch("late_update", [](Component& c) { c.late_update(); });
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system render", [&] { systems_[i]->render(); });

    // End of frame.
    for (auto& d : delayed_destroys_) {
        d.remaining -= delta_;
        if (d.remaining <= 0) destroy_queue_.push_back(d.object);
    }
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return d.remaining <= 0; });
    flush_destroyed();
    free_removed_components();
    scenes_->process_loads();
    compact_components();
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system end_frame", [&] { systems_[i]->end_frame(); });
    ++frame_count_;
}

void Engine::fixed_step_once() {
    in_fixed_step_ = true;
    fixed_time_ += fixed_delta_time_;
    ++fixed_step_count_;
    run_starts();
    dispatch("fixed_update", [](Component& c) { c.fixed_update(); });
    safe_call("fixed step", [&] { fixed_step(); });
    in_fixed_step_ = false;
}

void Engine::run_starts() {
    while (!pending_start_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(pending_start_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::lookup(id));
            if (!c || c->started_ || !c->live_ || c->destroy_pending_ || c->owner_->destroy_pending_) continue;
            c->started_ = true;
            safe_call(c->type_name(), [&] { c->start(); });
        }
    }
}

template <class F>
void Engine::dispatch(const char* what, F&& hook) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->live_ || !c->started_ || c->destroy_pending_ || c->owner_->destroy_pending_) continue;
        try {
            hook(*c);
        } catch (const std::exception& e) {
            log_exception((std::string(c->type_name()) + "." + what).c_str(), e.what());
        } catch (...) {
            log_exception(what, "unknown exception");
        }
    }
}

void Engine::register_component(Component* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->engine_slot_ = components_.size();
    components_.push_back(c);
}

void Engine::unregister_component(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    if (c->engine_slot_ < components_.size() && components_[c->engine_slot_] == c) {
        components_[c->engine_slot_] = nullptr;
        ++null_components_;
    }
}

void Engine::compact_components() {
    if (null_components_ == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[r]->engine_slot_ = w;
        components_[w++] = components_[r];
    }
    components_.resize(w);
    null_components_ = 0;
}

// ---- Lifetimes --------------------------------------------------------------

void Engine::destroy_later(GameObject* go, float delay) {
    if (go->destroy_pending_) return;
    if (!go->scene()) {
        // Templates and detached trees belong to their owner; destroying one would
        // leave it marked dead for good.
        log_warning("destroy: '" + go->name() + "' is not in a scene; ignored");
        return;
    }
    if (delay > 0) {
        delayed_destroys_.push_back({go->id(), delay});
        return;
    }
    go->for_each_in_tree([](GameObject& g) { g.destroy_pending_ = true; });
    destroy_queue_.push_back(go->id());
}

void Engine::destroy_component_later(Component* c) {
    if (c->destroy_pending_ || !c->owner_) return;
    c->owner_->remove_component(c);
}

void Engine::flush_destroyed() {
    while (!destroy_queue_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(destroy_queue_);
        // Hooks first, for the whole batch: every object of the batch is still there
        // while any of their on_destroy hooks run.
        for (ObjectId id : batch)
            if (auto* go = static_cast<GameObject*>(Object::lookup(id))) teardown_tree(*go);

        // Then free: each object from the list that holds it, one pass per list.
        std::unordered_set<const GameObject*> dying;
        for (ObjectId id : batch)
            if (auto* go = static_cast<GameObject*>(Object::lookup(id))) dying.insert(go);
        std::unordered_map<std::vector<std::unique_ptr<GameObject>>*, size_t> holders;
        for (const GameObject* go : dying) {
            bool under_dying = false;  // freed with its ancestor
            for (const GameObject* a = go->parent(); a && !under_dying; a = a->parent()) under_dying = dying.count(a) != 0;
            if (under_dying) continue;
            if (Transform* p = go->transform_.parent_) ++holders[&p->children_];
            else if (Scene* s = go->scene_) ++holders[&s->roots_];
        }
        std::vector<std::unique_ptr<GameObject>> dead;
        for (auto& [list, count] : holders) {
            (void)count;
            // The others keep their order.
            for (auto& u : *list)
                if (dying.count(u.get())) {
                    u->scene_ = nullptr;
                    dead.push_back(std::move(u));
                }
            std::erase_if(*list, [](auto& u) { return !u; });
        }
        dead.clear();
    }
}

void Engine::free_removed_components() {
    if (removed_component_owners_.empty()) return;
    auto owners = std::move(removed_component_owners_);
    removed_component_owners_.clear();
    std::vector<std::unique_ptr<Component>> dead;
    for (ObjectId id : owners) {
        auto* go = static_cast<GameObject*>(Object::lookup(id));
        if (!go || go->destroy_pending_) continue;  // freed with its object
        auto& v = go->components_;
        auto keep = std::stable_partition(v.begin(), v.end(), [](auto& c) { return !c->destroy_pending_; });
        for (auto it = keep; it != v.end(); ++it) dead.push_back(std::move(*it));
        v.erase(keep, v.end());
    }
}

void Engine::teardown_tree(GameObject& go) {
    go.for_each_in_tree([](GameObject& g) { g.destroy_pending_ = true; });
    // on_disable for live components, then on_destroy for awoken ones.
    go.for_each_in_tree([this](GameObject& g) {
        stop_routines_of_object(g.id());
        for (size_t i = 0; i < g.components_.size(); ++i) g.update_component_liveness(*g.components_[i]);
    });
    go.for_each_in_tree([](GameObject& g) {
        for (size_t i = 0; i < g.components_.size(); ++i) {
            Component& c = *g.components_[i];
            if (c.awoken_ && !c.destroy_pending_) {
                c.destroy_pending_ = true;
                safe_call(c.type_name(), [&] { c.on_destroy(); });
            }
            c.destroy_pending_ = true;
        }
    });
    go.unregister_tree();
}

// ---- Routines and delayed calls ----------------------------------------------

RoutineId Engine::start_routine(Routine r, ObjectId owner_object, ObjectId owner_component) {
    if (!r.valid()) return 0;
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = ++next_routine_;
    slot->object = owner_object;
    slot->component = owner_component;
    slot->routine = std::move(r);
    slot->frame = frame_count_;
    RoutineSlot* raw = slot.get();
    routines_.push_back(std::move(slot));
    // Runs at once up to its first wait.
    if (!safe_call("routine", [&] { raw->routine.resume(); })) raw->stopped = true;
    return raw->id;
}

void Engine::stop_routine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id) r->stopped = true;
}

void Engine::stop_routines_of_component(ObjectId c) {
    for (auto& r : routines_)
        if (r->component == c) r->stopped = true;
}

void Engine::stop_routines_of_object(ObjectId o) {
    for (auto& r : routines_)
        if (r->object == o) r->stopped = true;
}

size_t Engine::routine_count() const {
    size_t n = 0;
    for (auto& r : routines_) n += (!r->stopped && !r->routine.done()) ? 1 : 0;
    return n;
}

void Engine::run_routines(float scaled_dt, float unscaled_dt) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot* r = routines_[i].get();
        if (r->stopped || r->routine.done() || r->frame == frame_count_) continue;
        auto* go = static_cast<GameObject*>(Object::lookup(r->object));
        auto* comp = static_cast<Component*>(Object::lookup(r->component));
        if (!go || !comp || go->destroy_pending_ || comp->destroy_pending_) {
            r->stopped = true;
            continue;
        }
        bool ready = false;
        if (!safe_call("routine wait", [&] { ready = r->routine.ready(scaled_dt, unscaled_dt); })) {
            r->stopped = true;
            continue;
        }
        if (!ready) continue;
        if (!safe_call("routine", [&] { r->routine.resume(); })) r->stopped = true;
    }
    // Finished frames are freed outside the list: their locals' destructors may start routines.
    auto keep = std::stable_partition(routines_.begin(), routines_.end(),
                                      [](auto& r) { return !r->stopped && !r->routine.done(); });
    std::vector<std::unique_ptr<RoutineSlot>> dead(std::make_move_iterator(keep),
                                                   std::make_move_iterator(routines_.end()));
    routines_.erase(keep, routines_.end());
    dead.clear();
}

CallId Engine::invoke_after(float delay, std::function<void()> fn, bool unscaled, ObjectId owner) {
    CallId id = ++next_call_;
    calls_.push_back({id, delay, unscaled, owner, std::move(fn), false});
    return id;
}

void Engine::cancel_call(CallId id) {
    for (auto& c : calls_)
        if (c.id == id) c.cancelled = true;
}

void Engine::cancel_all_calls() {
    for (auto& c : calls_) c.cancelled = true;
}

void Engine::run_calls(float scaled_dt, float unscaled_dt) {
    const size_t n = calls_.size();
    std::vector<std::function<void()>> due;
    for (size_t i = 0; i < n; ++i) {
        Call& c = calls_[i];
        if (c.cancelled) continue;
        if (c.owner.valid() && !Object::lookup(c.owner)) {
            c.cancelled = true;
            continue;
        }
        c.remaining -= c.unscaled ? unscaled_dt : scaled_dt;
        if (c.remaining <= 0) {
            c.cancelled = true;
            due.push_back(std::move(c.fn));
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    for (auto& fn : due) safe_call("delayed call", fn);
}

// ---- Time and Application ---------------------------------------------------

float Time::time() { return static_cast<float>(Engine::get().time()); }
float Time::unscaled_time() { return static_cast<float>(Engine::get().unscaled_time()); }
float Time::delta_time() { return Engine::get().delta_time(); }
float Time::unscaled_delta_time() { return Engine::get().unscaled_delta_time(); }
float Time::fixed_delta_time() { return Engine::get().fixed_delta_time(); }
float Time::time_scale() { return Engine::get().time_scale(); }
void Time::set_time_scale(float s) { Engine::get().set_time_scale(s); }
uint64_t Time::frame_count() { return Engine::get().frame_count(); }

std::string Application::version() { return VEXLO_VERSION; }
std::string Application::data_path() { return Engine::get().config().data_dir; }
std::string Application::assets_path() { return Engine::get().config().assets_dir; }
std::string Application::persistent_data_path() { return Engine::get().config().persistent_data_dir; }
void Application::quit() { Engine::get().quit(); }

std::function<void(const std::string&)>& Application::url_opener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}

void Application::open_url(const std::string& url) {
    if (auto& f = url_opener()) f(url);
    else log_info("open url: " + url);
}

}  // namespace eng
