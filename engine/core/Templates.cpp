/*
 * Turns JSON into detached object trees and back, and copies such trees. Reading goes through
 * build, which fills in an object, its components and its children and collects the steps that
 * must wait in a LoadContext; resolve_all runs them once the trees are complete. Copying also
 * takes two passes: copy_contents records old and new ids while it walks, then remap_made
 * redirects the reference fields. Templates caches one tree per name, from which build_instance
 * and build_later make their copies. The trees belong to the caller until instantiate or a scene
 * takes them in.
 */
#include "engine/core/Templates.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/JsonOverflow.h"
#include "engine/core/JsonPreload.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/LayerTable.h"

namespace eng {

// ---- Layers -----------------------------------------------------------------

int layer_from_name(const std::string& name) { return LayerTable::get().number(name); }

const std::string& layer_name(int layer) { return LayerTable::get().name(layer); }

// ---- Reading trees ------------------------------------------------------------

nlohmann::json read_json_file(const std::string& path) {
    // A document JsonPreload already holds is moved out, and the file is not opened here.
    if (auto read_ahead = JsonPreload::take(path)) return std::move(*read_ahead);
    std::ifstream in(path);
    if (!in) throw DataError(path + ": file not found or unreadable");
    std::stringstream ss;
    ss << in.rdbuf();
    return parse_json_text(ss.str(), path, nullptr);
}

namespace {

// Deferred steps run long after build has left the component, so each is wrapped to put its place,
// such as objects[2].components[0], in front of its error. from is the queue length before the
// component was read: with 3 steps before and 5 after, only steps 3 and 4 are wrapped, and the
// earlier ones get no second prefix.
void wrap_deferred(LoadContext& ctx, size_t from, const std::string& where) {
    for (size_t k = from; k < ctx.deferred.size(); ++k) {
        auto inner = std::move(ctx.deferred[k]);
        ctx.deferred[k] = [inner = std::move(inner), where] {
            try {
                inner();
            } catch (const std::exception& e) {
                throw DataError(where + ": " + e.what());
            }
        };
    }
}

// Name, tag, layer, active flag and transform as the JSON gives them.
void read_identity(GameObject& g, const nlohmann::json& j, const std::string& path) {
    auto field = [&](const char* f) { return path + "." + f; };
    GameObject* go = &g;
    // A field absent from the JSON leaves what the object already has. Template copies rely on
    // this: their own fields are laid over the template's.
    try {
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw DataError(field("name") + ": missing or not a string");
            go->set_name(j["name"].get<std::string>());
        }
        if (j.contains("tag")) go->set_tag(j["tag"].get<std::string>());
        if (j.contains("layer")) {
            auto& l = j["layer"];
            // Numbers are accepted because write stores one for a layer that has no name.
            if (l.is_number_integer()) {
                go->set_layer(l.get<int>());
            } else {
                if (!l.is_string()) throw DataError(field("layer") + ": expected a layer name");
                try {
                    go->set_layer(layer_from_name(l.get<std::string>()));
                } catch (const DataError& e) {
                    throw DataError(field("layer") + ": " + e.what());
                }
            }
        }
        if (j.contains("active")) go->set_active(j["active"].get<bool>());
        Transform& t = go->transform();
        if (j.contains("position")) t.set_local_position(j["position"].get<Vec2>());
        if (j.contains("z")) t.set_local_z(j["z"].get<float>());
        if (j.contains("rotation")) t.set_local_rotation(j["rotation"].get<float>());
        if (j.contains("scale")) {
            auto& s = j["scale"];
            // A single number scales both axes: 2 gives {2, 2}.
            t.set_local_scale(s.is_number() ? Vec2{s.get<float>(), s.get<float>()} : s.get<Vec2>());
        }
    } catch (const DataError&) {
        // Passed on unchanged, since the errors raised above already name their field. Others,
        // such as a type error from the JSON library, get the object's path below.
        throw;
    } catch (const std::exception& e) {
        throw DataError(path + ": " + e.what());
    }
}

void copy_onto(const GameObject& original, GameObject& dst);

// A copy of the template `name` made on `self` when it is first activated, as
// build_instance would have made it: the template's tag, layer and place, then the
// copy's own fields but its active flag, then the template's components and children.
void build_later(GameObject& self, const std::string& name, const nlohmann::json& identity, const std::string& path,
                 const std::string& file) {
    Engine* e = Engine::current();
    if (!e) throw DataError(file + ": " + path + ".template: no engine to load templates from");
    GameObject* original = nullptr;
    try {
        original = &e->templates().get(name);
    } catch (const DataError& err) {
        throw DataError(file + ": " + err.what());
    }
    self.set_tag(original->tag());
    self.set_layer(original->layer());
    const Transform& ot = original->transform();
    Transform& t = self.transform();
    t.set_local_position(ot.local_position());
    t.set_local_z(ot.local_z());
    t.set_local_rotation(ot.local_rotation());
    t.set_local_scale(ot.local_scale());
    // Must follow the template's values so that the copy's own fields win: with the template at
    // {0, 0} and a "position" of {3, 1}, self ends at {3, 1}.
    read_identity(self, identity, path);
    copy_onto(*original, self);
}

// {"template": "Name", ...}: a copy of the template, renamed, placed or switched off
// by the fields beside it. With "built_when_active": true (for a copy that starts
// inactive and is named) the template is read and copied only when it is first
// activated; nothing may refer into it before.
std::unique_ptr<GameObject> build_instance(const nlohmann::json& j, const std::string& path, const std::string& file) {
    const auto& t = j["template"];
    if (!t.is_string()) throw DataError(path + ".template: expected a template name");
    for (const char* f : {"components", "children"})
        if (j.contains(f)) throw DataError(path + "." + f + ": a template copy takes no " + f);
    bool later = false;
    if (auto b = j.find("built_when_active"); b != j.end()) {
        if (!b->is_boolean()) throw DataError(path + ".built_when_active: expected true or false");
        later = b->get<bool>();
    }
    if (later) {
        // build_later takes over tag, layer and place but not the name, and finding the template's
        // name now would need the very load that is being put off.
        if (!j.contains("name")) throw DataError(path + ".built_when_active: the copy needs a name of its own");
        auto go = std::make_unique<GameObject>();
        read_identity(*go, j, path);
        // Tested on the object rather than the JSON, so a missing "active" is judged by the
        // default of a new GameObject.
        if (go->active_self()) throw DataError(path + ".built_when_active: only for a copy that starts inactive");
        nlohmann::json identity = j;
        // "active" is dropped because the delayed step runs during activation, where reading false
        // again would switch the object back off.
        for (const char* f : {"template", "built_when_active", "active"}) identity.erase(f);
        // Captures by value: the JSON and strings of this load may be gone when the object is
        // activated. The template is held by name and looked up at that time.
        go->build_when_active([name = t.get<std::string>(), identity = std::move(identity), path, file](GameObject& self) {
            build_later(self, name, identity, path, file);
        });
        return go;
    }
    Engine* e = Engine::current();
    if (!e) throw DataError(path + ".template: no engine to load templates from");
    // The clone's references are already remapped inside clone_tree, so a template copy adds
    // nothing to the caller's deferred steps.
    auto go = clone_tree(e->templates().get(t.get<std::string>()));
    read_identity(*go, j, path);
    return go;
}

// Works depth first: the object, its components in order, then its children, all sharing ctx. path
// grows with the recursion, as in objects[0].children[2], and opens the error text; the callers
// put the file name in front.
std::unique_ptr<GameObject> build(const nlohmann::json& j, const std::string& path, LoadContext& ctx) {
    if (!j.is_object()) throw DataError(path + ": expected an object");
    auto field = [&](const char* f) { return path + "." + f; };
    // Comes before the name check because a template copy may go without a name and keep the
    // template's.
    if (j.contains("template")) return build_instance(j, path, ctx.file);
    if (!j.contains("name") || !j["name"].is_string()) throw DataError(field("name") + ": missing or not a string");
    auto go = std::make_unique<GameObject>();
    read_identity(*go, j, path);

    if (j.contains("components")) {
        const auto& comps = j["components"];
        if (!comps.is_array()) throw DataError(field("components") + ": expected an array");
        for (size_t i = 0; i < comps.size(); ++i) {
            std::string where = field("components") + "[" + std::to_string(i) + "]";
            const auto& cj = comps[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw DataError(where + ".type: missing or not a string");
            std::string type = cj["type"].get<std::string>();
            const ComponentType* ct = ComponentRegistry::get().find(type);
            if (!ct) throw DataError(where + ".type: unknown component type '" + type + "'");
            Component* c = go->add_component(ct->make());
            size_t before = ctx.deferred.size();
            ctx.where = where;
            try {
                component_from_json(*c, cj, ctx);
            } catch (const std::exception& e) {
                throw DataError(where + "." + e.what());
            }
            wrap_deferred(ctx, before, where);
        }
    }
    if (j.contains("children")) {
        const auto& ch = j["children"];
        if (!ch.is_array()) throw DataError(field("children") + ": expected an array");
        for (size_t i = 0; i < ch.size(); ++i)
            go->transform().adopt(build(ch[i], field("children") + "[" + std::to_string(i) + "]", ctx));
    }
    return go;
}

// Must run after the whole build, with ctx.top filled in, as both callers do. The first step that
// throws ends the load, and the trees built so far are freed by the caller's unwinding.
void resolve_all(LoadContext& ctx, const std::string& file) {
    for (auto& d : ctx.deferred) {
        try {
            d();
        } catch (const std::exception& e) {
            throw DataError(file + ": " + e.what());
        }
    }
    ctx.deferred.clear();
}

}  // namespace

std::unique_ptr<GameObject> object_from_json(const nlohmann::json& j, const std::string& file) {
    LoadContext ctx;
    ctx.file = file;
    std::unique_ptr<GameObject> root;
    try {
        root = build(j, "root", ctx);
    } catch (const DataError& e) {
        throw DataError(file + ": " + e.what());
    }
    ctx.top = {root.get()};
    resolve_all(ctx, file);
    return root;
}

std::vector<std::unique_ptr<GameObject>> objects_from_json(const nlohmann::json& array, const std::string& file,
                                                           const std::string& field) {
    if (!array.is_array()) throw DataError(file + ": " + field + ": expected an array");
    // One context serves the whole array, so a step queued by objects[0] runs when objects[4]
    // already exists.
    LoadContext ctx;
    ctx.file = file;
    std::vector<std::unique_ptr<GameObject>> out;
    for (size_t i = 0; i < array.size(); ++i) {
        try {
            out.push_back(build(array[i], field + "[" + std::to_string(i) + "]", ctx));
        } catch (const DataError& e) {
            throw DataError(file + ": " + e.what());
        }
        ctx.top.push_back(out.back().get());
    }
    resolve_all(ctx, file);
    return out;
}

// Leaves out tag "Untagged", layer 0, z 0, rotation 0, scale {1, 1} and an active flag that is on.
// Reading then falls back on what a new GameObject has, so these values and its defaults must
// agree.
static nlohmann::json write(const GameObject& go, const SaveContext& ctx) {
    nlohmann::json j;
    j["name"] = go.name();
    if (go.tag() != "Untagged") j["tag"] = go.tag();
    if (go.layer() != 0) {
        const std::string& layer = layer_name(go.layer());
        // A layer without a name is saved as its number, since an empty string could not be looked
        // up when the file is read back.
        if (layer.empty()) j["layer"] = go.layer();
        else j["layer"] = layer;
    }
    if (!go.active_self()) j["active"] = false;
    const Transform& t = go.transform();
    j["position"] = t.local_position();
    if (t.local_z() != 0) j["z"] = t.local_z();
    if (t.local_rotation() != 0) j["rotation"] = t.local_rotation();
    if (t.local_scale() != Vec2{1, 1}) j["scale"] = t.local_scale();
    // Components waiting to be destroyed are skipped, as in copy_contents, so that a saved tree
    // and a cloned one hold the same parts.
    auto comps = nlohmann::json::array();
    for (auto& c : go.components())
        if (!c->destroyed_pending()) comps.push_back(component_to_json(*c, ctx));
    if (!comps.empty()) j["components"] = comps;
    auto children = nlohmann::json::array();
    for (size_t i = 0; i < t.child_count(); ++i) children.push_back(write(t.child_object(i), ctx));
    if (!children.empty()) j["children"] = children;
    return j;
}

nlohmann::json object_to_json(const GameObject& go) {
    SaveContext ctx;
    ctx.top = {&go};
    return write(go, ctx);
}

nlohmann::json objects_to_json(const std::vector<const GameObject*>& roots) {
    SaveContext ctx;
    ctx.top = roots;
    auto out = nlohmann::json::array();
    for (const GameObject* r : roots) out.push_back(write(*r, ctx));
    return out;
}

// ---- Copies -----------------------------------------------------------------

namespace {
std::unique_ptr<GameObject> copy(const GameObject& src, CloneMap& map, std::vector<Component*>& made);

// src's components and children copied onto dst, which stands for src's copy.
void copy_contents(const GameObject& src, GameObject& dst, CloneMap& map, std::vector<Component*>& made) {
    // Objects and components share one map from source key to new id. It is read only after the
    // whole tree has been walked, so a reference to a later sibling finds its entry too.
    map[clone_key(src.id())] = dst.id();
    for (auto& c : src.components()) {
        if (c->destroyed_pending()) continue;
        std::unique_ptr<Component> cc = c->clone();
        map[clone_key(c->id())] = cc->id();
        made.push_back(dst.add_component(std::move(cc)));
    }
    const Transform& st = src.transform();
    // copy and copy_contents call each other down the tree; a child is adopted once its own
    // subtree is complete.
    for (size_t i = 0; i < st.child_count(); ++i) dst.transform().adopt(copy(st.child_object(i), map, made));
}

std::unique_ptr<GameObject> copy(const GameObject& src, CloneMap& map, std::vector<Component*>& made) {
    auto dst = std::make_unique<GameObject>(src.name());
    dst->set_tag(src.tag());
    dst->set_layer(src.layer());
    dst->set_active(src.active_self());
    const Transform& st = src.transform();
    Transform& dt = dst->transform();
    dt.set_local_position(st.local_position());
    dt.set_local_z(st.local_z());
    dt.set_local_rotation(st.local_rotation());
    dt.set_local_scale(st.local_scale());
    copy_contents(src, *dst, map, made);
    return dst;
}

// The reference fields of the components made by a copy, pointed at the copy.
void remap_made(const std::vector<Component*>& made, const CloneMap& map) {
    // Reference fields per type, looked up once per type.
    std::vector<std::pair<const char*, std::vector<const FieldInfo*>>> refs;
    for (Component* c : made) {
        const char* type = c->type_name();
        // Compares addresses, not text. Equal names at two addresses would get two entries, which
        // costs a second lookup but gives the same result.
        auto it = std::find_if(refs.begin(), refs.end(), [&](auto& r) { return r.first == type; });
        if (it == refs.end()) {
            std::vector<const FieldInfo*> fields;
            // A type the registry does not know gets an empty list, so its components are passed
            // over. The stored pointers lead into the registry's own field list, which must stay
            // unchanged during the loop.
            if (const ComponentType* t = ComponentRegistry::get().find(type))
                for (auto& f : t->fields)
                    if (f.remap) fields.push_back(&f);
            refs.emplace_back(type, std::move(fields));
            // emplace_back may have moved the storage, so the iterator is taken afresh.
            it = refs.end() - 1;
        }
        for (const FieldInfo* f : it->second) f->remap(*c, map);
    }
}

// The components and children of `original` copied onto `dst`, which stands for the
// copy of its root (references to the root reach dst).
void copy_onto(const GameObject& original, GameObject& dst) {
    CloneMap map;
    std::vector<Component*> made;
    // Calls copy_contents rather than copy, so the name, tag and place already set on dst stay as
    // they are.
    copy_contents(original, dst, map, made);
    remap_made(made, map);
}
}  // namespace

// If A refers to its child B, the first pass maps A to A' and B to B', and the second turns the
// field in A' from B to B'. Objects outside the tree have no entry in the map.
std::unique_ptr<GameObject> clone_tree(const GameObject& original) {
    CloneMap map;
    std::vector<Component*> made;
    auto root = copy(original, map, made);
    remap_made(made, map);
    return root;
}

// The returned pointer is owned by the parent or by the active scene. Without a parent the copy
// goes to the active scene, whichever scene the original lives in.
GameObject* instantiate(const GameObject& original, GameObject* parent) {
    auto c = clone_tree(original);
    if (parent) return parent->transform().adopt(std::move(c));
    return Engine::get().scenes().active_scene().add_root(std::move(c));
}

GameObject* instantiate(const GameObject& original, Vec2 position, float rotation, GameObject* parent) {
    auto c = clone_tree(original);
    // Placed before it joins a parent or scene, because add_root on a loaded scene brings it into
    // the world at once and its hooks should see the final place.
    Transform& t = c->transform();
    if (parent) {
        t.set_local_position(parent->transform().inverse_transform_point(position));
        // position and rotation are given in world space, so the parent's share is taken off: 120
        // asked under a parent at 90 gives a local 30.
        t.set_local_rotation(rotation - parent->transform().rotation());
        return parent->transform().adopt(std::move(c));
    }
    t.set_local_position(position);
    t.set_local_rotation(rotation);
    return Engine::get().scenes().active_scene().add_root(std::move(c));
}

// ---- Templates --------------------------------------------------------------

Templates::Templates() = default;
Templates::~Templates() = default;

GameObject& Templates::get(const std::string& name) {
    if (GameObject* g = try_get(name)) return *g;
    std::string file = Application::data_path() + "/templates/" + name + ".json";
    // Reading a template can ask for others through build_instance, and loading_ is the stack of
    // names in progress. If A needs B and B needs A, the second request finds A listed and throws
    // instead of recursing without end.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end())
        throw DataError(file + ": the template refers to itself while loading");
    loading_.push_back(name);
    std::unique_ptr<GameObject> root;
    try {
        root = object_from_json(read_json_file(file), file);
    } catch (...) {
        // Popped on failure too; otherwise a later get of this name would report a self reference
        // instead of trying the file again.
        loading_.pop_back();
        throw;
    }
    loading_.pop_back();
    return add(name, std::move(root));
}

GameObject* Templates::try_get(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second.get();
    return nullptr;
}

// Does not parse the file, so get can still throw for a name this accepts.
bool Templates::has(const std::string& name) {
    if (try_get(name)) return true;
    return std::filesystem::exists(Application::data_path() + "/templates/" + name + ".json");
}

// root must not be null, as the slot is dereferenced. Adding under a name in use destroys the
// earlier tree, and references that get returned to it then dangle.
GameObject& Templates::add(const std::string& name, std::unique_ptr<GameObject> root) {
    auto& slot = templates_[name];
    slot = std::move(root);
    return *slot;
}

// Ends the trees handed out by get and try_get. A later get reads the file again, so a template
// that came only from add is lost.
void Templates::clear() { templates_.clear(); }

std::vector<std::string> Templates::names() const {
    std::vector<std::string> out;
    out.reserve(templates_.size());
    for (auto& [n, g] : templates_) out.push_back(n);
    return out;
}

// Compares addresses with the cached roots themselves, so a clone, or a child inside a template,
// has no match and gets the empty result.
std::string Templates::name_of(const GameObject* root) const {
    for (auto& [n, g] : templates_)
        if (g.get() == root) return n;
    return "";
}

}  // namespace eng
