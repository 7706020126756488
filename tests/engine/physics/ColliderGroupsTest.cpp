// Grouped triggers: within their layer they meet only their group, in bulk through the
// group's handler; with other layers they meet as any trigger does.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "engine/core/Templates.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr uint8_t kGroup = 7;

struct Meeting {
    std::string a, b;
    bool began;
    bool operator==(const Meeting&) const = default;
};
std::vector<Meeting> meetings;

void record(Component& a, Component& b, bool began) {
    std::string x = a.game_object().name(), y = b.game_object().name();
    if (y < x) std::swap(x, y);
    meetings.push_back({x, y, began});
}

class ColliderGroupsTest : public PhysicsTest {
protected:
    void SetUp() override {
        meetings.clear();
        PhysicsWorld::set_group_handler(kGroup, &record);
    }
    void TearDown() override {
        PhysicsWorld::set_group_handler(kGroup, nullptr);
        PhysicsWorld::set_group_ignores(kGroup, 0);
    }
    const int enemy = layer_from_name("Enemy");
    const int player = layer_from_name("Player");
    const int props = layer_from_name("Default");

    // A kinematic object on the layer with a grouped trigger circle standing for its recorder.
    GameObject* member(const std::string& name, Vec2 pos, float r, int layer) {
        GameObject* g = object(name, pos, BodyType::Kinematic);
        g->set_layer(layer);
        circle(g, r, true)->set_group(kGroup, &rec(g));
        return g;
    }
    GameObject* plain(const std::string& name, Vec2 pos, float r, int layer, bool trigger) {
        GameObject* g = object(name, pos, BodyType::Kinematic);
        g->set_layer(layer);
        circle(g, r, trigger);
        return g;
    }
    // Takes the step's meetings into the pairs touching: each begins while apart and ends
    // while touching.
    static void follow_meetings(std::set<std::pair<std::string, std::string>>& touching, const char* when) {
        for (const Meeting& m : meetings) {
            if (m.began) { EXPECT_TRUE(touching.insert({m.a, m.b}).second) << when << " " << m.a << " " << m.b; }
            else EXPECT_EQ(touching.erase({m.a, m.b}), 1u) << when << " " << m.a << " " << m.b;
        }
        meetings.clear();
    }
};

TEST_F(ColliderGroupsTest, MembersMeetInBulkAndTheRestOfTheirLayerNotAtAll) {
    GameObject* a = member("A", {0, 0}, 1.0f, enemy);
    GameObject* b = member("B", {1.5f, 0}, 1.0f, enemy);
    GameObject* crowd = plain("Crowd", {0.5f, 0}, 0.3f, enemy, true);
    GameObject* solid = plain("Solid", {-0.5f, 0}, 0.3f, enemy, false);
    GameObject* hero = plain("Hero", {0, 0.9f}, 0.3f, player, true);
    step();
    EXPECT_EQ(meetings, (std::vector<Meeting>{{"A", "B", true}}));
    // No reports between members, nor between a member and the rest of its layer.
    EXPECT_EQ(rec(b).take(), Log{});
    EXPECT_EQ(rec(crowd).take(), Log{});
    EXPECT_EQ(rec(solid).take(), Log{});
    EXPECT_EQ(rec(a).take(), Log{"enter Hero"});
    EXPECT_EQ(rec(hero).take(), Log{"enter A"});
    Collider2D& ca = *a->get_component<CircleCollider2D>();
    EXPECT_TRUE(ca.is_touching(*b->get_component<CircleCollider2D>()));
    EXPECT_FALSE(ca.is_touching(*crowd->get_component<CircleCollider2D>()));
    EXPECT_TRUE(ca.is_touching(*hero->get_component<CircleCollider2D>()));
    const std::vector<Collider2D*> found = world.overlap_circle({0, 0}, 0.1f);
    EXPECT_NE(std::find(found.begin(), found.end(), &ca), found.end());

    // Still touching: nothing new; apart: the meeting ends.
    meetings.clear();
    step();
    EXPECT_TRUE(meetings.empty());
    b->transform().set_position({5, 0});
    step();
    EXPECT_EQ(meetings, (std::vector<Meeting>{{"A", "B", false}}));
    // Back together, then a member's collider is turned off: no end is sent.
    b->transform().set_position({1.5f, 0});
    step();
    meetings.clear();
    b->get_component<CircleCollider2D>()->set_enabled(false);
    step();
    EXPECT_TRUE(meetings.empty());
    // Out of the group, A meets its layer's triggers again.
    ca.set_group(0, nullptr);
    step();
    EXPECT_EQ(rec(crowd).take(), Log{"enter A"});
}

