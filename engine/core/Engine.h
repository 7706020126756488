#pragma once
// The engine context and its frame loop.
//
// Each frame: systems' begin_frame (input), the fixed steps that are due
// (fixed_delta_time of scaled time each), update hooks, routines, delayed calls,
// systems' update (tweens), late_update hooks, systems' render, then the end of
// frame: destroys, removed components, scene loads.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;
class GameObject;
class SceneManager;
class Templates;

struct EngineConfig {
    // Headless: no window, no sound device (tests, benchmarks, vexlo-sim).
    bool headless = true;
    // Design data and assets; default: found by ContentPaths (the environment, the
    // program's folder, an installed copy, the source tree).
    std::string data_dir;
    std::string assets_dir;
    // A folder holding data/ and assets/ named by the user (--data); one that holds
    // neither is a DataError.
    std::string content_root;
    // Where the player's files go; default: $VEXLO_DATA_HOME, else $XDG_DATA_HOME/vexlo, else ~/.local/share/vexlo.
    std::string persistent_data_dir;
    std::shared_ptr<Clock> clock;  // default: SystemClock
};

// A piece of the engine that takes part in the frame (input, tweens, drawing, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void begin_frame() {}
    virtual void update(float /*scaled_dt*/, float /*unscaled_dt*/) {}
    virtual void render() {}
    virtual void end_frame() {}
};

