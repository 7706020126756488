#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Component.h"
#include "engine/core/ContentPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonPreload.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace eng {

Engine* Engine::current_ = nullptr;

namespace {
volatile std::sig_atomic_t termination_signalled = 0;

void on_termination_signal(int) { termination_signalled = 1; }

std::string default_persistent_dir() {
    if (const char* d = std::getenv("VEXLO_DATA_HOME"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/vexlo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/vexlo";
    return ".vexlo";
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (current_) throw std::logic_error("an Engine already exists");
    // May throw (a bad --data folder): before this engine becomes the current one.
    if (config_.data_dir.empty() || config_.assets_dir.empty()) {
        const ContentPaths found = ContentPaths::find(config_.content_root);
        if (config_.data_dir.empty()) config_.data_dir = found.data_dir;
        if (config_.assets_dir.empty()) config_.assets_dir = found.assets_dir;
    }
    current_ = this;
    if (!config_.clock) config_.clock = std::make_shared<SystemClock>();
    if (config_.persistent_data_dir.empty()) config_.persistent_data_dir = default_persistent_dir();
    scenes_ = std::make_unique<SceneManager>();
    templates_ = std::make_unique<Templates>();
}

Engine::~Engine() {
    // A close signalled after the last frame still closes as one.
    if (termination_signalled) {
        termination_signalled = 0;
        safe_call("close", [&] { request_close(); });
    }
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
    JsonPreload::clear();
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

// SIGTERM and SIGINT (Ctrl+C) both close as a closed window does. The programs call it
// before anything else runs, so no close finds them with the default (killing) action.
void Engine::watch_termination_signal() {
    struct sigaction sa {};
    sa.sa_handler = on_termination_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void Engine::request_close() {
    if (closing_) return;
    closing_ = true;
    pause_changed(true);
    closing();
    quit();
}

void Engine::step_frame(float dt) {
    if (termination_signalled) {
        termination_signalled = 0;
        request_close();
        if (quit_requested_) return;
    }
    if (dt < 0) dt = 0;
    if (dt > max_delta_) dt = max_delta_;
    unscaled_delta_ = dt;
    delta_ = dt * time_scale_;
    unscaled_time_ += dt;

    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system begin_frame", [&] { systems_[i]->begin_frame(); });

    // Fixed steps due in scaled time. A tiny epsilon keeps 0.02 + 0.02 + ... exact.
    // At most kMaxFixedSteps a frame at any time scale; the rest of a backlog is dropped.
    accumulator_ += static_cast<double>(dt) * time_scale_;
    const double step = fixed_delta_time_;
    int steps = 0;
    const auto steps_from = std::chrono::steady_clock::now();
    while (step > 0 && accumulator_ + 1e-9 >= step) {
        if (steps == kMaxFixedSteps) {
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        ++steps;
        fixed_step_once();
    }
    last_fixed_steps_ms_ =
        steps > 0 ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steps_from).count() : 0.0;

    time_ += delta_;
    run_starts();
    dispatch(update_list_, "update", [](Component& c) { c.update(); });
    run_routines(delta_, unscaled_delta_);
    run_calls(delta_, unscaled_delta_);
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system update", [&] { systems_[i]->update(delta_, unscaled_delta_); });
    dispatch(late_list_, "late_update", [](Component& c) { c.late_update(); });
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system render", [&] { systems_[i]->render(); });

    // End of frame.
    std::vector<ObjectId> due;
    for (auto& d : delayed_destroys_) {
        d.remaining -= delta_;
        if (d.remaining <= 0) due.push_back(d.object);
    }
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return d.remaining <= 0; });
    for (ObjectId id : due)
        if (auto* go = static_cast<GameObject*>(Object::lookup(id))) destroy_later(go, 0);
    flush_destroyed();
    free_removed_components();
    scenes_->process_loads();
    compact_lists();
    for (size_t i = 0; i < systems_.size(); ++i) safe_call("system end_frame", [&] { systems_[i]->end_frame(); });
    ++frame_count_;
}

void Engine::fixed_step_once() {
    in_fixed_step_ = true;
    fixed_time_ += fixed_delta_time_;
    ++fixed_step_count_;
    run_starts();
    dispatch(fixed_list_, "fixed_update", [](Component& c) { c.fixed_update(); });
    safe_call("fixed step", [&] { fixed_step(); });
    in_fixed_step_ = false;
}

void Engine::run_starts() {
    while (!pending_start_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(pending_start_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::lookup(id));
            // A component of a dying object keeps waiting: the object may be detached
            // before the flush and live on.
            if (!c || c->started_ || !c->live_ || c->destroy_pending_) continue;
            if (c->owner_->destroy_pending_) {
                pending_start_later_.push_back(id);
                continue;
            }
            c->started_ = true;
            relist(*c);
            safe_call(c->type_name(), [&] { c->start(); });
        }
    }
    if (!pending_start_later_.empty()) {
        pending_start_.swap(pending_start_later_);
        pending_start_later_.clear();
    }
}

// Visits the components listed when the dispatch begins, in order; one listed
// again behind the cursor during it waits for the next dispatch, one ahead is
// visited, one registered during it is not.
template <class F>
void Engine::dispatch(HookList& list, const char* what, F&& hook) {
    if (list.dispatching) return;
    list.dispatching = true;
    const uint64_t end = next_order_;
    // Components lie anywhere in memory: the one several places on is asked for early,
    // and its object once it is in.
    constexpr size_t kAhead = 8, kNear = 4;
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
        if (list.cursor + kAhead < list.items.size())
            if (const Component* f = list.items[list.cursor + kAhead].c) {
                prefetch(&f->owner_);
                prefetch(&f->destroy_pending_);
            }
        if (list.cursor + kNear < list.items.size())
            if (const Component* f = list.items[list.cursor + kNear].c) prefetch(&f->owner_->destroy_pending_);
        const Listed entry = list.items[list.cursor];
        if (entry.order >= end) break;
        Component* c = entry.c;
        if (!c || !c->live_ || !c->started_ || c->destroy_pending_ || c->owner_->destroy_pending_) continue;
        try {
            hook(*c);
        } catch (const std::exception& e) {
            log_exception((std::string(c->type_name()) + "." + what).c_str(), e.what());
        } catch (...) {
            log_exception(what, "unknown exception");
        }
    }
    list.dispatching = false;
}

void Engine::register_component(Component* c) {
    if (c->registered_) return;
    c->registered_ = true;
    c->order_ = next_order_++;
    relist(*c);
}

void Engine::unregister_component(Component* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    relist(*c);
}

Engine::HookList* Engine::list_for(Hook h) {
    switch (h) {
        case Hook::FixedUpdate: return &fixed_list_;
        case Hook::Update: return &update_list_;
        case Hook::LateUpdate: return &late_list_;
        default: return nullptr;
    }
}

size_t Engine::listed(Hook h) const {
    auto* list = const_cast<Engine*>(this)->list_for(h);
    return list ? list->items.size() - list->holes : 0;
}

void Engine::relist(Component& c) {
    const bool want = c.registered_ && c.live_ && c.started_ && !c.destroy_pending_ && c.owner_ &&
                      !c.owner_->destroy_pending_;
    if (want == c.listed_) return;
    c.listed_ = want;
    for (Hook h : {Hook::FixedUpdate, Hook::Update, Hook::LateUpdate}) {
        if (!c.handles(h)) continue;
        HookList& list = *list_for(h);
        if (want) list_insert(list, &c);
        else list_remove(list, &c);
    }
}

void Engine::list_insert(HookList& list, Component* c) {
    auto& v = list.items;
    if (v.empty() || v.back().order < c->order_) {
        v.push_back({c->order_, c});
        return;
    }
    auto it = std::lower_bound(v.begin(), v.end(), c->order_, [](const Listed& l, uint64_t o) { return l.order < o; });
    if (it != v.end() && it->order == c->order_) {
        // Its own hole, left since it was taken out.
        it->c = c;
        --list.holes;
        return;
    }
    const size_t at = static_cast<size_t>(it - v.begin());
    v.insert(it, {c->order_, c});
    if (list.dispatching && at <= list.cursor) ++list.cursor;
}

void Engine::list_remove(HookList& list, Component* c) {
    auto& v = list.items;
    auto it = std::lower_bound(v.begin(), v.end(), c->order_, [](const Listed& l, uint64_t o) { return l.order < o; });
    if (it == v.end() || it->c != c) return;
    it->c = nullptr;
    ++list.holes;
}

void Engine::compact_lists() {
    for (HookList* list : {&fixed_list_, &update_list_, &late_list_}) {
        if (list->holes == 0 || list->dispatching) continue;
        std::erase_if(list->items, [](const Listed& l) { return l.c == nullptr; });
        list->holes = 0;
    }
}

// ---- Lifetimes --------------------------------------------------------------

void Engine::destroy_later(GameObject* go, float delay) {
    if (go->destroy_requested_) return;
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
    go->destroy_requested_ = true;
    go->resolve_pending();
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
        // while any of their on_destroy hooks run. An object dies when it or an
        // ancestor asked for it; one moved out of a dying tree before now lives on.
        for (ObjectId id : batch)
            if (auto* go = static_cast<GameObject*>(Object::lookup(id)); go && go->destroy_requested_)
                teardown_tree(*go);

        // Then free: each object from the list that holds it, one pass per list.
        std::unordered_set<const GameObject*> dying;
        for (ObjectId id : batch)
            if (auto* go = static_cast<GameObject*>(Object::lookup(id)); go && go->destroy_requested_)
                dying.insert(go);
        // The lists holding them, in the order of the batch: objects die in an order
        // that does not hang on where they lie in memory.
        std::vector<std::vector<std::unique_ptr<GameObject>>*> holders;
        std::unordered_set<const void*> held;
        for (ObjectId id : batch) {
            auto* go = static_cast<const GameObject*>(Object::lookup(id));
            if (!go || !dying.count(go)) continue;
            bool under_dying = false;  // freed with its ancestor
            for (const GameObject* a = go->parent(); a && !under_dying; a = a->parent()) under_dying = dying.count(a) != 0;
            if (under_dying) continue;
            std::vector<std::unique_ptr<GameObject>>* list = nullptr;
            if (Transform* p = go->transform_.parent_) list = &p->children_;
            else if (Scene* s = go->scene_) list = &s->roots_;
            if (list && held.insert(list).second) holders.push_back(list);
        }
        std::vector<std::unique_ptr<GameObject>> dead;
        for (auto* list : holders) {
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
        if (!go || go->torn_down_) continue;  // freed with its object
        auto& v = go->components_;
        auto keep = std::stable_partition(v.begin(), v.end(), [](auto& c) { return !c->destroy_pending_; });
        for (auto it = keep; it != v.end(); ++it) dead.push_back(std::move(*it));
        v.erase(keep, v.end());
    }
}

void Engine::teardown_tree(GameObject& root) {
    // Rounds until every object left in the tree is torn down: hooks may hang new
    // objects on it. Each round walks a snapshot and skips what hooks moved out.
    for (;;) {
        std::vector<ObjectId> tree;
        root.for_each_in_tree([&](GameObject& g) {
            if (g.torn_down_) return;
            g.set_destroy_pending(true);
            tree.push_back(g.id());
        });
        if (tree.empty()) break;
        auto still_dying = [](ObjectId id) {
            auto* g = static_cast<GameObject*>(Object::lookup(id));
            return g && g->destroy_pending_ && !g->torn_down_ ? g : nullptr;
        };
        // on_disable for live components, then on_destroy for awoken ones.
        for (ObjectId id : tree)
            if (GameObject* g = still_dying(id)) {
                stop_routines_of_object(g->id());
                for (size_t i = 0; i < g->components_.size(); ++i) g->update_component_liveness(*g->components_[i]);
            }
        for (ObjectId id : tree) {
            GameObject* g = still_dying(id);
            if (!g) continue;
            g->torn_down_ = true;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component& c = *g->components_[i];
                if (c.awoken_ && !c.destroy_pending_) {
                    c.destroy_pending_ = true;
                    relist(c);
                    safe_call(c.type_name(), [&] { c.on_destroy(); });
                }
                c.destroy_pending_ = true;
                relist(c);
            }
        }
    }
    root.unregister_tree();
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
        if (!go || !comp || comp->destroy_pending_) {
            r->stopped = true;
            continue;
        }
        if (go->destroy_pending_) continue;  // stopped at the flush unless moved out first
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
    // Calls made during this pass wait for the next frame. Cancel and the owner are
    // checked just before each call: an earlier call may have changed either.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        if (calls_[i].cancelled) continue;
        const Lifetime owner = calls_[i].owner.valid() ? lifetime_of(calls_[i].owner) : Lifetime::Live;
        if (owner == Lifetime::Gone) {
            calls_[i].cancelled = true;
            continue;
        }
        calls_[i].remaining -= calls_[i].unscaled ? unscaled_dt : scaled_dt;
        // Due with a dying owner: held until the owner is freed or moved out of its tree.
        if (calls_[i].remaining > 0 || owner == Lifetime::Dying) continue;
        calls_[i].cancelled = true;
        std::function<void()> fn = std::move(calls_[i].fn);
        safe_call("delayed call", fn);
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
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