// A trigger inside a live cover of its group meets none of the group, its meetings end
// unreported when it is covered again, and it meets other layers as before; a cover that
// is off, too small or off centre leaves it meeting as any member.
TEST_F(ColliderGroupsTest, ACoveredTriggerMeetsItsGroupOnlyWhileItsCoverIsOffOrDoesNotHoldIt) {
    GameObject* a = member("A", {0, 0}, 0.4f, enemy);
    CircleCollider2D* area = a->get_component<CircleCollider2D>();
    CircleCollider2D* cover = circle(a, 2.0f, true);
    cover->set_group(kGroup, &rec(a));
    area->set_group_cover(cover);
    GameObject* b = member("B", {2.2f, 0}, 0.4f, enemy);  // reaches A's cover, not its area
    GameObject* c = member("C", {0.6f, 0}, 0.4f, enemy);  // reaches A's area and its cover
    GameObject* hero = plain("Hero", {0, 0.3f}, 0.1f, player, true);
    auto sorted = [] {
        std::vector<Meeting> m = meetings;
        std::sort(m.begin(), m.end(),
                  [](const Meeting& x, const Meeting& y) { return std::tie(x.a, x.b, x.began) < std::tie(y.a, y.b, y.began); });
        meetings.clear();
        return m;
    };
    step();
    EXPECT_EQ(sorted(), (std::vector<Meeting>{{"A", "B", true}, {"A", "C", true}}));
    EXPECT_EQ(world.last_step().trigger_pairs, 4u);  // the cover with B and C, the hero with both of A's
    EXPECT_EQ(rec(hero).take(), (Log{"enter A", "enter A"}));

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Meeting> meetings;
    };
    const Case cases[] = {
        {"the cover off: the area meets C, the cover's meetings end unreported", [&] { cover->set_enabled(false); },
         {{"A", "C", true}}},
        {"the cover back: the area's meeting ends unreported", [&] { cover->set_enabled(true); },
         {{"A", "B", true}, {"A", "C", true}}},
        {"a cover too small to hold the area", [&] { cover->set_radius(0.3f); }, {{"A", "B", false}, {"A", "C", true}}},
        {"grown back round it", [&] { cover->set_radius(2.0f); }, {{"A", "B", true}}},
        {"moved off centre so far that it no longer holds it", [&] { cover->set_offset({1.8f, 0}); }, {{"A", "C", true}}},
        {"centred again", [&] { cover->set_offset({}); }, {}},
        {"no cover", [&] { area->set_group_cover(nullptr); }, {{"A", "C", true}}},
    };
    for (const Case& k : cases) {
        k.change();
        step();
        EXPECT_EQ(sorted(), k.meetings) << k.what;
    }
    // The area met the hero all along; the members made no reports to each other.
    const Log seen = rec(hero).take();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "exit A"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "enter A"), 1);  // the cover turned on again
    EXPECT_EQ(rec(b).take(), Log{});
    EXPECT_EQ(rec(c).take(), Log{});
}

