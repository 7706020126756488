#pragma once
// Scenes own their root objects. The scene manager loads scenes by name from
// JSON files, at once (at the end of the frame) or over several frames.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace eng {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool is_loaded() const { return loaded_; }

    GameObject* create(std::string name);
    // Takes a detached tree as a new root and runs its awake/on_enable hooks.
    GameObject* add_root(std::unique_ptr<GameObject> go);
    // Detaches a root without running hooks (the caller owns it).
    std::unique_ptr<GameObject> release_root(GameObject* go);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // Depth-first over the roots in order, inactive included.
    GameObject* find(std::string_view name) const;
    // "Root/child/grandchild".
    GameObject* find_path(std::string_view path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (auto& r : roots_)
            for (auto* t : r->get_components_in_children<T>(include_inactive)) out.push_back(t);
        return out;
    }
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        for (auto& r : roots_)
            if (auto* t = r->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }

private:
    friend class SceneManager;
    friend class Engine;
    friend class GameObject;
    friend void dont_destroy_on_load(GameObject* go);
    friend class Transform;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// A scene load spread over frames; progress runs from 0 to 1.
struct SceneLoad {
    std::string scene_name;
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
    std::string error;
    // While false, the load stops at 0.9 and waits.
    bool allow_activation = true;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene& active_scene() { return *active_; }
    // Holds the objects kept across loads.
    Scene& persistent_scene() { return *persistent_; }
    std::vector<Scene*> loaded_scenes();

    // Where scene files come from: name -> JSON. Default: <data>/scenes/<name>.json.
    using SceneSource = std::function<nlohmann::json(const std::string& name, std::string& file_for_errors)>;
    void set_scene_source(SceneSource src) { source_ = std::move(src); }

    // Loads at the end of the current frame.
    void load_scene(const std::string& name);
    // Loads over several frames.
    std::shared_ptr<SceneLoad> load_scene_async(const std::string& name);
    // Replaces the active scene now with one built from JSON (tests, tools).
    // Throws DataError on a broken file.
    Scene& load_scene_now(const std::string& name);
    bool scene_exists(const std::string& name);

    // Checks a built scene must pass before it is activated; a check throws DataError
    // to reject the scene, which then fails to load like a broken file.
    using SceneCheck = std::function<void(Scene&)>;
    static bool add_scene_check(SceneCheck check);

    // Searches every loaded scene, persistent one last.
    GameObject* find(std::string_view name);
    GameObject* find_with_tag(std::string_view tag);
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) {
        std::vector<T*> out;
        for (Scene* s : loaded_scenes())
            for (auto* t : s->find_objects_of_type<T>(include_inactive)) out.push_back(t);
        return out;
    }
    template <class T>
    T* find_object_of_type(bool include_inactive = false) {
        for (Scene* s : loaded_scenes())
            if (auto* t = s->find_object_of_type<T>(include_inactive)) return t;
        return nullptr;
    }

    Event<Scene&> scene_loaded;
    Event<Scene&> scene_unloading;
    // A load that failed (the scene's name, the error); the current scene stays.
    Event<const std::string&, const std::string&> scene_load_failed;

    // Called by the engine at the end of each frame.
    void process_loads();
    bool load_pending() const { return pending_ != nullptr; }
    // Destroys every scene (engine shutdown).
    void shutdown();

private:
    struct Pending;
    nlohmann::json read_scene(const std::string& name, std::string& file);
    static std::unique_ptr<Scene> checked(std::unique_ptr<Scene> scene);
    void activate(std::unique_ptr<Scene> next);
    void unload(std::unique_ptr<Scene>& s);
    void supersede_pending();
    SceneSource source_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Pending> pending_;
};

}  // namespace eng
