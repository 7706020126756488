/*
 * Keeps trees of root objects and moves the program from one active scene to the next. A load
 * request only fills pending_; process_loads later reads the JSON, builds the objects into a scene
 * that is not yet loaded, runs the registered checks and hands the result to activate. That tears
 * down the old scene before the new one's objects enter the world, so a failure in reading,
 * building or checking leaves the current scene running. The persistent scene stays through all
 * this and is replaced only at shutdown.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"

namespace eng {

Scene::~Scene() = default;

GameObject* Scene::create(std::string name) { return add_root(std::make_unique<GameObject>(std::move(name))); }

GameObject* Scene::add_root(std::unique_ptr<GameObject> go) {
    if (!go) return nullptr;
    GameObject* raw = go.get();
    raw->scene_ = this;
    roots_.push_back(std::move(go));
    // A scene still being built is not loaded, so its objects wait for activate to bring them into
    // the world; in a loaded scene they enter at once.
    if (loaded_) raw->enter_world();
    return raw;
}

std::unique_ptr<GameObject> Scene::release_root(GameObject* go) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == go; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    out->scene_ = nullptr;
    return out;
}

GameObject* Scene::find(std::string_view name) const {
    for (auto& r : roots_)
        if (auto* f = r->find(name)) return f;
    return nullptr;
}

// Splits at the first slash: "A/b/c" looks for a root "A" and hands "b/c" to its transform. Roots
// may share a name, so if one lacks the rest of the path the next root of that name is tried.
GameObject* Scene::find_path(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->game_object();
    }
    return nullptr;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    for (auto& r : roots_)
        if (auto* f = r->find_with_tag(tag)) return f;
    return nullptr;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        r->for_each_in_tree([&](GameObject& g) {
            if (g.tag() == tag) out.push_back(&g);
        });
    return out;
}

// ---- SceneManager -----------------------------------------------------------

struct SceneManager::Pending {
    std::string name;
    std::shared_ptr<SceneLoad> op;  // null: load at once at the end of the frame
    // 0 reads the JSON, 1 builds and checks the scene, 2 waits for allow_activation and activates.
    // Each process_loads call runs at most one stage.
    int stage = 0;
    nlohmann::json json;
    std::string file;
    std::unique_ptr<Scene> scene;
};

SceneManager::SceneManager() {
    active_ = std::make_unique<Scene>("Untitled");
    // Set by hand because the two starting scenes do not pass through activate; without it,
    // objects added to them would not enter the world.
    active_->loaded_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

std::vector<Scene*> SceneManager::loaded_scenes() { return {active_.get(), persistent_.get()}; }

nlohmann::json SceneManager::read_scene(const std::string& name, std::string& file) {
    if (source_) return source_(name, file);
    file = Application::data_path() + "/scenes/" + name + ".json";
    return read_json_file(file);
}

bool SceneManager::scene_exists(const std::string& name) {
    if (source_) {
        // A custom source has no separate lookup, so the scene is read in full and an exception of
        // any type counts as absent.
        try {
            std::string f;
            source_(name, f);
            return true;
        } catch (...) {
            return false;
        }
    }
    return std::filesystem::exists(Application::data_path() + "/scenes/" + name + ".json");
}

// The "name" inside the JSON wins over the requested one. The scene is not marked loaded, so
// add_root brings nothing into the world yet.
static std::unique_ptr<Scene> build_scene(const std::string& name, const nlohmann::json& j, const std::string& file) {
    if (!j.is_object()) throw DataError(file + ": expected an object with \"objects\"");
    auto scene = std::make_unique<Scene>(j.value("name", name));
    if (!j.contains("objects")) throw DataError(file + ": missing field \"objects\"");
    for (auto& root : objects_from_json(j["objects"], file, "objects")) scene->add_root(std::move(root));
    return scene;
}

// Finishes the handle of a load about to be overwritten, so that code polling done does not wait
// for ever. A load without a handle is just dropped.
void SceneManager::supersede_pending() {
    if (pending_ && pending_->op && !pending_->op->done) {
        pending_->op->failed = true;
        pending_->op->done = true;
        pending_->op->error = "replaced by another scene load";
    }
}

void SceneManager::load_scene(const std::string& name) {
    supersede_pending();
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(const std::string& name) {
    supersede_pending();
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    pending_->op = std::make_shared<SceneLoad>();
    pending_->op->scene_name = name;
    return pending_->op;
}

namespace {
// The list is created on first use, so a static initializer in another file can register a check
// whatever the initialization order.
std::vector<SceneManager::SceneCheck>& scene_checks() {
    static std::vector<SceneManager::SceneCheck> checks;
    return checks;
}
}  // namespace

bool SceneManager::add_scene_check(SceneCheck check) {
    scene_checks().push_back(std::move(check));
    return true;
}

std::unique_ptr<Scene> SceneManager::checked(std::unique_ptr<Scene> scene) {
    for (auto& c : scene_checks()) c(*scene);
    return scene;
}

// Reading, building and checking are complete before activate touches the old scene; if one of
// them throws, active_ is unchanged. A load waiting in pending_ is not cancelled.
Scene& SceneManager::load_scene_now(const std::string& name) {
    std::string file;
    nlohmann::json j = read_scene(name, file);
    activate(checked(build_scene(name, j, file)));
    return *active_;
}

void SceneManager::process_loads() {
    if (!pending_) return;
    Pending& p = *pending_;
    const bool async = p.op != nullptr;
    // Copied because the failure event needs the name after pending_ has been reset.
    const std::string name = p.name;
    try {
        if (!p.op) {
            // Taken out of pending_ first: a hook that calls load_scene during activation then
            // queues a new load instead of destroying the one in progress.
            std::unique_ptr<Pending> done = std::move(pending_);
            load_scene_now(done->name);
            return;
        }
        // Over several frames: read, build, then activate.
        switch (p.stage) {
            case 0:
                p.json = read_scene(p.name, p.file);
                p.op->progress = 0.3f;
                p.stage = 1;
                return;
            case 1:
                p.scene = checked(build_scene(p.name, p.json, p.file));
                p.json = nullptr;
                p.op->progress = 0.9f;
                p.stage = 2;
                return;
            default:
                if (!p.op->allow_activation) return;
                std::unique_ptr<Pending> done = std::move(pending_);
                activate(std::move(done->scene));
                done->op->progress = 1.0f;
                done->op->done = true;
                return;
        }
    } catch (const std::exception& e) {
        log_error(std::string("scene load failed: ") + e.what());
        if (pending_ && pending_->op) {
            pending_->op->failed = true;
            pending_->op->done = true;
            pending_->op->error = e.what();
        }
        // Emptied before the event, so that a listener answering with another load_scene keeps its
        // request.
        pending_.reset();
        const std::string error = e.what();
        safe_call("scene load failure", [&] { scene_load_failed(name, error); });
        (void)async;  // a failed load keeps the current scene
    }
}

void SceneManager::unload(std::unique_ptr<Scene>& s) {
    if (!s) return;
    safe_call("scene unloading", [&] { scene_unloading(*s); });
    Engine* e = Engine::current();
    // Index loop: destroy hooks may create objects; those are torn down too.
    for (size_t i = 0; i < s->roots_.size(); ++i)
        if (e) e->teardown_tree(*s->roots_[i]);
    s->loaded_ = false;
    // s is the manager's own pointer, so hooks in the loop above still reach the scene through it.
    // It is null from here until the caller assigns the next scene.
    s.reset();
}

void SceneManager::activate(std::unique_ptr<Scene> next) {
    // The old scene's destroy hooks run before the new scene's awake hooks.
    unload(active_);
    active_ = std::move(next);
    // Set before the walk, so that objects created by an awake hook enter the world through
    // add_root; they are not in the snapshot and do not enter twice.
    active_->loaded_ = true;
    // A root's awake hook may move it to the persistent scene: walk a snapshot.
    std::vector<GameObject*> roots;
    for (auto& r : active_->roots_) roots.push_back(r.get());
    for (GameObject* r : roots) r->enter_world();
    safe_call("scene loaded", [&] { scene_loaded(*active_); });
}

void SceneManager::shutdown() {
    pending_.reset();
    // Destroy hooks may still create objects: they land in empty, unloaded scenes.
    unload(active_);
    // Assigned before the persistent scene goes, since active_scene dereferences active_ and a
    // persistent object's destroy hook may call it.
    active_ = std::make_unique<Scene>("Untitled");
    unload(persistent_);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

GameObject* SceneManager::find(std::string_view name) {
    for (Scene* s : loaded_scenes())
        if (auto* f = s->find(name)) return f;
    return nullptr;
}

GameObject* SceneManager::find_with_tag(std::string_view tag) {
    for (Scene* s : loaded_scenes())
        if (auto* f = s->find_with_tag(tag)) return f;
    return nullptr;
}

}  // namespace eng
