#include "engine/physics/PhysicsPoseSync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/ParallelChunks.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Box2DPrivate.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeGeometry.h"

namespace eng {

namespace {

// The records are walked in order, the objects they point at lie anywhere: those of
// the record a few places ahead are asked for early.
constexpr uint32_t kAhead = 8;

int clamp_layer(int l) { return l >= 0 && l < kLayerCount ? l : 0; }

}  // namespace

template <class A, class F>
void PhysicsPoseSync::in_chunks(uint32_t n, A&& ahead, F&& fn) {
    const uint32_t chunks = (n + kChunk - 1) / kChunk;
    ParallelChunks::run(chunks, [&](uint32_t k) {
        const uint32_t end = std::min(n, (k + 1) * kChunk);
        for (uint32_t i = k * kChunk; i < end; ++i) {
            if (i + kAhead < end) ahead(i + kAhead);
            fn(i);
        }
    }, n >= kSideBySide ? chunks : 1);
}

std::pair<uint32_t, uint32_t> PhysicsPoseSync::slots() {
    const uint32_t nb = static_cast<uint32_t>(w_.bodies.size());
    const uint32_t nc = static_cast<uint32_t>(w_.cols.size());
    later_.resize(std::max(nb, nc));
    return {nb, nc};
}

// A body's pose and velocity before the step, as one body at a time reads them.
void PhysicsPoseSync::body_before(Body& b, float dt) {
    b.moved = false;
    Vec2 p, s;
    float a;
    compose(b.tf, nullptr, {}, p, a, s);
    if (finite(s)) b.scale = s;
    if ((p != b.obj_pos || a != b.obj_rot) && refuse("object position", finite(p) && std::isfinite(a))) {
        // Put the object back where its body is.
        Transform& t = *b.tf;
        t.set_position({b.b2_pos.x, b.b2_pos.y});
        t.set_rotation(b.b2_angle * kRad2Deg);
        compose(&t, nullptr, {}, b.obj_pos, b.obj_rot, s);
    } else if (p != b.obj_pos || a != b.obj_rot) {
        // The object was placed since the last step: a move asked for from the old
        // place keeps its displacement from the new one, so the placement holds.
        if (b.moving) b.move_target += b2Vec2{p.x - b.obj_pos.x, p.y - b.obj_pos.y};
        parking_.set_pose(b, {p.x, p.y}, a * kDeg2Rad);
        if (b.comp->body_type() != BodyType::Static) b.b->SetAwake(true);
        b.obj_pos = p;
        b.obj_rot = a;
        b.b2_pos = b.b->GetPosition();
        b.b2_angle = b.b->GetAngle();
        b.moved = true;
    }
    if (b.moving && refuse("move target", finite(b.move_target))) b.moving = false;
    if (b.moving && b.comp->body_type() != BodyType::Static) {
        b.saved_velocity = b.b->GetLinearVelocity();
        b.b->SetLinearVelocity((1.0f / dt) * (b.move_target - b.b->GetPosition()));
    }
}

// A collider's shape from its object before the step; false when it must go through
// col_before (its layer or shape changed, or it left its body).
bool PhysicsPoseSync::col_unchanged(Col& c) const {
    c.skip = c.obj->destroy_pending();
    if (clamp_layer(c.obj->layer()) != c.layer) return false;
    b2Vec2 rc, ext;
    float ra;
    if (!w_.local_shape(c, rc, ra, ext)) return c.body == kNoSlot || w_.under(c);
    return rc == c.rel_c && ra == c.rel_a && ext == c.ext;
}

void PhysicsPoseSync::col_before(uint32_t ci) {
    Col& c = w_.cols[ci];
    c.skip = c.obj->destroy_pending();
    const int layer = clamp_layer(c.obj->layer());
    if (layer != c.layer) {
        c.layer = layer;
        c.retree = true;
        w_.filter_layer(ci);
    }
    b2Vec2 rc, ext;
    float ra;
    if (!w_.local_shape(c, rc, ra, ext)) {
        // Moved out from under its body (or a broken value: the old shape stays).
        if (c.body != kNoSlot && !w_.under(c)) w_.queue(ci, true);
        return;
    }
    const bool pose = rc != c.rel_c || ra != c.rel_a;
    const bool size = ext != c.ext;
    if (!pose && !size) return;
    c.rel_c = rc;
    c.rel_a = ra;
    c.rel_q.Set(ra);
    c.ext = ext;
    c.dirty = true;
    if (size && c.comp->shape() == ColliderShape::Edge) w_.edge_chain(ci);
    if (!c.fixture) return;
    if (c.own && !size) {
        c.own->SetTransform(rc, ra);
    } else {
        w_.drop_fixture(c);
        if (c.own) c.own->SetTransform(rc, ra);
        w_.make_fixture(ci);
    }
}

// The chunks write no object's pose: what a placed body's new pose, a refused value or
// a collider's new layer or shape would reach is left to the pass in slot order.
void PhysicsPoseSync::before(float dt) {
    std::vector<Body>& bodies = w_.bodies;
    std::vector<Col>& cols = w_.cols;
    const auto [nb, nc] = slots();
    in_chunks(nb, [&](uint32_t j) {
        if (bodies[j].tf) prefetch(bodies[j].tf, sizeof(Transform));
    }, [&](uint32_t bi) {
        Body& b = bodies[bi];
        later_[bi] = 0;
        if (!b.comp) return;
        Vec2 p, s;
        float a;
        compose(b.tf, nullptr, {}, p, a, s);
        if (p != b.obj_pos || a != b.obj_rot || (b.moving && !finite(b.move_target))) {
            later_[bi] = 1;
            return;
        }
        b.moved = false;
        if (finite(s)) b.scale = s;
        if (b.moving && b.comp->body_type() != BodyType::Static) {
            b.saved_velocity = b.b->GetLinearVelocity();
            b.b->SetLinearVelocity((1.0f / dt) * (b.move_target - b.b->GetPosition()));
        }
    });
    for (uint32_t bi = 0; bi < nb; ++bi)
        if (later_[bi]) body_before(bodies[bi], dt);
    in_chunks(nc, [&](uint32_t j) {
        const Col& next = cols[j];
        if (!next.comp) return;
        prefetch(next.comp, sizeof(Collider2D));
        prefetch(next.obj, sizeof(GameObject));
    }, [&](uint32_t ci) {
        Col& c = cols[ci];
        later_[ci] = c.comp && c.proxy >= 0 && !col_unchanged(c);
    });
    for (uint32_t ci = 0; ci < nc; ++ci)
        if (later_[ci]) col_before(ci);
    w_.flush();
}

// A body's pose back into its object after the step.
void PhysicsPoseSync::body_after(Body& b) {
    if (b.carrying) {
        // The shift is behind it: the body keeps the step's own velocity (none when
        // it fell asleep).
        b.carrying = false;
        if (b.b->IsAwake()) b.b->SetLinearVelocity(b.b->GetLinearVelocity() - b.carried);
    }
    bool moved_by_target = false;
    if (b.moving) {
        b.moving = false;
        if (b.comp->body_type() != BodyType::Dynamic) b.b->SetTransform(b.move_target, b.b->GetAngle());
        if (b.comp->body_type() != BodyType::Static) b.b->SetLinearVelocity(b.saved_velocity);
        moved_by_target = true;
    }
    if (!moved_by_target && (b.b->GetType() == b2_staticBody || !b.b->IsAwake())) return;
    const b2Vec2 p = b.b->GetPosition();
    const float a = b.b->GetAngle();
    if (p == b.b2_pos && a == b.b2_angle) return;
    Transform& t = *b.tf;
    if (p != b.b2_pos) t.set_position({p.x, p.y});
    if (a != b.b2_angle) t.set_rotation(a * kRad2Deg);
    b.b2_pos = p;
    b.b2_angle = a;
    if (!t.parent()) {
        // What compose gives for a root.
        b.obj_pos = t.local_position();
        b.obj_rot = t.local_rotation();
    } else {
        Vec2 s;
        compose(&t, nullptr, {}, b.obj_pos, b.obj_rot, s);
    }
    b.moved = true;
}

// A chunk writes the poses of bodies whose objects stand alone (no parent, no children:
// no other pose reads theirs), each reading only its own; the rest, and the kinematic
// moves (Box2D's broad phase), go in slot order after. A collider's shape follows its
// body in its chunk; the trees move their proxies in slot order after.
void PhysicsPoseSync::after() {
    std::vector<Body>& bodies = w_.bodies;
    std::vector<Col>& cols = w_.cols;
    const auto [nb, nc] = slots();
    in_chunks(nb, [&](uint32_t j) {
        if (!bodies[j].b) return;
        prefetch(bodies[j].b, 64);
        prefetch(bodies[j].tf, sizeof(Transform));
    }, [&](uint32_t bi) {
        Body& b = bodies[bi];
        later_[bi] = 0;
        if (!b.comp) return;
        if (b.moving || b.tf->parent() || b.tf->child_count()) later_[bi] = 1;
        else body_after(b);
    });
    for (uint32_t bi = 0; bi < nb; ++bi)
        if (later_[bi]) body_after(bodies[bi]);
    shifts_.resize(nc);
    in_chunks(nc, [](uint32_t) {}, [&](uint32_t ci) {
        Col& c = cols[ci];
        later_[ci] = 0;
        if (!c.comp || c.proxy < 0) return;
        if (!c.dirty && !c.retree && !(c.body != kNoSlot && bodies[c.body].moved)) return;
        if (c.retree) {
            later_[ci] = 2;
            return;
        }
        const b2Vec2 old = c.ws.c;
        w_.world_shape(c);
        c.dirty = false;
        shifts_[ci] = c.ws.c - old;
        later_[ci] = !w_.keeps_proxy(c);
    });
    moves_.clear();
    for (uint32_t ci = 0; ci < nc; ++ci)
        if (later_[ci]) moves_.push_back(ci);
    const uint32_t nm = static_cast<uint32_t>(moves_.size());
    for (uint32_t i = 0; i < nm; ++i) {
        // A proxy the tree moves is taken out where it is, its parent and grandparent
        // made again around its sibling, and put back nearby: those nodes are asked for
        // a few moves ahead, level by level as each comes in.
        if (i + kAhead < nm) ask_tree_ahead(moves_[i + kAhead], 0);
        if (i + kAhead / 2 < nm) ask_tree_ahead(moves_[i + kAhead / 2], 1);
        if (i + kAhead / 4 < nm) ask_tree_ahead(moves_[i + kAhead / 4], 2);
        const uint32_t ci = moves_[i];
        Col& c = cols[ci];
        if (later_[ci] == 1) {
            w_.move_proxy(c, shifts_[ci]);
            continue;
        }
        w_.world_shape(c);
        w_.remove_proxy(ci);
        w_.insert_proxy(ci);
        c.dirty = c.retree = false;
    }
}

// The tree's nodes near a collider's proxy: at depth 0 its own, at 1 its parent, at 2
// the parent's parent and children. Each level reads the one below it, asked for
// earlier; nodes are read as the tree is now, and only asked for.
void PhysicsPoseSync::ask_tree_ahead(uint32_t ci, int depth) const {
    const Col& c = w_.cols[ci];
    if (c.proxy < 0 || c.tree < 0) return;
    const b2DynamicTree& t = w_.trees[static_cast<size_t>(c.tree)].t;
    auto node = [&t](int32 id) { return &tree_node(t, id); };
    const b2TreeNode* leaf = node(c.proxy);
    if (depth == 0) {
        prefetch(leaf, sizeof(b2TreeNode));
        return;
    }
    if (leaf->parent < 0) return;
    const b2TreeNode* parent = node(leaf->parent);
    if (depth == 1) {
        prefetch(parent, sizeof(b2TreeNode));
        return;
    }
    if (parent->parent >= 0) prefetch(node(parent->parent), sizeof(b2TreeNode));
    const int32 sibling = parent->child1 == c.proxy ? parent->child2 : parent->child1;
    if (sibling >= 0) prefetch(node(sibling), sizeof(b2TreeNode));
}

}  // namespace eng