using CallId = uint64_t;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& get();          // throws when there is none
    static Engine* current() { return current_; }

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    SceneManager& scenes() { return *scenes_; }
    Templates& templates() { return *templates_; }
    Clock& clock() { return *config_.clock; }

    // Runs one frame using the clock's elapsed time.
    void run_frame();
    // Runs one frame of exactly dt unscaled seconds (the clock is ignored).
    void step_frame(float dt);
    // Runs frames until quit, at most target_frame_rate per second.
    void run();
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // The player or the system ends the application (window closed, SIGTERM): the
    // pause handlers run (pause_changed(true)), then `closing`, then quit(). Once.
    void request_close();
    // From now on a SIGTERM asks for request_close() at the start of the next frame.
    static void watch_termination_signal();

    // Fixed steps one frame runs at most, at any time scale (17 x 1/50 s covers the
    // longest frame, a third of a second).
    static constexpr int kMaxFixedSteps = 17;

    // Time.
    float time_scale() const { return time_scale_; }
    void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
    float fixed_delta_time() const { return fixed_delta_time_; }
    void set_fixed_delta_time(float dt) { fixed_delta_time_ = dt; }
    float maximum_delta_time() const { return max_delta_; }
    void set_maximum_delta_time(float dt) { max_delta_ = dt; }
    int target_frame_rate() const { return target_fps_; }
    void set_target_frame_rate(int fps) { target_fps_ = fps; }
    // Vertical sync: 0 off, else on (the window applies it at its next frame).
    int vsync_count() const { return vsync_count_; }
    void set_vsync_count(int n) { vsync_count_ = n < 0 ? 0 : n; }
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    double fixed_time() const { return fixed_time_; }
    float delta_time() const { return in_fixed_step_ ? fixed_delta_time_ : delta_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    bool in_fixed_step() const { return in_fixed_step_; }
    uint64_t frame_count() const { return frame_count_; }
    uint64_t fixed_step_count() const { return fixed_step_count_; }
    // Wall milliseconds the last frame spent in its fixed steps (0 in a frame with none).
    double last_fixed_steps_ms() const { return last_fixed_steps_ms_; }

    // Systems take part in each frame in the order they were added.
    void add_system(EngineSystem* s);
    void remove_system(EngineSystem* s);
    // Adds a system the engine owns; it is freed after the scenes at shutdown.
    EngineSystem* own_system(std::unique_ptr<EngineSystem> s);
    template <class T>
    T* find_system() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Calls fn after delay seconds (scaled unless unscaled). A call with an owner
    // is dropped when the owner is destroyed.
    CallId invoke_after(float delay, std::function<void()> fn, bool unscaled = false, ObjectId owner = {});
    void cancel_call(CallId id);
    // Drops every pending delayed call.
    void cancel_all_calls();

    // Events of the application.
    Event<bool> focus_changed;  // true: focus gained
    Event<bool> pause_changed;  // true: paused (minimised)
    Event<> quitting;
    Event<> closing;            // request_close, after the pause handlers
    Event<> fixed_step;         // after the fixed_update hooks of each step

    // Routines, for Component.
    RoutineId start_routine(Routine r, ObjectId owner_object, ObjectId owner_component);
    void stop_routine(RoutineId id);
    void stop_routines_of_component(ObjectId component);
    void stop_routines_of_object(ObjectId object);
    size_t routine_count() const;

    // Lifetimes, for GameObject.
    void destroy_later(GameObject* go, float delay);
    void destroy_component_later(Component* c);
    void register_component(Component* c);
    void unregister_component(Component* c);
    // Puts a component in or out of the hook lists after its state changed.
    void relist(Component& c);
    // How many components the loop calls for a per-frame hook (FixedUpdate, Update
    // or LateUpdate): the live, started ones whose type overrides it.
    size_t listed(Hook h) const;
    // Destroys pending objects now (the end-of-frame step; tests may call it).
    void flush_destroyed();
    // Runs a tree's on_disable and on_destroy hooks and takes it out of the loop,
    // without freeing it. An object moved out of the tree by these hooks before its
    // own turn is spared.
    void teardown_tree(GameObject& go);

private:
    void fixed_step_once();
    void run_starts();
    struct Listed {
        uint64_t order;
        Component* c;  // null once taken out, until the list is compacted
    };
    struct HookList {
        std::vector<Listed> items;
        size_t holes = 0;
        size_t cursor = 0;  // next index a running dispatch visits
        bool dispatching = false;
    };
    template <class F>
    void dispatch(HookList& list, const char* what, F&& hook);
    static void list_insert(HookList& list, Component* c);
    static void list_remove(HookList& list, Component* c);
    HookList* list_for(Hook h);
    void compact_lists();
    void run_routines(float scaled_dt, float unscaled_dt);
    void run_calls(float scaled_dt, float unscaled_dt);

    static Engine* current_;
    EngineConfig config_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Templates> templates_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> owned_systems_;

    float time_scale_ = 1.0f;
    float fixed_delta_time_ = 0.02f;
    float max_delta_ = 1.0f / 3.0f;
    int target_fps_ = 60;
    int vsync_count_ = 0;
    double time_ = 0, unscaled_time_ = 0, fixed_time_ = 0;
    double accumulator_ = 0;
    float delta_ = 0, unscaled_delta_ = 0;
    bool in_fixed_step_ = false;
    uint64_t frame_count_ = 0;
    uint64_t fixed_step_count_ = 0;
    double last_fixed_steps_ms_ = 0;
    double last_clock_ = -1;
    bool quit_requested_ = false;
    bool closing_ = false;

    // Per-frame hooks: the components called, in registration order.
    HookList fixed_list_, update_list_, late_list_;
    uint64_t next_order_ = 0;
    std::vector<ObjectId> pending_start_;
    std::vector<ObjectId> pending_start_later_;

    struct DelayedDestroy {
        ObjectId object;
        float remaining;
    };
    std::vector<DelayedDestroy> delayed_destroys_;
    std::vector<ObjectId> destroy_queue_;
    // Objects whose removed components are freed at the end of the frame.
    std::vector<ObjectId> removed_component_owners_;
    void free_removed_components();

    struct RoutineSlot {
        RoutineId id;
        ObjectId object;
        ObjectId component;
        Routine routine;
        // First resumed in the frame after the one it started in (code run between
        // frames counts as the start of the next one).
        uint64_t frame = 0;
        bool stopped = false;
    };
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    RoutineId next_routine_ = 0;

    struct Call {
        CallId id;
        float remaining;
        bool unscaled;
        ObjectId owner;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<Call> calls_;
    CallId next_call_ = 0;

    friend class GameObject;
    friend class Transform;
};

// Readable time, as a game script sees it.
struct Time {
    static float time();
    static float unscaled_time();
    static float delta_time();
    static float unscaled_delta_time();
    static float fixed_delta_time();
    static float time_scale();
    static void set_time_scale(float s);
    static uint64_t frame_count();
};

// Paths and the application's identity.
struct Application {
    static std::string version();
    static std::string data_path();              // design data folder
    static std::string assets_path();            // art and sound folder
    static std::string persistent_data_path();   // the player's files
    static void quit();
    // Opens a web address with the desktop's handler (logged when headless).
    static void open_url(const std::string& url);
    static std::function<void(const std::string&)>& url_opener();
};

}  // namespace eng