// A trigger back from under its cover meets the members that joined while it was
// covered, as much as those it met before.
TEST_F(ColliderGroupsTest, ATriggerBackFromUnderItsCoverMeetsTheMembersThatJoinedMeanwhile) {
    GameObject* a = member("A", {0, 0}, 0.4f, enemy);
    member("Far", {50, 0}, 0.4f, enemy);
    CircleCollider2D* area = a->get_component<CircleCollider2D>();
    step();
    CircleCollider2D* cover = circle(a, 2.0f, true);
    cover->set_group(kGroup, &rec(a));
    area->set_group_cover(cover);
    step();
    member("B", {0.6f, 0}, 0.4f, enemy);  // within the area and the cover
    step();
    EXPECT_EQ(meetings, (std::vector<Meeting>{{"A", "B", true}}));
    meetings.clear();
    cover->set_enabled(false);  // its meetings end unreported; the area's begin
    step();
    EXPECT_EQ(meetings, (std::vector<Meeting>{{"A", "B", true}}));
}

// The sweep finds exactly the touching pairs, whatever the sizes and spread.
// Members meet no object whose tag their group ignores, in any layer nor in the group,
// as if their layers did not touch; the rest, and triggers out of the group, as before.
TEST_F(ColliderGroupsTest, MembersMeetNoObjectWhoseTagTheirGroupIgnores) {
    PhysicsWorld::set_group_ignores(kGroup, tag_bit("Prop"));
    auto tagged = [](GameObject* g, const char* tag) {
        g->set_tag(tag);
        return g;
    };
    GameObject* a = member("A", {0, 0}, 1.0f, enemy);
    GameObject* b = tagged(member("B", {1.5f, 0}, 1.0f, enemy), "Prop");
    GameObject* crate = tagged(object("Crate", {0.5f, 0}, std::nullopt), "Prop");  // static
    box(crate, {0.6f, 0.6f}, false);
    GameObject* sensor = tagged(plain("Sensor", {-0.5f, 0}, 0.3f, player, true), "Prop");
    GameObject* rock = plain("Rock", {-0.3f, 0.7f}, 0.3f, props, false);
    GameObject* probe = plain("Probe", {0.1f, -0.3f}, 0.3f, player, true);  // in no group
    step();
    auto sorted = [](Log l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    EXPECT_TRUE(meetings.empty());
    EXPECT_EQ(sorted(rec(a).take()), (Log{"enter Probe", "enter Rock"}));
    EXPECT_EQ(sorted(rec(crate).take()), Log{"enter Probe"});
    EXPECT_EQ(rec(sensor).take(), Log{});
    EXPECT_EQ(sorted(rec(probe).take()), (Log{"enter A", "enter Crate"}));
    const Collider2D& ca = *a->get_component<CircleCollider2D>();
    EXPECT_FALSE(ca.is_touching(*crate->get_component<BoxCollider2D>()));
    EXPECT_FALSE(ca.is_touching(*b->get_component<CircleCollider2D>()));
    EXPECT_TRUE(ca.is_touching(*rock->get_component<CircleCollider2D>()));
    EXPECT_TRUE(probe->get_component<CircleCollider2D>()->is_touching(*crate->get_component<BoxCollider2D>()));

    // Taking the tag on parts the pair; putting it down meets again.
    rock->set_tag("Prop");
    b->set_tag("Untagged");
    step();
    EXPECT_EQ(sorted(rec(a).take()), (Log{"exit Rock", "stay Probe"}));
    EXPECT_EQ(meetings, (std::vector<Meeting>{{"A", "B", true}}));
    rock->set_tag("Untagged");
    step();
    EXPECT_EQ(sorted(rec(a).take()), (Log{"enter Rock", "stay Probe"}));
}

TEST_F(ColliderGroupsTest, MeetingsAreExactlyTheTouchingPairs) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(-12.0f, 12.0f), size(0.1f, 2.5f);
    struct Circle {
        std::string name;
        Vec2 c;
        float r;
    };
    std::vector<Circle> circles;
    for (int i = 0; i < 300; ++i) {
        Circle c{"M" + std::to_string(i), {at(rng), at(rng)}, size(rng)};
        if (i % 50 == 0) c.c.x += 1.0e6f;  // far out on their own
        if (i % 50 == 25) c.c.y -= 1.0e6f;
        member(c.name, c.c, c.r, enemy);
        circles.push_back(c);
    }
    step();
    std::set<std::tuple<std::string, std::string>> want, got;
    for (size_t i = 0; i < circles.size(); ++i)
        for (size_t j = i + 1; j < circles.size(); ++j) {
            const float r = circles[i].r + circles[j].r;
            const Vec2 d = circles[i].c - circles[j].c;
            if (d.x * d.x + d.y * d.y < r * r) {
                std::string x = circles[i].name, y = circles[j].name;
                if (y < x) std::swap(x, y);
                want.insert({x, y});
            }
        }
    for (const Meeting& m : meetings) {
        EXPECT_TRUE(m.began);
        EXPECT_TRUE(got.insert({m.a, m.b}).second) << m.a << " " << m.b;
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want);
}

