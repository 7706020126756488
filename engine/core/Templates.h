#pragma once
// Object trees as JSON, and templates: live, editable trees kept out of every scene.
// Instantiating a template deep-copies it (same name, no suffix) and points the
// references inside the tree at the copy.
//
// Object JSON:
//   {"name": "Bat", "tag": "Enemy", "layer": "Enemy", "active": true,
//    "position": [0, 0], "z": 0, "rotation": 0, "scale": [1, 1],
//    "components": [{"type": "SpriteRenderer", "sprite": "enemies/bat_0", ...}],
//    "children": [ ... ]}
// References are paths from the top of the file ("Bat/Shadow") or "template:Name".
// {"template": "Name", "name": ..., "active": ..., "position": ...} stands for a copy
// of that template, renamed, switched and placed by the fields beside it. With
// "built_when_active": true, a named copy that starts inactive is read and made only
// when it is first activated (GameObject::build_when_active); nothing refers into it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng {

// Layer names to numbers, as the layers file lists them (see LayerTable); an
// unknown name throws DataError.
int layer_from_name(const std::string& name);
const std::string& layer_name(int layer);

// Builds detached trees; throws DataError naming `file` and the field.
std::unique_ptr<GameObject> object_from_json(const nlohmann::json& j, const std::string& file);
std::vector<std::unique_ptr<GameObject>> objects_from_json(const nlohmann::json& array, const std::string& file,
                                                           const std::string& field = "objects");
nlohmann::json object_to_json(const GameObject& go);
// Several roots written together (a scene): references between them are paths.
nlohmann::json objects_to_json(const std::vector<const GameObject*>& roots);

// Reads and parses a JSON file; throws DataError naming the file.
nlohmann::json read_json_file(const std::string& path);

// Deep copy of a tree, detached, with inner references remapped.
std::unique_ptr<GameObject> clone_tree(const GameObject& original);

class Templates {
public:
    Templates();
    ~Templates();
    // The live template; loaded from <data>/templates/<name>.json on first use.
    // Throws DataError when missing or broken.
    GameObject& get(const std::string& name);
    GameObject* try_get(const std::string& name);
    bool has(const std::string& name);
    // Adds (or replaces) a template built in code.
    GameObject& add(const std::string& name, std::unique_ptr<GameObject> root);
    void clear();
    std::string name_of(const GameObject* root) const;
    // The names of the templates loaded or added so far.
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
    std::vector<std::string> loading_;  // names being read, to catch a template that needs itself
};

// Copies a template or any object into the active scene (or under parent) and runs
// the copy's awake/on_enable hooks.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* instantiate(const GameObject& original, Vec2 position, float rotation = 0.0f, GameObject* parent = nullptr);

}  // namespace eng
