#pragma once
// Scene objects: a name, a tag, a layer, an active flag, a transform with ordered
// children, and components. Parents own their children; scenes own their roots.
#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {

class Scene;
class GameObject;
void dont_destroy_on_load(GameObject* go);

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& game_object() const { return *owner_; }
    Transform* parent() const { return parent_; }
    Transform* root();
    // Reparents. With world_position_stays the world position, rotation and scale
    // are kept; otherwise the local values are.
    void set_parent(Transform* new_parent, bool world_position_stays = true);
    bool is_child_of(const Transform& other) const;

    size_t child_count() const { return children_.size(); }
    Transform& child(size_t i) const;
    GameObject& child_object(size_t i) const { return *children_.at(i); }
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling();
    void set_as_first_sibling();
    // Takes a detached tree as the last child (hooks run if this object is in a scene).
    GameObject* adopt(std::unique_ptr<GameObject> child, bool world_position_stays = false);
    // Child by name, or by path "a/b/c" through children; nullptr when absent.
    Transform* find(std::string_view path) const;

    // Local values.
    Vec2 local_position() const { return local_position_; }
    void set_local_position(Vec2 p) { local_position_ = p; }
    float local_z() const { return local_z_; }
    void set_local_z(float z) { local_z_ = z; }
    float local_rotation() const { return local_rotation_; }  // degrees, counter-clockwise
    void set_local_rotation(float deg) { local_rotation_ = deg; }
    Vec2 local_scale() const { return local_scale_; }
    void set_local_scale(Vec2 s) { local_scale_ = s; }

    // World values.
    Vec2 position() const;
    void set_position(Vec2 world);
    float rotation() const;
    void set_rotation(float world_deg);
    Vec2 lossy_scale() const;
    // position(), rotation() and lossy_scale() in one walk up the parents, to the same bits.
    void world_pose(Vec2& position, float& rotation, Vec2& scale) const;
    void translate(Vec2 delta) { set_position(position() + delta); }

    Vec2 transform_point(Vec2 local) const;
    Vec2 inverse_transform_point(Vec2 world) const;
    Vec2 transform_direction(Vec2 local) const;
    Vec2 right() const { return transform_direction({1, 0}).normalized(); }
    Vec2 up() const { return transform_direction({0, 1}).normalized(); }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    Vec2 local_position_{};
    float local_z_ = 0.0f;
    float local_rotation_ = 0.0f;
    Vec2 local_scale_{1.0f, 1.0f};
};

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Creates an object in the active scene, or under a parent (in the parent's scene).
    static GameObject* create(std::string name, GameObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) {
        tag_bit_ = eng::tag_bit(t);
        tag_ = std::move(t);
    }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    TagMask tag_bit() const { return tag_bit_; }
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    // Activating an object still to be built (build_when_active) builds it first; when
    // building throws, so does this, and the object stays inactive and unbuilt.
    void set_active(bool active);
    // For an inactive object of a scene that nothing looks into before it is shown:
    // `build` gives it its components and children when it is first activated. Until
    // then it is empty (and a copy of it is too). Its components take the place in the
    // hook order they would have had, made with the rest of the scene.
    void build_when_active(std::function<void(GameObject&)> build);
    bool waiting_to_build() const { return deferred_ != nullptr; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return transform_.parent_ ? transform_.parent_->owner_ : nullptr; }

    // The loaded scene this object lives in; nullptr for templates and detached trees.
    Scene* scene() const;
    bool in_world() const;  // in a loaded scene
    // Destroy was asked for it or an ancestor and the end of the frame has not come:
    // it dies then unless it is moved out of the dying tree first.
    bool destroy_pending() const { return destroy_pending_; }

    // Components.
    template <class T, class... A>
    T* add_component(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(add_component(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* add_component(std::unique_ptr<Component> c);
    // Runs on_disable/on_destroy now; the component is freed at the end of the frame.
    void remove_component(Component* c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The hooks any of its components (not removed) overrides.
    HookMask hook_mask() const { return hook_mask_; }
    bool handles(Hook h) const { return (hook_mask_ & hook_bit(h)) != 0; }
    // Whether any of its components reads reports of hook h (a trigger or collision
    // hook) from an object tagged as `tag` (a tag bit).
    bool reads(Hook h, TagMask tag) const { return handles(h) && (report_tags_[report_slot(h)] & tag) != 0; }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroyed_pending())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_pending())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_or_detached()) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto& ch : transform_.children_)
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    // Self first, then ancestors.
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* g = this; g; g = g->parent())
            if (auto* t = g->get_component<T>()) return t;
        return nullptr;
    }

    // Depth-first, self first, inactive objects included.
    GameObject* find(std::string_view name);
    GameObject* find_with_tag(std::string_view tag);
    void for_each_in_tree(const std::function<void(GameObject&)>& fn);

    // Engine internals.
    void set_scene_root(Scene* s);  // only for roots
    void enter_world();             // awake / on_enable where due
    void unregister_tree();
    bool active_in_hierarchy_or_detached() const;

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend void dont_destroy_on_load(GameObject* go);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_or_detached()) return;
        for (auto* t : get_components<T>()) out.push_back(t);
        for (auto& ch : transform_.children_) ch->collect_in_children<T>(out, include_inactive);
    }
    void refresh_liveness();          // whole subtree
    void update_component_liveness(Component& c);
    // Dying follows the tree: it or an ancestor asked, or its hooks have run.
    void resolve_pending();
    void set_destroy_pending(bool pending);
    void build_deferred();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool destroy_pending_ = false;
    bool destroy_requested_ = false;  // destroy was asked for this object itself
    bool torn_down_ = false;          // its destroy hooks have run
    Scene* scene_ = nullptr;  // set on roots only
    HookMask hook_mask_ = 0;
    // By report hook (trigger enter, stay, exit, collision enter, stay, exit): the tags
    // its components read.
    static constexpr int report_slot(Hook h) { return std::countr_zero(hook_bit(h)) - 3; }
    void gather_report_tags();
    std::array<TagMask, 6> report_tags_{};
    TagMask tag_bit_ = eng::tag_bit("Untagged");
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Deferred {
        std::function<void(GameObject&)> build;
        bool ordered = false;    // a block of hook orders is kept for it
        uint64_t next_order = 0;  // the next of that block
    };
    std::unique_ptr<Deferred> deferred_;
};

// Whether the object an id names is live, dying (its destroy was asked for and
// the end of the frame has not come) or gone. A removed component counts as gone.
enum class Lifetime { Live, Dying, Gone };
Lifetime lifetime_of(ObjectId id);

// Destroys an object at the end of the frame, or after `delay` seconds of scaled time.
// Destroying twice removes once.
void destroy(GameObject* go, float delay = 0.0f);
void destroy(Component* c);
// Moves a root object into the scene that survives scene loads.
void dont_destroy_on_load(GameObject* go);

}  // namespace eng