// Members of every kind meet as the world's touch test says: circles by their distance
// (their boxes may overlap while they do not), boxes by their shapes, never two static
// ones, never one whose tag the group ignores; and so again when they move apart a little
// and back, within the room the group keeps round each.
TEST_F(ColliderGroupsTest, MembersOfEveryKindMeetAsTheyTouch) {
    PhysicsWorld::set_group_ignores(kGroup, tag_bit("Prop"));
    struct Case {
        const char* what;
        float a_radius;  // 0: a box of 1 by 1
        bool a_static;
        float b_radius;  // 0: a box of 1 by 1
        bool b_static, b_ignored;
        Vec2 b_at;
        bool meet;
    };
    const Case cases[] = {
        {"two circles overlapping", 1.0f, false, 0.5f, false, false, {1.4f, 0}, true},
        {"two circles a little apart", 1.0f, false, 0.5f, false, false, {1.55f, 0}, false},
        {"two circles whose boxes overlap", 1.0f, false, 0.5f, false, false, {1.1f, 1.1f}, false},
        {"a box and a circle", 0.0f, false, 0.5f, false, false, {0.9f, 0}, true},
        {"a circle off a box's corner", 0.0f, false, 0.5f, false, false, {0.9f, 0.9f}, false},
        {"two boxes", 0.0f, false, 0.0f, false, false, {0.9f, 0.3f}, true},
        {"two static circles", 1.0f, true, 0.5f, true, false, {1.4f, 0}, false},
        {"a static circle and a moving one", 1.0f, true, 0.5f, false, false, {1.4f, 0}, true},
        {"a static box and a moving circle", 0.0f, true, 0.5f, false, false, {0.9f, 0}, true},
        {"a circle whose tag the group ignores", 1.0f, false, 0.5f, false, true, {1.4f, 0}, false},
    };
    auto make = [&](const std::string& name, Vec2 at, float r, bool is_static) {
        GameObject* g = object(name, at, is_static ? std::nullopt : std::optional<BodyType>(BodyType::Kinematic));
        g->set_layer(enemy);
        Collider2D* c = r > 0 ? static_cast<Collider2D*>(circle(g, r, true)) : box(g, {1.0f, 1.0f}, true);
        c->set_group(kGroup, &rec(g));
        return c;
    };
    std::vector<std::pair<Collider2D*, Collider2D*>> pairs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const Vec2 at{20.0f * static_cast<float>(i), 0};
        Collider2D* a = make("A" + std::to_string(i), at, k.a_radius, k.a_static);
        Collider2D* b = make("B" + std::to_string(i), at + k.b_at, k.b_radius, k.b_static);
        if (k.b_ignored) b->game_object().set_tag("Prop");
        pairs.emplace_back(a, b);
    }
    std::set<std::pair<std::string, std::string>> touching;
    auto follow = [&](const char* when) {
        step();
        follow_meetings(touching, when);
        for (size_t i = 0; i < pairs.size(); ++i) {
            const bool met = touching.count({"A" + std::to_string(i), "B" + std::to_string(i)}) > 0;
            EXPECT_EQ(met, pairs[i].first->is_touching(*pairs[i].second)) << when << ": " << cases[i].what;
        }
    };
    follow("first step");
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(touching.count({"A" + std::to_string(i), "B" + std::to_string(i)}) > 0, cases[i].meet) << cases[i].what;
    follow("still");
    auto shift = [&](Vec2 by) {
        for (size_t i = 0; i < pairs.size(); ++i)
            if (!cases[i].b_static) {
                Transform& t = pairs[i].second->game_object().transform();
                t.set_position(t.position() + by);
            }
    };
    shift({0.2f, 0});
    follow("moved apart");
    EXPECT_TRUE(touching.empty());
    shift({-0.2f, 0});
    follow("moved back");
    for (size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(touching.count({"A" + std::to_string(i), "B" + std::to_string(i)}) > 0, cases[i].meet) << cases[i].what;
}

