/*
 * Checks what one frame makes of a scene: drawing order, culling, lighting, post-processing,
 * tiles, text and screenshots, and whether the number of threads changes the result. A test sets
 * up objects, runs frame(), then reads the renderer's draw order and counts and the back end's
 * triangles and last setup, which describe the frame just run. Where those are too coarse, two
 * tests swap in a renderer with a recording back end of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/ParallelChunks.h"
#include "engine/core/Templates.h"
#include "engine/render/Atlas.h"
#include "engine/render/Light2D.h"
#include "engine/render/PostProcess.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Tilemap.h"

using namespace eng;

namespace vexlo_test {

using RenderSystemTest = RenderFixture;

// Layer outranks order, and order outranks height: ground comes first in spite of its order of 50,
// top last in spite of -5. Within Default, order 0 precedes 1, and of the two at order 0 the one
// at y 2 is drawn before the one at y -2.
TEST_F(RenderSystemTest, SortsByLayerThenOrderThenLowerYInFront) {
    auto* ground = sprite("ground", {0, -3});
    ground->sorting_layer = "Background";
    ground->order_in_layer = 50;
    auto* high = sprite("high", {0, 2});
    auto* low = sprite("low", {0, -2});
    auto* ordered = sprite("ordered", {0, 3});
    ordered->order_in_layer = 1;
    auto* top = sprite("top", {0, 0});
    top->sorting_layer = "Foreground";
    top->order_in_layer = -5;

    frame();
    std::vector<ObjectId> expect = {ground->id(), high->id(), low->id(), ordered->id(), top->id()};
    EXPECT_EQ(renderer->draw_order(), expect);

    // Without y sorting, equal keys keep creation order.
    renderer->set_y_sort(false);
    // The heights are swapped, so y sorting would now put low before high; the unchanged
    // expectation shows that creation order decides.
    low->transform().set_position({0, 2});
    high->transform().set_position({0, -2});
    frame();
    EXPECT_EQ(renderer->draw_order(), expect);
}

TEST_F(RenderSystemTest, UnknownSortingLayerSortsWithDefault) {
    auto* a = sprite("a", {0, 0});
    a->sorting_layer = "NoSuchLayer";
    auto* b = sprite("b", {0, 1});
    b->sorting_layer = "Background";
    frame();
    std::vector<ObjectId> expect = {b->id(), a->id()};
    EXPECT_EQ(renderer->draw_order(), expect);
}

TEST_F(RenderSystemTest, AnAliasSortsAsItsLayerWithNoWarning) {
    std::vector<std::string> warnings;
    // The sink captures the local vector by reference, so it has to be removed before the test
    // returns.
    const int sink = add_log_sink([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    SortingLayers::alias("TestBack", "Background");
    auto* front = sprite("front", {0, 0});
    front->sorting_layer = "Foreground";
    auto* back = sprite("back", {0, 1});
    back->sorting_layer = "TestBack";
    // plain is the higher of the two, at y 2 against 1, so if the alias fell back to Default it
    // would be drawn before back.
    auto* plain = sprite("plain", {0, 2});
    frame();
    EXPECT_EQ(renderer->draw_order(), (std::vector<ObjectId>{back->id(), plain->id(), front->id()}));
    EXPECT_EQ(SortingLayers::order_of("TestBack"), SortingLayers::order_of("Background"));
    // front() is evaluated only when the expectation fails, that is, when there is a warning to
    // show.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    remove_log_sink(sink);
}

// Records the visibility reports its object receives.
class VisibilityProbe : public ComponentOf<VisibilityProbe> {
public:
    static constexpr const char* TypeName = "VisibilityProbe";
    void on_became_visible() override { events.push_back("visible"); }
    void on_became_invisible() override { events.push_back("invisible"); }
    std::vector<std::string> events;
};

TEST_F(RenderSystemTest, VisibilityFollowsTheCamera) {
    auto* s = sprite("enemy", {0, 0});
    auto* probe = s->game_object().add_component<VisibilityProbe>();
    frame();
    EXPECT_TRUE(s->is_visible());
    EXPECT_EQ(probe->events, std::vector<std::string>{"visible"});

    // The view is 17.78 units wide: with the camera at x = -9.3 the sprite (1 unit
    // wide, centred) is still partly in view; at -9.5 it is out.
    camera_object->transform().set_position({-9.3f, 0});
    frame();
    EXPECT_TRUE(s->is_visible());
    EXPECT_EQ(probe->events.size(), 1u);
    // Half the view is 8.89 units, so its right edge goes from -9.3 + 8.89 = -0.41, just over the
    // sprite's left edge at -0.5, to -9.5 + 8.89 = -0.61, just short of it.
    camera_object->transform().set_position({-9.5f, 0});
    frame();
    EXPECT_FALSE(s->is_visible());
    EXPECT_EQ(probe->events, (std::vector<std::string>{"visible", "invisible"}));
    frame();  // no repeat while nothing changes
    EXPECT_EQ(probe->events.size(), 2u);
    camera_object->transform().set_position({0, 0});
    frame();
    EXPECT_EQ(probe->events.back(), "visible");
}

// Destroys its own object from inside the visibility hook, while the frame that reports it is
// still running.
class Destroyer : public ComponentOf<Destroyer> {
public:
    static constexpr const char* TypeName = "Destroyer";
    void on_became_visible() override { destroy(owner()); }
};

// The first frame runs the hook and the second is the one counted: only b is left.
TEST_F(RenderSystemTest, VisibilityHookMayDestroyTheObject) {
    auto* a = sprite("a", {0, 0});
    a->game_object().add_component<Destroyer>();
    sprite("b", {0.1f, 0});
    frame();
    frame();
    EXPECT_EQ(renderer->stats().sprites, 1);
}

// The 30 sprites from x -8 to 6.5 and the coin are in view, the 7 from x 40 to 46 are culled: 38
// renderers, 31 sprites and, at two triangles a quad, 62 triangles.
TEST_F(RenderSystemTest, HeadlessCountsDrawnAndCulledSprites) {
    for (int i = 0; i < 30; ++i) sprite("in", {-8.0f + i * 0.5f, 0});
    for (int i = 0; i < 7; ++i) sprite("out", {40.0f + i, 0});
    sprite("coin", {0, 1}, "items/coin_0");
    frame();
    const RenderStats& st = renderer->stats();
    EXPECT_EQ(st.renderers, 38);
    EXPECT_EQ(st.sprites, 31);
    EXPECT_EQ(st.culled, 7);
    // Two atlases, one texture page: one batch.
    EXPECT_EQ(st.batches, 1);
    EXPECT_EQ(backend->triangles(), 62);
    EXPECT_EQ(renderer->frames_drawn(), 1u);
}

// A drawing size stretches the sprite over it, or tiles it at its own size (the last column cut).
TEST_F(RenderSystemTest, ADrawingSizeStretchesOrTilesTheSprite) {
    eng::SpriteRenderer* s = sprite("ground", {0, 0}, "items/coin_0");
    const eng::Vec2 own = s->sprite.size();
    s->size = {own.x * 2.5f, own.y * 3.0f};
    frame();
    EXPECT_EQ(backend->triangles(), 2);
    EXPECT_NEAR(s->bounds().w, own.x * 2.5f, 1e-4f);
    EXPECT_NEAR(s->bounds().h, own.y * 3.0f, 1e-4f);
    s->tiled = true;
    frame();
    // Tiled, it takes 3 columns, the third half as wide, by 3 rows: 9 quads of 2 triangles, 18 in
    // place of 2.
    EXPECT_EQ(backend->triangles(), 2 * 3 * 3);
}

TEST_F(RenderSystemTest, InactiveAndDisabledRenderersAreNotDrawn) {
    auto* a = sprite("a", {0, 0});
    auto* b = sprite("b", {1, 0});
    b->set_enabled(false);
    frame();
    EXPECT_EQ(renderer->stats().sprites, 1);
    a->game_object().set_active(false);
    frame();
    EXPECT_EQ(renderer->stats().sprites, 0);
    // b is enabled again first, so that its absence afterwards is due to the destruction and not
    // to the earlier disabling.
    b->set_enabled(true);
    destroy(&b->game_object());
    frame();
    frame();
    EXPECT_EQ(renderer->stats().renderers, 0);
}

// Covers two ways of lighting. With a global light alone, no lights are handed over and nothing is
// drawn as lit; once a point light reaches the view, the global light becomes the ambient colour
// and lit sprites go through the light map.
TEST_F(RenderSystemTest, GlobalLightAloneTintsLitSpritesOnly) {
    auto* light = GameObject::create("Global")->add_component<Light2D>();
    light->light_type = LightType::Global;
    light->intensity = 0.5f;
    sprite("lit", {0, 0});
    sprite("unlit", {1, 0})->material = SpriteMaterial::Unlit;
    frame();
    // No light map without point lights: lit colours are multiplied on the way.
    EXPECT_TRUE(backend->last_setup().lights.empty());
    EXPECT_EQ(backend->lit_triangles(), 0);

    auto* lamp = GameObject::create("Lamp")->add_component<Light2D>();
    lamp->radius = 2.0f;
    lamp->color = {1, 0.5f, 0, 1};
    frame();
    ASSERT_EQ(backend->last_setup().lights.size(), 1u);
    EXPECT_FLOAT_EQ(backend->last_setup().ambient.r, 0.5f);
    // Lights are handed over in pixels: at 72 pixels a unit, a radius of 2 units is 144.
    EXPECT_FLOAT_EQ(backend->last_setup().lights[0].radius, 2.0f * 72.0f);
    EXPECT_EQ(backend->lit_triangles(), 2);  // the unlit sprite stays out of the light map
    EXPECT_EQ(backend->triangles(), 4);

    // Off-screen point lights are left out.
    lamp->transform().set_position({50, 0});
    frame();
    EXPECT_TRUE(backend->last_setup().lights.empty());
}

// Contributions are added with no cap at 1. The lamp stands at the origin with an intensity of 1,
// so the sums are 0.25 + 1 = 1.25 at its centre, 0.25 + 0.25 = 0.5 at half its radius and 0.25 + 0
// = 0.25 beyond it.
TEST_F(RenderSystemTest, LightAtSumsGlobalAndPointLights) {
    EXPECT_EQ(Light2D::light_at({0, 0}), (Color{1, 1, 1, 1}));  // no light at all: white
    auto* g = GameObject::create("Global")->add_component<Light2D>();
    g->light_type = LightType::Global;
    g->intensity = 0.25f;
    auto* p = GameObject::create("Lamp")->add_component<Light2D>();
    p->radius = 2.0f;
    EXPECT_FLOAT_EQ(Light2D::light_at({0, 0}).g, 1.25f);
    EXPECT_FLOAT_EQ(Light2D::light_at({1, 0}).g, 0.5f);   // half way: (1 - 0.5)^2
    EXPECT_FLOAT_EQ(Light2D::light_at({3, 0}).g, 0.25f);  // outside the radius
}

TEST_F(RenderSystemTest, PostProcessMultiplier) {
    auto* pp = camera_object->add_component<PostProcess>();
    frame();
    EXPECT_FALSE(backend->last_setup().post_active);
    pp->exposure = 1.0f;
    pp->color_filter = {1, 0.5f, 0.25f, 1};
    frame();
    EXPECT_TRUE(backend->last_setup().post_active);
    // An exposure of 1 doubles the filter: 1, 0.5 and 0.25 become 2, 1 and 0.5, while alpha stays
    // 1.
    EXPECT_EQ(backend->last_setup().post, (Color{2, 1, 0.5f, 1}));
}

// The map starts at x -50 with cells one unit wide, so cell 41 spans -9 to -8 and is the first to
// touch the view's left edge at -8.89; cell 58, from 8 to 9, is the last.
TEST_F(RenderSystemTest, TilemapDrawsOnlyTilesInView) {
    auto* go = GameObject::create("Ground");
    go->transform().set_position({-50, -0.5f});
    auto* map = go->add_component<Tilemap>();
    map->tiles = {Sprite::named("tiles/grass_0"), Sprite::named("tiles/dirt")};
    map->resize(100, 1);
    // Cells with x % 3 == 2 are empty (-1), the others take a sprite by parity: cell 3 gets 3 % 2
    // = 1, the dirt.
    for (int x = 0; x < 100; ++x) map->set_tile(x, 0, x % 3 == 2 ? -1 : x % 2);
    frame();
    // In view: x from -8.9 to 8.9, cells 41..58 (18 cells), 6 of them empty.
    EXPECT_EQ(renderer->stats().tiles, 12);
    EXPECT_EQ(renderer->stats().batches, 1);
    // Reading outside the map gives -1, the same as an empty cell.
    EXPECT_EQ(map->tile(-1, 0), -1);
    EXPECT_EQ(map->tile(2, 0), -1);
    EXPECT_EQ(map->tile(3, 0), 1);
}

TEST_F(RenderSystemTest, TextInWorldAndOnScreen) {
    auto* world = GameObject::create("Label")->add_component<TextRenderer>();
    world->text = "Hello";
    auto* go = GameObject::create("Score");
    go->transform().set_position({4000, 4000});  // screen-space: never culled
    auto* screen = go->add_component<TextRenderer>();
    screen->text = "Score";
    screen->screen_space = true;
    auto* away = GameObject::create("Away");
    away->transform().set_position({100, 0});
    away->add_component<TextRenderer>()->text = "gone";
    frame();
    EXPECT_EQ(renderer->stats().texts, 2);
    EXPECT_EQ(backend->texts(), 2);
    EXPECT_EQ(renderer->stats().culled, 1);
    EXPECT_EQ(renderer->draw_order().back(), screen->id());
}

// Keeps the world's vertices of the last frame.
class VertexRecorder : public HeadlessBackend {
public:
    void begin_frame(const FrameSetup& setup) override {
        HeadlessBackend::begin_frame(setup);
        vertices.clear();
        world = true;
    }
    // Draws made after end_world() are left out, so the record holds world geometry only, in the
    // order of the calls.
    void draw_triangles(int texture, const Vertex* v, int n, const int* idx, int ni, bool lit) override {
        HeadlessBackend::draw_triangles(texture, v, n, idx, ni, lit);
        if (world) vertices.insert(vertices.end(), v, v + n);
    }
    void end_world() override { world = false; }
    std::vector<Vertex> vertices;
    bool world = false;
};

// Reports each visibility change into one list shared by every probe.
class VisibilityLog : public ComponentOf<VisibilityLog> {
public:
    static constexpr const char* TypeName = "VisibilityLog";
    // Set only while frame_on() runs a frame. The hooks use it with no null check, so it must
    // point at a list whenever a frame can change visibility.
    static inline std::vector<std::pair<ObjectId, bool>>* log = nullptr;
    void on_became_visible() override { log->emplace_back(game_object().id(), true); }
    void on_became_invisible() override { log->emplace_back(game_object().id(), false); }
};

// A crowd of renderers over five chunks of the collect (an odd number of sorted runs to
// merge, with the texts' and the tilemap's), of mixed layers, orders and heights, with
// texts and a tilemap among the sprites: on one thread and on several,
// drawn in the order of one sort over them all, each sprite's quad at its own place,
// and the visibility reports in the order the renderers were made.
TEST_F(RenderSystemTest, ACrowdInChunksIsSortedAndReportedAsOneList) {
    // The old renderer goes before its replacement is made. The new one owns the recorder, so the
    // raw pointer kept here is good for as long as that renderer lives.
    renderer.reset();
    auto rec = std::make_unique<VertexRecorder>();
    VertexRecorder* recorder = rec.get();
    renderer = std::make_unique<RenderSystem>(*engine, std::move(rec));
    const char* layers[] = {"Background", "Default", "Foreground"};
    struct Made {
        Renderer* r;
        int layer, order;
        float y;
        bool sprite;
    };
    std::vector<Made> made;
    // Positions and keys come from remainders, so the crowd is the same on each run. Layer, order
    // and height repeat together after 3 * 5 * 19 = 285 renderers, so 2100 of them put 7 or 8 on a
    // key, and creation order has to settle the ties.
    for (int i = 0; i < 2100; ++i) {
        const float x = static_cast<float>((i * 37) % 61) * 0.5f - 15.0f;  // about half in view
        const float y = static_cast<float>((i * 53) % 19) * 0.5f - 4.5f;
        const int layer = (i * 7) % 3, order = (i * 11) % 5 - 2;
        Renderer* r;
        // Nine texts, from i = 7 to 2007 in steps of 250; every other one, starting with the
        // first, is screen-space, which makes five.
        if (i % 250 == 7) {
            auto* t = GameObject::create("label")->add_component<TextRenderer>();
            t->text = "label";
            t->screen_space = i % 500 == 7;
            r = t;
        } else if (i == 600) {
            auto* map = GameObject::create("map")->add_component<Tilemap>();
            map->resize(2, 2);
            r = map;
        } else {
            r = sprite("enemy", {x, y});
        }
        r->transform().set_position({x, y});
        r->sorting_layer = layers[layer];
        r->order_in_layer = order;
        r->game_object().add_component<VisibilityLog>();
        made.push_back({r, SortingLayers::order_of(layers[layer]), order, y, r->kind() == Renderer::Kind::Sprite});
    }
    struct Seen {
        std::vector<ObjectId> order;
        std::vector<Vertex> vertices;
        std::vector<std::pair<ObjectId, bool>> reports;
    };
    const int threads = ParallelChunks::threads();
    // Runs a single frame on n threads and copies what it left, as the next frame overwrites it.
    // The log points into the local seen, so it is cleared before seen is returned.
    auto frame_on = [&](int n) {
        ParallelChunks::set_threads(n);
        Seen seen;
        VisibilityLog::log = &seen.reports;
        frame();
        seen.order = renderer->draw_order();
        seen.vertices = recorder->vertices;
        VisibilityLog::log = nullptr;
        return seen;
    };
    const Seen one = frame_on(1);
    // One sort over every renderer in view (screen-space texts drawn last, sorted apart).
    std::vector<size_t> in_view, on_screen;
    for (size_t i = 0; i < made.size(); ++i) {
        auto* t = dynamic_cast<TextRenderer*>(made[i].r);
        // Screen-space texts are expected whether or not they lie in the camera's view; the rest
        // only if the frame just run found them visible.
        if (t && t->screen_space) on_screen.push_back(i);
        else if (made[i].r->is_visible()) in_view.push_back(i);
    }
    // Height has its sign turned so that a higher y comes first. The index at the end makes the
    // keys unique, so std::sort, which isn't stable, has only one possible result.
    auto drawn_before = [&](size_t a, size_t b) {
        return std::tuple(made[a].layer, made[a].order, -made[a].y, a) < std::tuple(made[b].layer, made[b].order, -made[b].y, b);
    };
    std::sort(in_view.begin(), in_view.end(), drawn_before);
    std::sort(on_screen.begin(), on_screen.end(), drawn_before);
    std::vector<ObjectId> expect;
    for (size_t i : in_view) expect.push_back(made[i].r->id());
    for (size_t i : on_screen) expect.push_back(made[i].r->id());
    ASSERT_GT(in_view.size(), 800u);
    ASSERT_LT(in_view.size(), 1900u);
    EXPECT_EQ(one.order, expect);
    // Each sprite's four corners centre on its place on the screen, in the order drawn.
    size_t v = 0;
    for (size_t i : in_view) {
        // Texts and the map are passed over without moving v: the walk counts on sprites alone
        // adding vertices to the record, four to a sprite.
        if (!made[i].sprite) continue;
        ASSERT_LE(v + 4, one.vertices.size());
        Vec2 centre{};
        for (int k = 0; k < 4; ++k) centre = centre + Vec2{one.vertices[v + k].x, one.vertices[v + k].y} * 0.25f;
        auto* s = static_cast<SpriteRenderer*>(made[i].r);
        const Vec2 size = s->drawn_size(), pivot = s->sprite.pivot();
        const Vec2 p = s->transform().position();
        // The position marks the pivot, so the centre is off by (0.5 - pivot) times the size: a
        // pivot at 0.125 of a height of 1 puts the centre 0.375 above the position.
        const Vec2 want = camera->world_to_screen({p.x + (0.5f - pivot.x) * size.x, p.y + (0.5f - pivot.y) * size.y});
        EXPECT_NEAR(centre.x, want.x, 0.01f);
        EXPECT_NEAR(centre.y, want.y, 0.01f);
        v += 4;
    }
    // The first frame reports every renderer in view, in the order they were made.
    std::vector<std::pair<ObjectId, bool>> reports;
    // Nothing had been seen before that frame, so a visible renderer is a reported one, and none
    // is reported as leaving.
    for (const Made& m : made)
        if (m.r->is_visible()) reports.emplace_back(m.r->game_object().id(), true);
    EXPECT_EQ(one.reports, reports);

    // The camera moves: some leave the view and others come in, on several threads.
    camera_object->transform().set_position({3.0f, 1.0f});
    // Goes from the origin to (3, 1) on four threads. The same move is made below on one, so both
    // lists of reports start from the same state.
    const Seen several = frame_on(4);
    camera_object->transform().set_position({0.0f, 0.0f});
    // Back to the start between the two moves: without it the second would change nothing and have
    // nothing to report.
    const Seen back_on_one = frame_on(1);
    camera_object->transform().set_position({3.0f, 1.0f});
    const Seen again_on_one = frame_on(1);
    ParallelChunks::set_threads(threads);
    EXPECT_FALSE(several.reports.empty());
    EXPECT_EQ(several.order, again_on_one.order);
    EXPECT_EQ(several.reports, again_on_one.reports);
    ASSERT_EQ(several.vertices.size(), again_on_one.vertices.size());
    for (size_t i = 0; i < several.vertices.size(); ++i) {
        EXPECT_EQ(several.vertices[i].x, again_on_one.vertices[i].x);
        EXPECT_EQ(several.vertices[i].y, again_on_one.vertices[i].y);
    }
    EXPECT_EQ(back_on_one.order, one.order);
}

// Keeps every call of a frame's triangles; each atlas is a texture of its own, and one
// atlas's image fails to load.
class TriangleLog : public HeadlessBackend {
public:
    struct Call {
        int texture;
        bool lit, world;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    TexturePlace place(const Atlas& atlas) override {
        TexturePlace p = HeadlessBackend::place(atlas);
        // A texture of -1 stands for the image that failed. The other atlases get different
        // numbers, so going from one to another is a change of texture and ends the batch.
        p.texture = atlas.name() == "fixtures" ? -1 : atlas.index();
        p.x = 8.0f * static_cast<float>(atlas.index());
        return p;
    }
    void begin_frame(const FrameSetup& setup) override {
        HeadlessBackend::begin_frame(setup);
        calls.clear();
        world = true;
    }
    void draw_triangles(int texture, const Vertex* v, int n, const int* idx, int ni, bool lit) override {
        HeadlessBackend::draw_triangles(texture, v, n, idx, ni, lit);
        calls.push_back({texture, lit, world, {v, v + n}, {idx, idx + ni}});
    }
    void end_world() override { world = false; }
    std::vector<Call> calls;
    bool world = false;
};

// A plain sprite's quad is made while the renderers are collected, once its atlas has a
// place; the first frame places the atlases as it draws, sprite by sprite. Both give the
// back end the same calls, to the bit: batches, textures, light, corners, colours and
// texture coordinates, among dissolving and tiled sprites, turned, flipped, scaled and
// parented ones, under each kind of light, with the collect on several threads.
TEST_F(RenderSystemTest, QuadsMadeInTheCollectDrawAsSpritesDrawnOneByOne) {
    const char* sprites[] = {"actors/hero_0", "items/coin_0", "enemies/beetle_down_0", "fixtures/cairn", "items/chest"};
    GameObject* parent = GameObject::create("parent");
    parent->transform().set_position({0.5f, -0.25f});
    parent->transform().set_local_rotation(20.0f);
    parent->transform().set_local_scale({1.5f, 0.75f});
    // The different divisors make the effects overlap: sprite 122 is a coin turned by 33 degrees,
    // flipped in x and scaled by a negative height. Places run from x -9 to 9, just past the
    // view's 8.89 on both sides.
    for (int i = 0; i < 1300; ++i) {
        const float x = static_cast<float>((i * 37) % 61) * 0.3f - 9.0f;
        const float y = static_cast<float>((i * 53) % 19) * 0.6f - 5.5f;
        SpriteRenderer* s = sprite("s", {x, y}, sprites[(i * 3) % 5]);
        s->order_in_layer = i % 3;
        s->color = {1.0f, 0.2f * static_cast<float>(i % 5), 0.7f, i % 4 == 0 ? 0.5f : 1.0f};
        if (i % 4 == 1) s->material = SpriteMaterial::Unlit;
        if (i % 5 == 2) s->transform().set_local_rotation(33.0f);
        s->flip_x = i % 7 == 3;
        s->flip_y = i % 11 == 4;
        if (i % 13 == 5) s->transform().set_local_scale({1.25f, -0.5f});
        if (i % 17 == 6) s->transform().set_parent(&parent->transform());
        if (i % 97 == 7) s->integrity = 0.6f;
        if (i % 89 == 8) {
            s->size = s->sprite.size() * 2.5f;
            s->tiled = true;
        }
    }
    const int threads = ParallelChunks::threads();
    ParallelChunks::set_threads(4);
    // The cases cover colours left alone, colours multiplied by a global light, and the light map
    // that a point light brings in.
    enum class Light { None, Global, GlobalAndLamp };
    for (Light light : {Light::None, Light::Global, Light::GlobalAndLamp}) {
        SCOPED_TRACE(static_cast<int>(light));
        std::vector<GameObject*> lights;
        if (light != Light::None) {
            lights.push_back(GameObject::create("Global"));
            auto* g = lights.back()->add_component<Light2D>();
            g->light_type = LightType::Global;
            g->intensity = 0.6f;
            g->color = {1.0f, 0.8f, 0.5f, 1.0f};
        }
        if (light == Light::GlobalAndLamp) {
            lights.push_back(GameObject::create("Lamp"));
            lights.back()->add_component<Light2D>()->radius = 3.0f;
        }
        // A new renderer has no atlas placed.
        renderer.reset();
        auto log = std::make_unique<TriangleLog>();
        TriangleLog* calls = log.get();
        renderer = std::make_unique<RenderSystem>(*engine, std::move(log));
        frame();
        // A copy, since begin_frame() clears the list when the second frame starts. This frame
        // placed the atlases as it drew; the next one finds them placed.
        const std::vector<TriangleLog::Call> placing = calls->calls;
        const std::vector<ObjectId> placing_order = renderer->draw_order();
        const RenderStats placing_stats = renderer->stats();
        frame();
        ASSERT_EQ(calls->calls.size(), placing.size());
        EXPECT_GT(placing.size(), 20u);  // the textures take turns
        for (size_t c = 0; c < placing.size(); ++c) {
            const TriangleLog::Call &a = placing[c], &b = calls->calls[c];
            EXPECT_EQ(a.texture, b.texture);
            EXPECT_EQ(a.lit, b.lit);
            EXPECT_EQ(a.world, b.world);
            EXPECT_EQ(a.indices, b.indices);
            ASSERT_EQ(a.vertices.size(), b.vertices.size());
            // Bytes are compared, not values, so even 0.0 against -0.0 would count as a
            // difference.
            EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vertex))) << c;
        }
        EXPECT_EQ(renderer->draw_order(), placing_order);
        EXPECT_EQ(renderer->stats().sprites, placing_stats.sprites);
        EXPECT_EQ(renderer->stats().batches, placing_stats.batches);
        EXPECT_LT(renderer->stats().sprites, renderer->stats().visible);  // the failed atlas draws nothing
        EXPECT_EQ(renderer->stats().point_lights, light == Light::GlobalAndLamp ? 1 : 0);
        // The pass takes its lights away with it, or the next one would be lit by them as well.
        for (GameObject* l : lights) destroy(l);
    }
    ParallelChunks::set_threads(threads);
}

// A request that can't be met is settled within the frame: it ends with an error that mentions the
// window and isn't left pending to be tried again.
TEST_F(RenderSystemTest, ScreenshotWithoutWindowFailsCleanly) {
    renderer->request_screenshot(::testing::TempDir() + "/never.png");
    frame();
    EXPECT_FALSE(renderer->screenshot_written());
    EXPECT_NE(renderer->screenshot_error().find("window"), std::string::npos);
    EXPECT_FALSE(renderer->screenshot_pending());
}

// The copy is drawn beside the original with the same fields, and goes on being drawn once the
// original is destroyed.
TEST_F(RenderSystemTest, CopiesOfRenderersRegisterOnTheirOwn) {
    auto* s = sprite("original", {0, 0});
    s->color = {1, 0, 0, 0.5f};
    s->flip_x = true;
    GameObject* copy = instantiate(s->game_object(), Vec2{1, 0});
    frame();
    EXPECT_EQ(renderer->stats().sprites, 2);
    auto* cs = copy->get_component<SpriteRenderer>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->sprite, s->sprite);
    EXPECT_TRUE(cs->flip_x);
    EXPECT_EQ(cs->color, s->color);
    destroy(&s->game_object());
    frame();
    frame();
    EXPECT_EQ(renderer->stats().sprites, 1);
}

}  // namespace vexlo_test
