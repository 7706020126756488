/*
 * Keeps the table of component types by name, and uses each type's field list to write a component
 * as JSON and read it back. Both directions find the type through the component's own type name.
 * References travel as text: saving makes a path from a top object, and loading follows such a
 * path, or a template name, back to an object.
 */
#include "engine/core/Registry.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace eng {

ComponentRegistry& ComponentRegistry::get() {
    // Built on the first call, so registrations run by static initializers work in whatever order
    // those run.
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add_type(ComponentType t) {
    std::string n = t.name;
    // A repeated name overwrites the entry in place, so pointers handed out by find stay valid but
    // show the new type.
    types_[n] = std::move(t);
}

const ComponentType* ComponentRegistry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : types_) out.push_back(n);
    return out;
}

static GameObject* walk(GameObject* from, std::string_view rest) {
    if (rest.empty()) return from;
    Transform* t = from->transform().find(rest);
    return t ? &t->game_object() : nullptr;
}

// "Body/Arm/Hand" splits into head "Body" and rest "Arm/Hand". Top objects may share a name: the
// search goes on until one of them has the rest below it.
GameObject* LoadContext::resolve_path(const std::string& path) const {
    std::string_view p = path;
    size_t slash = p.find('/');
    std::string_view head = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (GameObject* t : top)
        if (t->name() == head)
            if (GameObject* g = walk(t, rest)) return g;
    return nullptr;
}

GameObject* LoadContext::resolve(const std::string& ref) const {
    static const std::string prefix = "template:";
    if (ref.rfind(prefix, 0) == 0) {
        Engine* e = Engine::current();
        if (!e) return nullptr;
        // A template named by another is loaded from its file on first use.
        const std::string name = ref.substr(prefix.size());
        if (GameObject* g = e->templates().try_get(name)) return g;
        return e->templates().has(name) ? &e->templates().get(name) : nullptr;
    }
    return resolve_path(ref);
}

// Climbs from the object to the nearest top one, collecting leaf first, so the names are joined in
// reverse.
std::string SaveContext::path_of(const GameObject* go) const {
    std::vector<const GameObject*> chain;
    for (const GameObject* g = go; g; g = g->parent()) {
        chain.push_back(g);
        for (const GameObject* t : top)
            if (t == g) {
                std::string out;
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    if (!out.empty()) out += "/";
                    out += (*it)->name();
                }
                return out;
            }
    }
    return "";
}

std::string template_name_of(const GameObject* go) {
    Engine* e = Engine::current();
    return e ? e->templates().name_of(go) : "";
}

nlohmann::json component_to_json(const Component& c, const SaveContext& ctx) {
    nlohmann::json j;
    j["type"] = c.type_name();
    if (!c.enabled()) j["enabled"] = false;
    if (const ComponentType* t = ComponentRegistry::get().find(c.type_name()))
        for (auto& f : t->fields) j[f.name] = f.write(c, ctx);
    return j;
}

void component_from_json(Component& c, const nlohmann::json& j, LoadContext& ctx) {
    const ComponentType* t = ComponentRegistry::get().find(c.type_name());
    if (!t) throw DataError(std::string("unknown component type '") + c.type_name() + "'");
    // Goes by the keys present: a field missing from the JSON keeps its value, and fields before a
    // failing one stay changed.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = it.key() == "enabled" ? nullptr : t->field(it.key());
        if (!f && it.key() != "enabled") throw DataError(it.key() + ": unknown field of " + t->name);
        try {
            if (f) f->read(c, it.value(), ctx);
            else c.set_enabled(it.value().get<bool>());
        } catch (const DataError& e) {
            throw DataError(it.key() + ": " + e.what());
        } catch (const std::exception& e) {
            // JSON type errors become DataError too. References fail later, when the deferred
            // calls run, so their errors lack this key.
            throw DataError(it.key() + ": " + e.what());
        }
    }
}

}  // namespace eng
