/*
 * Exercises map markers inside a loaded level. Markers enter the shared listMapObjects of
 * LevelSettings, MapController turns that list into icons around the hero, and chests get arrows
 * that show the way to them. The fixture loads the level and then empties the list, so the tests
 * see just the markers they make. A test builds markers or chests, steps frames so that their
 * start-up code runs, and reads the list, the icons or the arrow's transform. One test needs no
 * level and checks the edge-crossing geometry alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/SpineFixture.h"
#include "engine/core/Templates.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/ArrowBehaviour.h"
#include "interface/MapController.h"
#include "interface/ShowInMap.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

// The helpers read LevelSettings::Instance and GameLogic::run.Player afresh at each call and test
// neither for null, so they may be used only after SetUp has passed its assertions.
class MapMarkersTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Drawn headless, so that sprites learn whether a camera sees them.
        renderer = std::make_unique<eng::RenderSystem>(*engine, std::make_unique<eng::HeadlessBackend>(1280, 720));
        engine->scenes().load_scene_now("Level1");
        // The level's objects need frames to start; the two assertions below rely on the settings
        // and the hero being in place by then.
        frames(2);
        ASSERT_NE(LevelSettings::Instance, nullptr);
        ASSERT_TRUE(GameLogic::run.Player);
        // Entries made by the level itself would upset the exact name lists that the tests
        // compare.
        LevelSettings::Instance->listMapObjects.clear();
    }
    void TearDown() override {
        // The renderer was built on the base fixture's engine, so it is released before the base
        // class tears down.
        renderer.reset();
        SpineFixture::TearDown();
    }
    std::unique_ptr<eng::RenderSystem> renderer;
    // Makes a marker that has not registered yet. Registration waits for the next frame, so a
    // caller can still change fields such as size through the returned pointer.
    ShowInMap* marker(const std::string& name, ShowInMap::Type type, eng::Vec2 at = {}, bool after_visible = false,
                      const std::string& unique = "") {
        eng::GameObject* g = eng::GameObject::create(name);
        // Kept inactive while it is filled in, so that the first activation already sees the type,
        // the visibility rule and the unique name, not their defaults.
        g->set_active(false);
        g->transform().set_position(at);
        auto* m = g->add_component<ShowInMap>();
        m->type = type;
        m->showAfterBecameVisible = after_visible;
        m->unique_name = unique;
        g->set_active(true);
        return m;
    }
    // Lists the entries in their stored order. An empty reference is reported as "dead" instead of
    // being skipped, so a stale entry makes a comparison fail.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (auto& r : LevelSettings::Instance->listMapObjects) out.push_back(r ? r->game_object().name() : "dead");
        return out;
    }
    eng::GameObject* hero() { return GameLogic::run.Player.get(); }
    // Finds an arrow by its target, because its parent changes: the camera while the chest is off
    // screen, the chest once it is in view. Arrows already waiting for destruction do not count.
    // The target is only compared, never dereferenced, which lets a test ask about a chest it has
    // just destroyed.
    eng::GameObject* arrow_of(eng::GameObject* target) {
        for (eng::Scene* s : engine->scenes().loaded_scenes())
            for (ArrowBehaviour* a : s->find_objects_of_type<ArrowBehaviour>(true))
                if (a->targetToFollow.get() == target && !a->game_object().destroy_pending()) return &a->game_object();
        return nullptr;
    }
};

// The markers are made in the order chest, pickup1, fruit, pickup2. The kinds come out as Fruit,
// Pickup, Chest, and pickup2 precedes pickup1 because it registered later.
TEST_F(MapMarkersTest, TheListIsOrderedByKindNewestFirstAndForgetsDestroyedMarkers) {
    marker("chest", ShowInMap::Type::Chest);
    marker("pickup1", ShowInMap::Type::Pickup);
    marker("fruit", ShowInMap::Type::Fruit);
    ShowInMap* p2 = marker("pickup2", ShowInMap::Type::Pickup);
    frames(1);  // markers register on their first frame
    EXPECT_EQ(names(), (std::vector<std::string>{"fruit", "pickup2", "pickup1", "chest"}));
    eng::destroy(&p2->game_object());
    frames(1);
    // The gap has closed: no "dead" entry is left and the others keep their order.
    EXPECT_EQ(names(), (std::vector<std::string>{"fruit", "pickup1", "chest"}));
}

TEST_F(MapMarkersTest, ANamedMarkerWaitsToBeSeenIsRememberedOnceAndJoinsAtOnceLater) {
    // Placed far from the start of the level so that drawing does not reveal it; the test reports
    // the sighting itself by calling on_became_visible.
    ShowInMap* shrine = marker("shrine", ShowInMap::Type::Chest, {500, 500}, true, "Shrine_A");
    frames(2);
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(shrine->added);
    shrine->on_became_visible();
    EXPECT_EQ(names(), (std::vector<std::string>{"shrine"}));
    // A second sighting must add neither a second list entry nor a second copy of the name to the
    // saved text.
    shrine->on_became_visible();
    EXPECT_EQ(names().size(), 1u);
    EXPECT_EQ(SaveSystem::GetString("AllObjectSavedOnMap"), "Shrine_A");
    EXPECT_EQ(GameLogic::profile.listMapSavedObjects, (std::vector<std::string>{"Shrine_A"}));

    // The next run: known by name, it joins on its first frame.
    eng::destroy(&shrine->game_object());
    frames(1);
    // A different object with the same unique name. It is not reported as seen, so the remembered
    // name alone lets it past showAfterBecameVisible.
    marker("shrine again", ShowInMap::Type::Chest, {500, 500}, true, "Shrine_A");
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"shrine again"}));
    EXPECT_EQ(SaveSystem::GetString("AllObjectSavedOnMap"), "Shrine_A");
}

TEST_F(MapMarkersTest, TheMapDrawsMarkersAroundTheHeroClampedToThePanel) {
    const eng::Vec2 q = hero()->transform().position();
    marker("right-below", ShowInMap::Type::Pickup, q + eng::Vec2{30, -10})->size = 32;
    marker("far-left", ShowInMap::Type::Chest, q + eng::Vec2{-80, 0});
    // Registers both markers. Pickups sort before chests, so icon 0 is the pickup and icon 1 the
    // chest; the hero's icon comes last.
    frames(1);
    // A map with a 400 x 300 panel centred on its pivot, scale 4.
    eng::GameObject* root = eng::GameObject::create("MapTest");
    // The map draws when it is activated, so the panel and its size must exist first. No frame is
    // stepped between activation and the checks.
    root->set_active(false);
    root->add_component<eng::ui::RectTransform>();
    auto* map = root->add_component<MapController>();
    auto* panel = eng::GameObject::create("Panel", root)->add_component<eng::ui::RectTransform>();
    panel->set_size_delta({400, 300});
    root->set_active(true);
    ASSERT_EQ(map->listicons.size(), 3u);
    // Both lambdas look the icon up again at each call, because hiding the map empties listicons
    // and showing it fills the list with new icons.
    auto at = [&](size_t k) { return map->listicons[k]->get_component<eng::ui::RectTransform>()->anchored_position(); };
    auto size = [&](size_t k) { return map->listicons[k]->get_component<eng::ui::RectTransform>()->size_delta(); };
    EXPECT_EQ(map->listicons[0]->name(), "object_icon");
    // The offset from the hero times the scale: 30 * 4 = 120 and -10 * 4 = -40.
    EXPECT_NEAR(at(0).x, 120.0f, 1e-3f);
    EXPECT_NEAR(at(0).y, -40.0f, 1e-3f);
    EXPECT_EQ(size(0), (eng::Vec2{32, 32}));
    // Unclamped this would be -80 * 4 = -320, but half the panel's width is 200.
    EXPECT_NEAR(at(1).x, -200.0f, 1e-3f);  // clamped to the left edge
    EXPECT_EQ(map->listicons[2]->name(), "player_icon");
    EXPECT_EQ(at(2), (eng::Vec2{0, 0}));
    EXPECT_EQ(size(2), (eng::Vec2{48, 48}));
    EXPECT_TRUE(map->listicons[0]->get_component<eng::ui::Image>()->preserve_aspect);

    // A panel pivoted at its corner: offsets still start at its centre, where the hero
    // is drawn, and stay inside it.
    root->set_active(false);
    // With the pivot at the corner the panel's centre lies at (200, 150). The pickup moves to 200
    // + 120 = 320 and 150 - 40 = 110, while the chest's 200 - 320 = -120 is clamped to 0.
    panel->set_pivot({0, 0});
    root->set_active(true);
    ASSERT_EQ(map->listicons.size(), 3u);
    EXPECT_NEAR(at(0).x, 320.0f, 1e-3f);
    EXPECT_NEAR(at(0).y, 110.0f, 1e-3f);
    EXPECT_NEAR(at(1).x, 0.0f, 1e-3f);
    EXPECT_EQ(at(2), (eng::Vec2{200, 150}));
    // Back to the centre pivot, so that the next numbers count from the middle again.
    panel->set_pivot({0.5f, 0.5f});

    // Hidden and shown again: redrawn from the hero's new place.
    root->set_active(false);
    EXPECT_TRUE(map->listicons.empty());
    hero()->transform().set_position(q + eng::Vec2{10, 0});
    root->set_active(true);
    ASSERT_EQ(map->listicons.size(), 3u);
    // The marker stayed where it was while the hero moved 10 toward it: (30 - 10) * 4 = 80.
    EXPECT_NEAR(at(0).x, 80.0f, 1e-3f);
}

// The templates are inspected first, without spawning anything. Then one is instantiated, which
// shows that the copy carries the marker and registers on its own.
TEST_F(MapMarkersTest, ChestTemplatesAreMarkedForTheMap) {
    for (auto [name, type] : {std::pair{"WeaponChest", ShowInMap::Type::Chest}, std::pair{"TreasureChest", ShowInMap::Type::Chest},
                              std::pair{"HealthFlask", ShowInMap::Type::Fruit}, std::pair{"MagnetOrb", ShowInMap::Type::Pickup},
                              std::pair{"BombPickup", ShowInMap::Type::Pickup}}) {
        ShowInMap* m = engine->templates().get(name).get_component<ShowInMap>();
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->type, type) << name;
    }
    eng::GameObject* chest = eng::instantiate(engine->templates().get("WeaponChest"), hero()->transform().position());
    frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"WeaponChest"}));
    EXPECT_EQ(LevelSettings::Instance->listMapObjects[0]->icon.name(), "items/weapon_chest");
    (void)chest;
}

TEST_F(MapMarkersTest, AChestArrowRidesTheEdgeSitsAboveTheChestOnceSeenAndGoesWithIt) {
    eng::Camera* cam = LevelSettings::Instance->camera.get();
    ASSERT_NE(cam, nullptr);
    eng::Transform& ct = cam->game_object().transform();
    ASSERT_NE(cam->game_object().get_component_in_children<eng::EdgeCollider2D>(), nullptr);  // "ScreenEdges"
    const eng::Vec2 q = hero()->transform().position();
    // Two chests in different directions, one to the right and one below, so that the arrows cross
    // different sides of the edge line.
    eng::GameObject* chest = eng::instantiate(engine->templates().get("WeaponChest"), q + eng::Vec2{60, 0});
    eng::GameObject* other = eng::instantiate(engine->templates().get("WeaponChest"), q + eng::Vec2{0, -60});
    frames(3);
    eng::GameObject* arrow = arrow_of(chest);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow_of(other), nullptr);
    EXPECT_NE(arrow_of(other), arrow);  // one arrow each
    // Off screen: on the screen's edge where the way to the chest crosses it.
    EXPECT_EQ(arrow->transform().parent(), &ct);
    // Tests the place in three parts. The larger scaled offset is 1 just on the outline of a box
    // with half sizes 12.5 and 7. A zero cross product puts the arrow on the line through the
    // camera and the target, and a positive dot product picks the target's side of it. For d =
    // (60, 0) the arrow belongs at (12.5, 0): the maximum is 1, the cross product 0 and the dot
    // product 750.
    auto expect_on_edge = [&](eng::GameObject* a, eng::GameObject* target) {
        const eng::Vec2 d = target->transform().position() - ct.position();
        const eng::Vec2 at = a->transform().position() - ct.position();
        EXPECT_NEAR(std::max(std::fabs(at.x) / 12.5f, std::fabs(at.y) / 7.0f), 1.0f, 1e-3f);  // on the edge line
        EXPECT_NEAR(at.x * d.y - at.y * d.x, 0.0f, 1e-2f);                                    // toward the target
        EXPECT_GT(at.x * d.x + at.y * d.y, 0.0f);
        // The heading is measured from the arrow's own position, not from the camera.
        const eng::Vec2 to = target->transform().position() - a->transform().position();
        EXPECT_NEAR(a->transform().rotation(), std::atan2(to.y, to.x) * eng::kRad2Deg, 1e-2f);
    };
    expect_on_edge(arrow, chest);
    expect_on_edge(arrow_of(other), other);
    eng::GameObject* icon = arrow->find("chesticon");
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->transform().rotation(), 0.0f, 1e-3f);  // the icon stays upright

    // Without an edge line: on the circle of the view's half height, a little lower.
    eng::GameObject* edges = &cam->game_object().get_component_in_children<eng::EdgeCollider2D>()->game_object();
    // Switching the edge object off makes the arrow fall back to the circle, which needs no
    // collider.
    edges->set_active(false);
    frames(1);
    const float s = cam->orthographic_size;
    const eng::Vec2 d = chest->transform().position() - ct.position();
    const float a = std::atan2(d.y, d.x);
    EXPECT_NEAR(arrow->transform().rotation(), a * eng::kRad2Deg, 1e-3f);
    EXPECT_NEAR(arrow->transform().local_position().x, s * std::cos(a), 1e-3f);
    // In the camera's space the place is (s cos a, s sin a - 0.3); for a chest straight to the
    // right, a = 0 gives (s, -0.3).
    EXPECT_NEAR(arrow->transform().local_position().y, s * std::sin(a) - 0.3f, 1e-3f);
    edges->set_active(true);

    // In view: above the chest, pointing down.
    chest->transform().set_position(ct.position() + eng::Vec2{2, 0});
    frames(3);
    EXPECT_EQ(arrow->transform().parent(), &chest->transform());
    EXPECT_EQ(arrow->transform().local_position(), (eng::Vec2{0, 0.25f}));
    // The remainder folds full turns away, so -90 and 270 degrees both count as pointing down: 270
    // + 90 = 360 leaves 0.
    EXPECT_NEAR(std::remainder(arrow->transform().rotation() + 90.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(icon->transform().rotation(), 0.0f, 1e-3f);

    // Collected: the arrow goes.
    eng::destroy(chest);
    frames(2);
    EXPECT_EQ(arrow_of(chest), nullptr);
    // Only the destroyed chest loses its arrow; the other chest's arrow must survive.
    EXPECT_NE(arrow_of(other), nullptr);
}

TEST(ArrowEdgeCrossing, FirstCrossingWithinReachOfTheLine) {
    eng::GameObject line("Edges");
    auto* edge = line.add_component<eng::EdgeCollider2D>();
    // A box 4 wide and 2 high around the origin. Repeating the first point closes it: without that
    // point there is no bottom side, and the ray to (0, -3) would cross nothing.
    edge->set_points({{-2, -1}, {-2, 1}, {2, 1}, {2, -1}, {-2, -1}});
    struct Case {
        eng::Vec2 d;
        bool crosses;
        eng::Vec2 hit;
    };
    // The first two rays cross one side each. (4, 2) passes exactly through the corner (2, 1),
    // which two segments share. (1, 0) ends inside the box, and (0, 0) has no direction at all.
    for (Case c : {Case{{10, 0}, true, {2, 0}}, Case{{0, -3}, true, {0, -1}}, Case{{4, 2}, true, {2, 1}},
                   Case{{1, 0}, false, {}}, Case{{0, 0}, false, {}}}) {
        // Starts away from every expected answer, so a crossing reported without writing hit fails
        // the comparison.
        eng::Vec2 hit{99, 99};
        EXPECT_EQ(ArrowBehaviour::EdgeCrossing(*edge, {0, 0}, c.d, hit), c.crosses) << c.d.x << "," << c.d.y;
        if (c.crosses) {
            EXPECT_NEAR(hit.x, c.hit.x, 1e-4f);
            EXPECT_NEAR(hit.y, c.hit.y, 1e-4f);
        }
    }
}

TEST_F(MapMarkersTest, NoArrowWithoutAFollowerTemplate) {
    cameraFollow* f = LevelSettings::Instance->camera->game_object().get_component<cameraFollow>();
    ASSERT_NE(f, nullptr);
    // Cleared before the chest is made, because the chest's arrow comes from this template.
    // Without one the chest must still start, just with no arrow.
    f->arrowPrefab = nullptr;
    eng::GameObject* chest = eng::instantiate(engine->templates().get("WeaponChest"), eng::Vec2{60, 0});
    frames(2);
    EXPECT_EQ(arrow_of(chest), nullptr);
}

}  // namespace
}  // namespace vexlo