// Two circles set corner to corner, near enough for their boxes' rooms to overlap but
// not the discs round them, meet the very step they come to touch as both close in on
// a slant (each still within its box's room), near the origin and far out.
TEST_F(ColliderGroupsTest, CirclesClosingInFromCornerToCornerMeetTheStepTheyTouch) {
    struct Case {
        const char* what;
        Vec2 b_at;   // from a
        float pace;  // each one's move along each axis in a step, toward the other
        float a_radius, b_radius;
    };
    const Case cases[] = {
        {"alike", {2.2f, 2.2f}, 0.02f, 1.0f, 1.0f},
        {"alike, slower", {2.2f, -2.2f}, 0.015f, 1.0f, 1.0f},
        {"a small one at a large one's corner", {-2.15f, 2.15f}, 0.02f, 1.6f, 0.35f},
    };
    struct Pair {
        Collider2D *a, *b;
        Vec2 a_step;
        const Case* k;
    };
    std::vector<Pair> pairs;
    for (const Vec2 origin : {Vec2{0.0f, 0.0f}, Vec2{3000.0f, -2000.0f}})
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& k = cases[i];
            const Vec2 at = origin + Vec2{20.0f * static_cast<float>(i), 0.0f};
            const std::string n = std::to_string(pairs.size());
            GameObject* a = member("A" + n, at, k.a_radius, enemy);
            GameObject* b = member("B" + n, at + k.b_at, k.b_radius, enemy);
            const Vec2 toward{k.b_at.x > 0 ? k.pace : -k.pace, k.b_at.y > 0 ? k.pace : -k.pace};
            pairs.push_back({a->get_component<CircleCollider2D>(), b->get_component<CircleCollider2D>(), toward, &k});
        }
    std::set<std::pair<std::string, std::string>> touching;
    std::vector<int> met_at(pairs.size(), -1);
    for (int s = 0; s < 40; ++s) {
        for (const Pair& p : pairs) {
            Transform& ta = p.a->game_object().transform();
            Transform& tb = p.b->game_object().transform();
            ta.set_position(ta.position() + p.a_step);
            tb.set_position(tb.position() - p.a_step);
        }
        step();
        follow_meetings(touching, "closing in");
        for (size_t i = 0; i < pairs.size(); ++i) {
            const std::string n = std::to_string(i);
            const bool met = touching.count({"A" + n, "B" + n}) > 0;
            ASSERT_EQ(met, pairs[i].a->is_touching(*pairs[i].b)) << pairs[i].k->what << ", pair " << i << ", step " << s;
            if (met && met_at[i] < 0) met_at[i] = s;
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i) EXPECT_GT(met_at[i], 0) << pairs[i].k->what;
}

