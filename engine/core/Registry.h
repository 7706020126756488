#pragma once
// Component types by name, each with its fields by name, so that JSON templates
// and scenes can build any component and records can be written by field name.
//
//   class Mover : public eng::ComponentOf<Mover> {
//   public:
//       static constexpr const char* TypeName = "Mover";
//       static void describe(eng::Fields<Mover>& f) { f.add("speed", &Mover::speed).add("target", &Mover::target); }
//       float speed = 1; eng::Ref<eng::GameObject> target;
//   };
//   VEXLO_REGISTER_COMPONENT(Mover);   // in Mover.cpp
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldRange.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

// Broken design data: the message names the file and the field.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Old object ids to new ones, built while copying a tree.
using CloneMap = std::unordered_map<uint64_t, ObjectId>;
inline uint64_t clone_key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

// While reading a tree: references are resolved after the whole tree is built.
class LoadContext {
public:
    // Top-level objects of the file being read (a template's root, a scene's roots).
    std::vector<GameObject*> top;
    std::vector<std::function<void()>> deferred;
    // The file and the object being read, for warnings ("" when unknown).
    std::string file;
    std::string where;
    std::string describe(const std::string& field) const {
        std::string p = where.empty() ? field : where + "." + field;
        return file.empty() ? p : file + ": " + p;
    }
    GameObject* resolve_path(const std::string& path) const;
    GameObject* resolve(const std::string& ref) const;  // path or "template:Name"
};

// While writing a tree: objects inside it are written as paths.
class SaveContext {
public:
    std::vector<const GameObject*> top;
    std::string path_of(const GameObject* go) const;  // "" when outside the tree
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&, const SaveContext&)> write;
    std::function<void(Component&, const CloneMap&)> remap;  // only for reference fields
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
struct RefTraits : std::false_type {};
template <class T>
struct RefTraits<Ref<T>> : std::true_type {
    using target = T;
};

// How a field value moves to and from JSON and through a copy.
template <class V>
struct FieldCodec {
    static void read(V& v, const nlohmann::json& j, LoadContext&) { v = j.get<V>(); }
    static nlohmann::json write(const V& v, const SaveContext&) { return nlohmann::json(v); }
    static constexpr bool has_refs = false;
    static void remap(V&, const CloneMap&) {}
};

namespace detail {
template <class T>
T* target_of(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return go;
    else return go->get_component<T>();
}
template <class T>
const GameObject* object_of(T* p) {
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return p;
    else return p->owner();
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::string ref = j.get<std::string>();
        ctx.deferred.push_back([&v, ref, &ctx] {
            GameObject* go = ctx.resolve(ref);
            if (!go) throw DataError("unresolved reference '" + ref + "'");
            T* t = detail::target_of<T>(go);
            if (!t) throw DataError("reference '" + ref + "' has no component of the expected type");
            v = Ref<T>(t);
        });
    }
    static nlohmann::json write(const Ref<T>& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    static void remap(Ref<T>& v, const CloneMap& map) {
        auto it = map.find(clone_key(v.id()));
        if (it != map.end()) v.rebind(it->second);
    }
};

template <class T>
struct FieldCodec<std::vector<Ref<T>>> {
    static void read(std::vector<Ref<T>>& v, const nlohmann::json& j, LoadContext& ctx) {
        v.assign(j.size(), Ref<T>{});
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<Ref<T>>::read(v[i], j[i], ctx);
    }
    static nlohmann::json write(const std::vector<Ref<T>>& v, const SaveContext& ctx) {
        auto a = nlohmann::json::array();
        for (auto& r : v) a.push_back(FieldCodec<Ref<T>>::write(r, ctx));
        return a;
    }
    static constexpr bool has_refs = true;
    static void remap(std::vector<Ref<T>>& v, const CloneMap& map) {
        for (auto& r : v) FieldCodec<Ref<T>>::remap(r, map);
    }
};

std::string template_name_of(const GameObject* go);  // "" unless a template root

template <class T>
nlohmann::json FieldCodec<Ref<T>>::write(const Ref<T>& v, const SaveContext& ctx) {
    const GameObject* go = detail::object_of<T>(v.get());
    if (!go) return nullptr;
    std::string p = ctx.path_of(go);
    if (!p.empty()) return p;
    std::string t = template_name_of(go);
    if (!t.empty()) return "template:" + t;
    return nullptr;
}

template <class C>
class Fields {
public:
    explicit Fields(ComponentType& t) : type_(t) {}
    template <class V, class Owner>
    Fields& add(const char* name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<V>::read(static_cast<C&>(c).*member, j, ctx);
        };
        f.write = [member](const Component& c, const SaveContext& ctx) {
            return FieldCodec<V>::write(static_cast<const C&>(c).*member, ctx);
        };
        if constexpr (FieldCodec<V>::has_refs)
            f.remap = [member](Component& c, const CloneMap& m) { FieldCodec<V>::remap(static_cast<C&>(c).*member, m); };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    // A number with its declared range: out of it, the value read is clamped or
    // replaced with a warning naming the field, or rejected as broken data.
    template <class V, class Owner>
    Fields& add(const char* name, V Owner::*member, Range<V> range) {
        add(name, member);
        FieldInfo& f = type_.fields.back();
        f.read = [read = std::move(f.read), member, range, n = std::string(name)](Component& c, const nlohmann::json& j,
                                                                                 LoadContext& ctx) {
            read(c, j, ctx);
            RangeCheck r = check_range(static_cast<C&>(c).*member, range);
            if (r.in_range) return;
            if (r.rejected) throw DataError(r.message);
            log_warning(ctx.describe(n) + " " + r.message);
        };
        return *this;
    }
    // A field read and written through functions (for values kept in another form).
    Fields& custom(const char* name, std::function<void(C&, const nlohmann::json&)> read,
                   std::function<nlohmann::json(const C&)> write) {
        FieldInfo f;
        f.name = name;
        f.read = [read](Component& c, const nlohmann::json& j, LoadContext&) { read(static_cast<C&>(c), j); };
        f.write = [write](const Component& c, const SaveContext&) { return write(static_cast<const C&>(c)); };
        type_.fields.push_back(std::move(f));
        return *this;
    }

private:
    ComponentType& type_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& get();

    template <class T>
    void add() {
        ComponentType t;
        t.name = T::TypeName;
        t.make = [] { return std::make_unique<T>(); };
        if constexpr (requires(Fields<T>& f) { T::describe(f); }) {
            Fields<T> f(t);
            T::describe(f);
        }
        add_type(std::move(t));
    }
    const ComponentType* find(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    void add_type(ComponentType t);
    std::map<std::string, ComponentType> types_;
};

#define VEXLO_REGISTER_COMPONENT(T) \
    static const bool vexlo_registered_##T = (::eng::ComponentRegistry::get().add<T>(), true)

// Every field of a component, by name (for records written by field name).
nlohmann::json component_to_json(const Component& c, const SaveContext& ctx = {});
void component_from_json(Component& c, const nlohmann::json& j, LoadContext& ctx);

}  // namespace eng
