/*
 * Keeps the tree of scene objects and decides when their components wake, sleep and die. World
 * values are computed on demand by walking the raw parent pointers, so a move needs no cache
 * update. Tree changes run in a fixed order: ownership moves first, resolve_pending then settles
 * which objects are dying, and enter_world registers components before refresh_liveness runs their
 * hooks. The hooks are user code that may change the tree or the component lists, so flags are set
 * before a hook is called and the loops around hooks go by index.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// ---- Transform --------------------------------------------------------------

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as a child of itself; set_parent relies on that
// to refuse an object as its own parent.
bool Transform::is_child_of(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::child(size_t i) const { return children_.at(i)->transform(); }

// Searches the list that owns the object, the parent's children or the scene's roots. A detached
// root has no such list and gives 0.
int Transform::sibling_index() const {
    if (parent_) {
        auto& v = parent_->children_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == owner_) return static_cast<int>(i);
    } else if (Scene* s = owner_->scene_) {
        auto& v = s->roots_;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].get() == owner_) return static_cast<int>(i);
    }
    return 0;
}

void Transform::set_sibling_index(int index) {
    std::vector<std::unique_ptr<GameObject>>* v = nullptr;
    if (parent_) v = &parent_->children_;
    else if (owner_->scene_) v = &owner_->scene_->roots_;
    if (!v) return;
    auto it = std::find_if(v->begin(), v->end(), [&](auto& p) { return p.get() == owner_; });
    if (it == v->end()) return;
    // Ownership is moved out first, so the erase drops an empty slot and not the object.
    auto self = std::move(*it);
    v->erase(it);
    // Clamped against the list without this object: moving A in [A, B, C] to 5 leaves two entries,
    // the index becomes 2, and the result is [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(v->size()));
    v->insert(v->begin() + index, std::move(self));
}

// The huge index is clamped to the end of the list.
void Transform::set_as_last_sibling() { set_sibling_index(1 << 30); }
void Transform::set_as_first_sibling() { set_sibling_index(0); }

// An empty path gives this transform, and a trailing slash is ignored: "a/" finds "a". Of several
// children with the same name only the first is followed, so "a/b" fails if the first "a" has no
// "b", even when a second one does.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name() == part) {
                next = &ch->transform();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Scale, then rotation, then offset, then the same in the parent. With scale 2, rotation 90 and
// position (1, 0), the point (1, 0) becomes (2, 0), then (0, 2), then (1, 2).
Vec2 Transform::transform_point(Vec2 local) const {
    Vec2 p{local.x * local_scale_.x, local.y * local_scale_.y};
    p = p.rotated(local_rotation_) + local_position_;
    return parent_ ? parent_->transform_point(p) : p;
}

// Undoes transform_point in reverse, outermost parent first. An axis scaled to zero cannot be
// undone and gives 0 instead of a division by zero.
Vec2 Transform::inverse_transform_point(Vec2 world) const {
    Vec2 p = parent_ ? parent_->inverse_transform_point(world) : world;
    p = (p - local_position_).rotated(-local_rotation_);
    return {local_scale_.x != 0 ? p.x / local_scale_.x : 0, local_scale_.y != 0 ? p.y / local_scale_.y : 0};
}

// Applies rotation only; scale and position are left out, so the vector keeps its length.
Vec2 Transform::transform_direction(Vec2 local) const {
    return local.rotated(rotation());
}

Vec2 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec2 world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

// A plain sum of angles up the chain. It is not wrapped to one turn, and negative scales do not
// change its sign.
float Transform::rotation() const {
    return parent_ ? parent_->rotation() + local_rotation_ : local_rotation_;
}

void Transform::set_rotation(float world_deg) {
    local_rotation_ = parent_ ? world_deg - parent_->rotation() : world_deg;
}

// Multiplies per axis and ignores rotation: a child turned by 90 degrees under a parent scaled (2,
// 1) still reports (2, 1) when its own scale is 1.
Vec2 Transform::lossy_scale() const {
    if (!parent_) return local_scale_;
    Vec2 ps = parent_->lossy_scale();
    return {ps.x * local_scale_.x, ps.y * local_scale_.y};
}

void Transform::world_pose(Vec2& position, float& rotation, Vec2& scale) const {
    if (!parent_) {
        position = local_position_, rotation = local_rotation_, scale = local_scale_;
        return;
    }
    // Rotation and scale gather from the top down, the position from here up, each in
    // the order its own query uses.
    constexpr int kChain = 16;
    const Transform* chain[kChain];
    int n = 0;
    for (const Transform* t = this; t && n < kChain; t = t->parent_) chain[n++] = t;
    // A parent above the last entry means the loop stopped because the array was full, so the
    // separate queries take over.
    if (chain[n - 1]->parent_) {  // deeper than the chain holds
        position = this->position(), rotation = this->rotation(), scale = lossy_scale();
        return;
    }
    float rot = chain[n - 1]->local_rotation_;
    Vec2 sc = chain[n - 1]->local_scale_;
    // Float addition and multiplication depend on their order in the last bits, so this goes from
    // the root down as the recursive rotation() and lossy_scale() do.
    for (int i = n - 2; i >= 0; --i) {
        rot = rot + chain[i]->local_rotation_;
        sc = {sc.x * chain[i]->local_scale_.x, sc.y * chain[i]->local_scale_.y};
    }
    Vec2 p = local_position_;
    // Starts at the parent because local_position_ is already expressed in the parent's space.
    for (int i = 1; i < n; ++i) {
        const Transform* t = chain[i];
        p = Vec2{p.x * t->local_scale_.x, p.y * t->local_scale_.y}.rotated(t->local_rotation_) + t->local_position_;
    }
    position = p, rotation = rot, scale = sc;
}

GameObject* Transform::adopt(std::unique_ptr<GameObject> child, bool world_position_stays) {
    if (!child) return nullptr;
    // Only a root that no scene holds may come in. On this throw the child is destroyed with the
    // unique_ptr argument.
    if (child->transform_.parent_ || child->scene_) throw std::logic_error("adopt: object is not detached");
    // A detached root has no parent, so its local values are its world values. Its scale is not
    // adjusted afterwards, unlike in set_parent.
    Vec2 wp = child->transform_.local_position_;
    float wr = child->transform_.local_rotation_;
    GameObject* raw = child.get();
    child->transform_.parent_ = this;
    children_.push_back(std::move(child));
    // Children given to an object being destroyed go with it, unwoken.
    raw->resolve_pending();
    if (world_position_stays) {
        raw->transform_.set_position(wp);
        raw->transform_.set_rotation(wr);
    }
    // Comes last so that the hooks see the object linked and at its final place.
    if (owner_->in_world()) raw->enter_world();
    return raw;
}

void Transform::set_parent(Transform* new_parent, bool world_position_stays) {
    if (new_parent == parent_) return;
    if (new_parent && new_parent->is_child_of(*this)) throw std::logic_error("set_parent: would make a cycle");
    // World values come from the parent chain, so they must be read before parent_ changes.
    Vec2 wp = position();
    float wr = rotation();
    Vec2 ws = lossy_scale();
    bool was_in_world = owner_->in_world();
    bool was_dying = owner_->destroy_pending_;
    Scene* old_scene = owner_->scene();

    // Take ownership out of the current holder.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == owner_; });
        self = std::move(*it);
        v.erase(it);
    } else if (owner_->scene_) {
        self = owner_->scene_->release_root(owner_);
    } else {
        throw std::logic_error("set_parent: a detached root is owned elsewhere; use adopt");
    }
    parent_ = nullptr;

    if (new_parent) {
        parent_ = new_parent;
        new_parent->children_.push_back(std::move(self));
    } else {
        Scene* target = old_scene;
        if (!target) throw std::logic_error("set_parent(nullptr) on a detached tree");
        target->roots_.push_back(std::move(self));
        owner_->scene_ = target;
    }

    if (world_position_stays) {
        set_position(wp);
        set_rotation(wr);
        Vec2 ps = parent_ ? parent_->lossy_scale() : Vec2{1, 1};
        // Dividing by the parent's scale keeps the world scale: 4 under a parent of 2 becomes 2.
        // Where the parent's axis is zero no local value can do that, and the old world scale is
        // stored as it is.
        local_scale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y};
    }

    // Moved out of a dying tree it lives on; moved under a dying object it goes
    // too, with its destroy hooks.
    owner_->resolve_pending();
    // Only an object that has just become dying is queued here. With destroy_requested_ set it
    // stays dying even if it is moved out again before the flush.
    if (!was_dying && owner_->destroy_pending_)
        if (Engine* e = Engine::current()) {
            owner_->destroy_requested_ = true;
            e->destroy_queue_.push_back(owner_->id());
            e->teardown_tree(*owner_);
        }

    bool now_in_world = owner_->in_world();
    if (now_in_world) owner_->enter_world();
    else if (was_in_world) {
        // The object is out of the world by now, so this runs on_disable on live components. It
        // goes before unregister_tree so that the hooks still run on registered components.
        owner_->refresh_liveness();
        owner_->unregister_tree();
    }
}

// ---- GameObject -------------------------------------------------------------

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Cleared by hand because members are destroyed in reverse order of declaration, which would free
// components_ before the children held by transform_. No on_destroy hook is called from here.
GameObject::~GameObject() {
    // Children go first (they are owned by the transform); then our components.
    transform_.children_.clear();
    if (Engine* e = Engine::current()) {
        for (auto& c : components_)
            if (c->registered_) e->unregister_component(c.get());
    }
}

GameObject* GameObject::create(std::string name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    if (parent) return parent->transform().adopt(std::move(go));
    return Engine::get().scenes().active_scene().add_root(std::move(go));
}

// Only a root stores its scene, so moving a subtree needs no update of the objects inside it.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->transform_.parent_) g = g->transform_.parent_->owner_;
    return g->scene_;
}

bool GameObject::in_world() const {
    Scene* s = scene();
    return s && s->is_loaded();
}

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* g = this; g; g = g->parent())
        if (!g->active_self_) return false;
    return true;
}

bool GameObject::active_in_hierarchy_or_detached() const { return active_in_hierarchy(); }

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    // Built while the flag is still false, so components added by the build are not woken one by
    // one; refresh_liveness below wakes them once all are there.
    if (active && deferred_) build_deferred();
    active_self_ = active;
    // Outside a loaded scene only the flag changes, and enter_world acts on it later.
    if (!in_world()) return;
    refresh_liveness();
}

// Brings one component in line with its object's state. awake runs once, as soon as the object is
// active in a loaded scene, even if the component is disabled; on_enable and on_disable then run
// only when live_ changes.
void GameObject::update_component_liveness(Component& c) {
    Engine* e = Engine::current();
    bool hierarchy = !destroy_pending_ && !c.destroy_pending_ && active_in_hierarchy() && in_world();
    if (hierarchy && !c.awoken_) {
        c.awoken_ = true;
        safe_call(c.type_name(), [&] { c.awake(); });
        // awake may have deactivated, moved or destroyed the object, so the condition is worked
        // out again before on_enable.
        hierarchy = !destroy_pending_ && !c.destroy_pending_ && active_in_hierarchy() && in_world();
    }
    bool should = hierarchy && c.enabled_;
    if (should && !c.live_) {
        c.live_ = true;
        if (e) e->relist(c);
        safe_call(c.type_name(), [&] { c.on_enable(); });
        // Queued by id and not by pointer, as the component may be gone when the queue is read.
        if (!c.started_ && e) e->pending_start_.push_back(c.id());
    } else if (!should && c.live_) {
        c.live_ = false;
        if (e) e->relist(c);
        safe_call(c.type_name(), [&] { c.on_disable(); });
    } else if (e) {
        e->relist(c);
    }
}

void GameObject::set_destroy_pending(bool pending) {
    if (destroy_pending_ == pending) return;
    destroy_pending_ = pending;
    if (Engine* e = Engine::current())
        for (auto& c : components_) e->relist(*c);
}

// Works out the dying flag again from its causes, so it can clear as well as set it: an object
// moved out of a dying tree lives on if its hooks have not run. Parents are settled before
// children because each child reads its parent's flag.
void GameObject::resolve_pending() {
    const bool parent_dying = parent() && parent()->destroy_pending_;
    // Torn down and moved out of its dying tree: still freed at the next flush.
    if (torn_down_ && !destroy_requested_ && !parent_dying)
        if (Engine* e = Engine::current()) {
            destroy_requested_ = true;
            e->destroy_queue_.push_back(id());
        }
    set_destroy_pending(destroy_requested_ || torn_down_ || parent_dying);
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->resolve_pending();
}

void GameObject::refresh_liveness() {
    bool active = active_in_hierarchy() && in_world() && !destroy_pending_;
    // Routines are stopped before the on_disable hooks below run.
    if (!active)
        if (Engine* e = Engine::current()) e->stop_routines_of_object(id());
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) update_component_liveness(*components_[i]);
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->refresh_liveness();
}

namespace {
// The hook orders kept for an object built when it is first activated: far more than any
// tree has components.
constexpr uint64_t kOrdersKept = uint64_t{1} << 32;
}  // namespace

// Registers the whole subtree before any hook runs. Components already registered are skipped, so
// it can be called again for a move within the world.
void GameObject::enter_world() {
    Engine* e = Engine::current();
    if (e)
        for_each_in_tree([e](GameObject& g) {
            for (auto& c : g.components_)
                if (!c->registered_ && !c->destroy_pending_) e->register_component(c.get());
            if (g.deferred_ && !g.deferred_->ordered) {
                g.deferred_->ordered = true;
                // Keeps a block once per object: if next_order_ is 100, the block starts at 100
                // and whatever registers next continues at 100 + 2^32.
                g.deferred_->next_order = e->next_order_;
                e->next_order_ += kOrdersKept;
            }
        });
    refresh_liveness();
}

// Only stores the callback, replacing an earlier one. The object must be inactive:
// set_active(true) returns early on an active one and would never build it.
void GameObject::build_when_active(std::function<void(GameObject&)> build) {
    deferred_ = std::make_unique<Deferred>();
    deferred_->build = std::move(build);
}

void GameObject::build_deferred() {
    // Taken out first, so that activating the object again from inside the build does not start a
    // second build.
    std::unique_ptr<Deferred> d = std::move(deferred_);
    Engine* e = Engine::current();
    const bool ordered = e && d->ordered && in_world();
    // Components registered while it builds take the orders kept for it.
    uint64_t resume = 0;
    // The engine's counter is swapped for the kept block during the build and put back on both
    // ways out, so later registrations carry on where they were.
    if (ordered) resume = std::exchange(e->next_order_, d->next_order);
    try {
        d->build(*this);
    } catch (...) {
        if (ordered) e->next_order_ = resume;
        deferred_ = std::move(d);
        throw;
    }
    if (ordered) e->next_order_ = resume;
}

void GameObject::unregister_tree() {
    Engine* e = Engine::current();
    if (!e) return;
    for_each_in_tree([e](GameObject& g) {
        for (auto& c : g.components_)
            if (c->registered_) e->unregister_component(c.get());
    });
}

void GameObject::set_scene_root(Scene* s) { scene_ = s; }

void GameObject::gather_report_tags() {
    // The slots index a six-entry array, so the first report hook must fall on 0 and the last on
    // 5.
    static_assert(report_slot(Hook::TriggerEnter) == 0 && report_slot(Hook::CollisionExit) == 5);
    static constexpr Hook kReports[] = {Hook::TriggerEnter,   Hook::TriggerStay,   Hook::TriggerExit,
                                        Hook::CollisionEnter, Hook::CollisionStay, Hook::CollisionExit};
    // Rebuilt from nothing, since or-ing bits in could not drop the tags of a removed component.
    report_tags_.fill(0);
    for (auto& k : components_) {
        if (k->destroy_pending_) continue;
        for (Hook h : kReports)
            if (k->handles(h)) report_tags_[report_slot(h)] |= k->report_tags(h);
    }
}

Component* GameObject::add_component(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    c->owner_ = this;
    c->hook_mask_ = c->declared_hooks();
    hook_mask_ |= c->hook_mask_;
    Component* raw = c.get();
    // Stored before registration and hooks, so that awake can already find the component on its
    // object.
    components_.push_back(std::move(c));
    gather_report_tags();
    if (in_world()) {
        if (Engine* e = Engine::current()) e->register_component(raw);
        update_component_liveness(*raw);
    }
    return raw;
}

void GameObject::remove_component(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it == components_.end() || c->destroy_pending_) return;
    // Set before the rest: it hides the component from get_component, keeps it out of the masks
    // rebuilt below and makes update_component_liveness run on_disable if it was live.
    c->destroy_pending_ = true;
    hook_mask_ = 0;
    for (auto& k : components_)
        if (!k->destroy_pending_) hook_mask_ |= k->hook_mask_;
    gather_report_tags();
    update_component_liveness(*c);
    // A component that never woke gets no on_destroy.
    if (c->awoken_) safe_call(c->type_name(), [&] { c->on_destroy(); });
    Engine* e = Engine::current();
    if (e) {
        e->stop_routines_of_component(c->id());
        if (c->registered_) e->unregister_component(c);
        // Freed at the end of the frame: loops over components_ may be running.
        e->removed_component_owners_.push_back(id());
        return;
    }
    // Searched again because the hooks above may have changed components_ and left the first
    // iterator invalid.
    it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
}

GameObject* GameObject::find(std::string_view n) {
    if (name_ == n) return this;
    for (auto& ch : transform_.children_)
        if (auto* f = ch->find(n)) return f;
    return nullptr;
}

GameObject* GameObject::find_with_tag(std::string_view t) {
    if (tag_ == t) return this;
    for (auto& ch : transform_.children_)
        if (auto* f = ch->find_with_tag(t)) return f;
    return nullptr;
}

void GameObject::for_each_in_tree(const std::function<void(GameObject&)>& fn) {
    fn(*this);
    // By index, because fn may add children and a growing vector invalidates iterators.
    for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->for_each_in_tree(fn);
}

// ---- Lifetimes --------------------------------------------------------------

void destroy(GameObject* go, float delay) {
    if (!go) return;
    Engine::get().destroy_later(go, delay);
}

void destroy(Component* c) {
    if (!c || !c->owner()) return;
    Engine::get().destroy_component_later(c);
}

Lifetime lifetime_of(ObjectId id) {
    Object* o = Object::lookup(id);
    if (!o) return Lifetime::Gone;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->destroy_pending() ? Lifetime::Dying : Lifetime::Live;
    if (auto* c = dynamic_cast<Component*>(o)) {
        // Tested before the owner, so a removed component on a dying object is Gone and not Dying.
        if (c->destroyed_pending()) return Lifetime::Gone;
        if (c->owner() && c->owner()->destroy_pending()) return Lifetime::Dying;
    }
    return Lifetime::Live;
}

void dont_destroy_on_load(GameObject* go) {
    if (!go) return;
    // The whole tree moves, even when go is deep inside it. A detached tree, or one already kept,
    // is left alone.
    GameObject* root = &go->transform().root()->game_object();
    Scene* s = root->scene_;
    Scene& keep = Engine::get().scenes().persistent_scene();
    if (!s || s == &keep) return;
    auto owned = s->release_root(root);
    // Only the owning list and scene_ change; neither set_parent nor enter_world is called.
    keep.roots_.push_back(std::move(owned));
    root->scene_ = &keep;
}

}  // namespace eng