// Each group's members meet exactly the touching members of their own group, on any
// grid the pass makes of them: near the origin or far out (where the positions round
// coarsely), with or without one member far wider than the rest, circles and boxes
// packed so that many pairs only just touch or only just miss, some objects holding a
// second member on a child (on the parent's body, so never meeting it). Then again once
// each has moved its own way.
TEST_F(ColliderGroupsTest, EachGroupMeetsTheTouchingMembersOfItsOwnWhereverTheyLie) {
    constexpr uint8_t kOther = kGroup + 1;
    PhysicsWorld::set_group_handler(kOther, &record);
    struct Placed {
        Collider2D* c;
        uint8_t group;
    };
    std::vector<Placed> placed;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> jitter(-0.002f, 0.002f), shift(-0.3f, 0.3f);
    struct Field {
        Vec2 origin;
        bool wide;
    };
    const Field fields[] = {{{0, 0}, false}, {{5000.0f, 0}, true}, {{1.0e5f, -3.0e4f}, false}, {{-2.0e5f, 1.0e5f}, true}};
    int n = 0;
    for (const Field& f : fields) {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                const std::string name = "M" + std::to_string(n++);
                const Vec2 at = f.origin + Vec2{0.5f * static_cast<float>(i) + jitter(rng), 0.5f * static_cast<float>(j) + jitter(rng)};
                GameObject* g = object(name, at, BodyType::Kinematic);
                g->set_layer(enemy);
                const uint8_t group = j % 2 == 0 ? kOther : kGroup;  // rows of one group each
                Collider2D* c = (i * 9 + j) % 4 == 1 ? static_cast<Collider2D*>(box(g, {0.5f, 0.4f}, true))
                                                     : circle(g, 0.2f + 0.05f * static_cast<float>((i + 2 * j) % 3), true);
                c->set_group(group, &rec(g));
                placed.push_back({c, group});
                if ((i * 9 + j) % 5 == 0) {
                    GameObject* child = object(name + "c", {0.15f, 0.1f}, std::nullopt, g);
                    child->set_layer(enemy);
                    Collider2D* k = circle(child, 0.12f, true);
                    k->set_group(group, &rec(child));
                    placed.push_back({k, group});
                }
            }
        if (f.wide) {
            GameObject* g = object("Wide" + std::to_string(n++), f.origin + Vec2{2.0f, 2.0f}, BodyType::Kinematic);
            g->set_layer(enemy);
            Collider2D* c = circle(g, 1.7f, true);
            c->set_group(kGroup, &rec(g));
            placed.push_back({c, kGroup});
        }
    }
    std::set<std::pair<std::string, std::string>> touching;
    auto check = [&](const char* when) {
        step();
        follow_meetings(touching, when);
        std::set<std::pair<std::string, std::string>> want;
        size_t other_group = 0;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                if (!placed[i].c->is_touching(*placed[j].c)) continue;
                EXPECT_EQ(placed[i].group, placed[j].group) << when;
                std::string x = placed[i].c->game_object().name(), y = placed[j].c->game_object().name();
                if (y < x) std::swap(x, y);
                want.insert({x, y});
                other_group += placed[i].group == kOther;
            }
        EXPECT_GT(want.size(), 150u) << when;
        EXPECT_GT(other_group, 50u) << when;
        EXPECT_EQ(touching, want) << when;
    };
    check("placed");
    for (const Placed& p : placed)
        if (!p.c->game_object().transform().parent()) {
            Transform& t = p.c->game_object().transform();
            t.set_position(t.position() + Vec2{shift(rng), shift(rng)});
        }
    check("moved");
    PhysicsWorld::set_group_handler(kOther, nullptr);
}

