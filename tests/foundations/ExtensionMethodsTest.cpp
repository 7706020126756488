/*
 * Checks helpers for random picks, for turning and moving points, and for searches in an object
 * tree. The random helpers are given their stream, and the tests read its draw counter, since a
 * lazy sequence must draw only as it is read. The point helpers can be chained as ranges. The
 * searches by name go depth first and include the starting object, whereas the search for a
 * parent's component does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundations/ExtensionMethods.h"

using namespace vexlo;

TEST(ExtensionMethods, RandomlyDrawsOncePerElementRead) {
    Random r(0);
    const std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto seq = ExtensionMethods::Randomly(list, r);
    EXPECT_EQ(r.draws(), 0u);  // creating the sequence draws nothing

    std::vector<int> taken;
    for (int v : seq | std::views::take(3)) taken.push_back(v);
    // Exactly three: a fourth draw would mean that the sequence reads ahead.
    EXPECT_EQ(r.draws(), 3u);
    EXPECT_EQ(taken.size(), 3u);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // A full walk is a permutation, one draw per element.
    std::vector<int> all;
    // A second walk starts afresh instead of going on after the three taken, so it costs ten
    // draws: 3 + 10 = 13.
    for (int v : seq) all.push_back(v);
    EXPECT_EQ(r.draws(), 13u);
    std::vector<int> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list);

    // The first pick is the element at Range(rangen, 0, count).
    Random a(5), b(5);
    // Both streams have the same seed, so one Range() on b foretells the index that a picks.
    EXPECT_EQ(*ExtensionMethods::Randomly(list, a).begin(), list[Extensions::Range(b, 0, 10)]);

    const std::vector<int> empty;
    int n = 0;
    // The + 1 makes an element of 0 show up in n as well.
    for (int v : ExtensionMethods::Randomly(empty, r)) n += v + 1;
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.draws(), 13u);
}

TEST(ExtensionMethods, RandomOrDefaultAndShuffle) {
    Random r(0);
    // A null list and an empty one both give the default value and leave the stream alone.
    const std::vector<eng::Color>* absent = nullptr;
    EXPECT_EQ(ExtensionMethods::RandomOrDefault(absent, r), eng::Color(0, 0, 0, 0));
    EXPECT_EQ(ExtensionMethods::RandomOrDefault(std::vector<eng::Color>{}, r), eng::Color(0, 0, 0, 0));
    EXPECT_EQ(r.draws(), 0u);
    EXPECT_EQ(ExtensionMethods::RandomOrDefault(std::vector<int>{7}, r), 7);
    // A list of one still costs a draw, although the choice is settled; the shuffle of one below
    // costs none.
    EXPECT_EQ(r.draws(), 1u);

    std::vector<int> one{4};
    ExtensionMethods::Shuffle(one, r);
    EXPECT_EQ(one, std::vector<int>{4});
    EXPECT_EQ(r.draws(), 1u);
    std::vector<int> five{1, 2, 3, 4, 5};
    ExtensionMethods::Shuffle(five, r);
    // Shuffling five takes four draws, on top of the one before.
    EXPECT_EQ(r.draws(), 5u);
    std::sort(five.begin(), five.end());
    EXPECT_EQ(five, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ExtensionMethods, RotateAndShift) {
    // A positive angle in degrees turns counter-clockwise. The comparison is approximate because
    // the cosine of 90 degrees is not exactly 0 in floating point.
    const eng::Vec2 v = ExtensionMethods::rotate({1, 0}, 90);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    const std::vector<eng::Vec2> none;
    EXPECT_TRUE(std::ranges::empty(ExtensionMethods::rotate_many(none, 45)));
    const std::vector<eng::Vec2> pts{{1, 0}, {0, 2}};
    std::vector<eng::Vec2> out;
    // (1, 0) turns to (-1, 0) and moves to (0, 1); (0, 2) turns to (0, -2) and moves to (1, -1).
    for (eng::Vec2 p : ExtensionMethods::shift_many(ExtensionMethods::rotate_many(pts, 180), 1, 1)) out.push_back(p);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(out[1].y, -1.0f, 1e-6f);
}

namespace {
struct Tag : eng::ComponentOf<Tag> {
    static constexpr const char* TypeName = "Tag";
};
}  // namespace

TEST(ExtensionMethods, HierarchySearches) {
    eng::Engine engine;
    eng::Scene& scene = engine.scenes().active_scene();
    // The tree is X { A { X { Y } }, B { X } }, so the name X occurs at the root and in both
    // branches.
    eng::GameObject* root = scene.create("X");
    eng::GameObject* a = eng::GameObject::create("A", root);
    eng::GameObject* b = eng::GameObject::create("B", root);
    eng::GameObject* ax = eng::GameObject::create("X", a);
    eng::GameObject* bx = eng::GameObject::create("X", b);
    eng::GameObject* axy = eng::GameObject::create("Y", ax);

    EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(root, "X"), root);
    EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(b, "X"), bx);
    EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(root, "Y"), axy);
    EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(root, "x"), nullptr);

    std::vector<eng::GameObject*> xs;
    for (eng::GameObject* g : ExtensionMethods::FindAllChildsByNameRecursive(root, "X")) xs.push_back(g);
    EXPECT_EQ(xs, (std::vector<eng::GameObject*>{root, ax, bx}));
    std::vector<eng::GameObject*> many;
    for (eng::GameObject* g : ExtensionMethods::FindAllChildsByNamesRecursive(root, {"Y", "B"})) many.push_back(g);
    // Y lies three levels down and still comes before B, because the branch of A is finished
    // first.
    EXPECT_EQ(many, (std::vector<eng::GameObject*>{axy, b}));

    root->add_component<Tag>();
    Tag* on_a = a->add_component<Tag>();
    axy->add_component<Tag>();
    // The X between has no Tag, so the search goes on up to A and stops there, before the root's
    // Tag.
    EXPECT_EQ(ExtensionMethods::FindParentComponent<Tag>(axy), on_a);  // itself is not examined
    EXPECT_EQ(ExtensionMethods::FindParentComponent<Tag>(root), nullptr);
}