// Step after step, while members drift, jump, grow, shrink, turn off and on, hop to a
// layer of their own and back, and new ones join (a few at a time or many at once), the
// meetings that began and have not ended are exactly the touching pairs of the members
// on and in the group's layer.
TEST_F(ColliderGroupsTest, MeetingsFollowTheTouchingPairsAsMembersMoveGrowLeaveAndJoin) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-6.0f, 6.0f), size(0.2f, 1.2f), drift(-0.01f, 0.01f), u(0.0f, 1.0f);
    struct M {
        GameObject* g;
        CircleCollider2D* c;
        Vec2 p;
        float r;
        bool on = true, away = false;
    };
    std::map<std::string, M> ms;
    auto add = [&] {
        const std::string name = "M" + std::to_string(ms.size());
        M m{member(name, {at(rng), at(rng)}, size(rng), enemy), nullptr, {}, 0};
        m.c = m.g->get_component<CircleCollider2D>();
        m.p = m.g->transform().position();
        m.r = m.c->radius();
        ms.emplace(name, m);
    };
    for (int i = 0; i < 120; ++i) add();
    std::set<std::pair<std::string, std::string>> touching;
    for (int s = 0; s < 80; ++s) {
        step();
        for (const Meeting& m : meetings) {
            if (m.began) { EXPECT_TRUE(touching.insert({m.a, m.b}).second) << "step " << s << " " << m.a << " " << m.b; }
            else EXPECT_EQ(touching.erase({m.a, m.b}), 1u) << "step " << s << " " << m.a << " " << m.b;
        }
        meetings.clear();
        std::set<std::pair<std::string, std::string>> want;
        for (auto i = ms.begin(); i != ms.end(); ++i)
            for (auto j = std::next(i); j != ms.end(); ++j) {
                const M &a = i->second, &b = j->second;
                const Vec2 d = a.p - b.p;
                if (a.on && b.on && !a.away && !b.away && d.x * d.x + d.y * d.y < (a.r + b.r) * (a.r + b.r)) want.insert({i->first, j->first});
            }
        ASSERT_EQ(touching, want) << "step " << s;
        // The next step's changes.
        for (auto& [name, m] : ms) {
            const float roll = u(rng);
            if (roll < 0.001f) {  // a jump across the field
                m.p = {at(rng), at(rng)};
            } else if (roll < 0.003f) {
                m.r = size(rng);
                m.c->set_radius(m.r);
            } else if (roll < 0.011f) {  // its meetings end unreported; back on, they begin again
                m.on = !m.on;
                m.c->set_enabled(m.on);
                if (!m.on) std::erase_if(touching, [&](const auto& p) { return p.first == name || p.second == name; });
            } else if (roll < 0.019f) {  // its meetings end as it leaves the layer
                m.away = !m.away;
                m.g->set_layer(m.away ? layer_from_name("Pickup") : enemy);
            } else {
                m.p += Vec2{drift(rng), drift(rng)};
            }
            m.g->transform().set_position(m.p);
        }
        for (int i = 0, n = s == 40 ? 60 : s % 3 == 0 ? 2 : 0; i < n; ++i) add();
    }
}

std::vector<Meeting> met;
void record_met(Component& a, Component& b, bool began) {
    std::string x = a.game_object().name(), y = b.game_object().name();
    if (y < x) std::swap(x, y);
    met.push_back({x, y, began});
}

// Step after step, the meetings that began and have not ended are the pairs the world's
// touch test says touch, among the members of one layer that meet their group:
// while members drift within their rooms or jump out of them (so the kept pairs are swept
// anew while many touch), grow, turn off and on, hop layers, hide under their covers and
// come out, and are destroyed and replaced by new members in their slots, and a few or
// many join at once.
TEST_F(ColliderGroupsTest, MeetingsFollowTheTouchTestThroughCoversRemovalsAndReusedSlots) {
    met.clear();
    PhysicsWorld::set_group_handler(kGroup, &record_met);
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> at(-5.0f, 5.0f), size(0.2f, 0.8f), drift(-0.03f, 0.03f), u(0.0f, 1.0f);
    struct M {
        GameObject* g;
        CircleCollider2D* area;
        CircleCollider2D* cover = nullptr;  // on a child, round the area while large
        bool away = false;
    };
    std::vector<M> ms;
    int made = 0;
    auto add = [&] {
        const std::string name = "M" + std::to_string(made++);
        M m{member(name, {at(rng), at(rng)}, size(rng), enemy), nullptr};
        m.area = m.g->get_component<CircleCollider2D>();
        if (made % 3 == 0) {
            GameObject* c = object(name + "c", {0, 0}, std::nullopt, m.g);
            c->set_layer(enemy);
            m.cover = circle(c, u(rng) < 0.5f ? 1.5f : 0.1f, true);
            m.cover->set_group(kGroup, &rec(c));
            m.area->set_group_cover(m.cover);
        }
        ms.push_back(m);
    };
    for (int i = 0; i < 100; ++i) add();
    auto covered = [](const M& m) { return m.cover && m.cover->enabled() && m.cover->radius() >= m.area->radius(); };
    using Pairs = std::set<std::pair<std::string, std::string>>;
    Pairs touching;
    auto unmet = [&](const Collider2D* c) {
        const std::string& n = c->game_object().name();
        std::erase_if(touching, [&](const auto& p) { return p.first == n || p.second == n; });
    };
    for (int s = 0; s < 120; ++s) {
        step();
        for (const Meeting& m : met) {
            if (m.began) { EXPECT_TRUE(touching.insert({m.a, m.b}).second) << "step " << s << " " << m.a << " " << m.b; }
            else EXPECT_EQ(touching.erase({m.a, m.b}), 1u) << "step " << s << " " << m.a << " " << m.b;
        }
        met.clear();
        std::vector<Collider2D*> meeting;  // the colliders meeting their group now, in its layer or away
        for (const M& m : ms) {
            if (m.area->enabled() && !covered(m)) meeting.push_back(m.area);
            if (m.cover && m.cover->enabled()) meeting.push_back(m.cover);
        }
        Pairs want;
        for (size_t i = 0; i < meeting.size(); ++i)
            for (size_t j = i + 1; j < meeting.size(); ++j)
                if (meeting[i]->game_object().layer() == meeting[j]->game_object().layer() &&
                    meeting[i]->is_touching(*meeting[j])) {
                    std::string x = meeting[i]->game_object().name(), y = meeting[j]->game_object().name();
                    if (y < x) std::swap(x, y);
                    want.insert({x, y});
                }
        ASSERT_FALSE(want.empty());
        std::string extra, missing;
        for (const auto& p : touching)
            if (!want.count(p)) extra += " " + p.first + "-" + p.second;
        for (const auto& p : want)
            if (!touching.count(p)) missing += " " + p.first + "-" + p.second;
        ASSERT_TRUE(extra.empty() && missing.empty()) << "step " << s << ": met but apart:" << extra
                                                      << "; touching but not met:" << missing;
        // The next step's changes; the meetings that end unreported leave `touching` now.
        bool destroyed = false;
        for (size_t i = 0; i < ms.size(); ++i) {
            M& m = ms[i];
            const float roll = u(rng);
            Transform& t = m.g->transform();
            if (roll < 0.004f) {  // its meetings, and its cover's, end unreported
                unmet(m.area);
                if (m.cover) unmet(m.cover);
                destroy(m.g);
                ms.erase(ms.begin() + static_cast<std::ptrdiff_t>(i--));
                destroyed = true;
                continue;
            }
            const bool was_covered = covered(m);
            if (roll < 0.01f) {
                t.set_position({at(rng), at(rng)});
            } else if (roll < 0.015f) {
                m.area->set_radius(size(rng));
            } else if (roll < 0.025f) {
                if (m.area->enabled()) unmet(m.area);
                m.area->set_enabled(!m.area->enabled());
            } else if (roll < 0.035f && m.cover) {
                if (m.cover->enabled()) unmet(m.cover);
                m.cover->set_enabled(!m.cover->enabled());
            } else if (roll < 0.045f && m.cover) {
                m.cover->set_radius(m.cover->radius() > 1.0f ? 0.1f : 1.5f);
            } else if (roll < 0.05f && !m.cover) {
                m.away = !m.away;
                m.g->set_layer(m.away ? player : enemy);
            } else {
                t.set_position(t.position() + Vec2{drift(rng), drift(rng)});
            }
            if (!was_covered && covered(m)) unmet(m.area);
        }
        if (destroyed) engine.step_frame(0.0f);
        for (int i = 0, n = s == 60 ? 40 : s % 4 == 0 ? 3 : 0; i < n; ++i) add();
        while (ms.size() < 100) add();  // in the slots the destroyed ones left
    }
    PhysicsWorld::set_group_handler(kGroup, nullptr);
}

}  // namespace
}  // namespace physics_test
