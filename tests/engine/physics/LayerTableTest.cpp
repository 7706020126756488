/*
 * Checks how a JSON layer table becomes the layer numbers, bit masks and collision rules that
 * objects and the physics world use. Tables written inline go through LayerTable::from_json and
 * are read back directly or handed to a PhysicsWorld, while the tests of scenes, templates and
 * masks look layers up by name in the game's own table. Bad input has to end in a DataError whose
 * text leads to the faulty field, so the failure tests compare message text.
 */
#include "engine/physics/LayerTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace eng;
using json = nlohmann::json;

// Only DataError is caught: an exception of another type escapes to gtest and fails the test, so a
// message returned here also proves the error's type.
std::string error_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(LayerTable, NumbersAreTheFilesWhateverTheOrderOfListingOrLoading) {
    // nlohmann::json keeps object keys sorted, so numbering by position would give Bat 0, Default
    // 1, Wall 2; expecting 3 and 12 shows the written numbers are kept.
    const LayerTable t = LayerTable::from_json(json::parse(R"({"layers": {"Wall": 12, "Bat": 3, "Default": 0}})"), "l.json");
    EXPECT_EQ(t.number("Bat"), 3);
    EXPECT_EQ(t.number("Wall"), 12);
    EXPECT_EQ(t.name(12), "Wall");
    EXPECT_EQ(t.name(4), "");

    // An object read back from JSON keeps its layer by name; a layer without a name by number.
    Engine engine;
    GameObject go("Bat");
    go.set_layer(layer_from_name("Enemy"));
    EXPECT_EQ(object_from_json(object_to_json(go), "x")->layer(), layer_from_name("Enemy"));
    go.set_layer(23);
    EXPECT_EQ(object_from_json(object_to_json(go), "x")->layer(), 23);
}

TEST(LayerTable, AnUnknownNameIsADataErrorNamingTheFileAndField) {
    Engine engine;
    // The parent's layer is valid and the child's is not, so the path must go down to children[0].
    const json bat = json::parse(R"({"name": "Bat", "layer": "Enemy",
                                     "children": [{"name": "Wing", "layer": "Enemyy"}]})");
    const std::string in_template = error_of([&] { object_from_json(bat, "templates/Bat.json"); });
    EXPECT_NE(in_template.find("templates/Bat.json: root.children[0].layer: unknown layer 'Enemyy'"), std::string::npos)
        << in_template;
    EXPECT_NE(in_template.find("physics/layers.json"), std::string::npos) << in_template;

    const std::string in_scene =
        error_of([&] { objects_from_json(json::parse(R"([{"name": "Crate", "layer": 4.5}])"), "scenes/S.json"); });
    EXPECT_NE(in_scene.find("scenes/S.json: objects[0].layer"), std::string::npos) << in_scene;

    const std::string in_code = error_of([] { PhysicsWorld::layer_mask({"Enemy", "Projectil"}); });
    EXPECT_NE(in_code.find("unknown layer 'Projectil'"), std::string::npos) << in_code;
    EXPECT_NE(in_code.find("physics/layers.json"), std::string::npos) << in_code;
    // A misspelt name never becomes a layer of its own.
    EXPECT_NE(error_of([] { layer_from_name("Enemyy"); }), "");
}

TEST(LayerTable, BrokenTablesAreRefusedWithTheFieldPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each table breaks one rule. A layer number is a bit position in a 32-bit mask, hence the
    // limit of 31.
    const std::vector<Case> cases = {
        {R"({"layers": {"A": 1, "B": 1}})", "layers.B: number 1 is already \"A\""},
        {R"({"layers": {"A": 32}})", "layers.A: expected a number from 0 to 31"},
        {R"({"layers": {"A": 1}, "apart": [["A", "Bee"]]})", "apart[0][1]: unknown layer 'Bee'"},
        {R"({"layers": {"A": 1}, "quiet": [["A"]]})", "quiet[0]: expected a pair of layer names"},
        {R"({"layers": {"A": 1}, "crowds": ["A", "C"]})", "crowds[1]: unknown layer 'C'"},
        {R"({"layers": {"A": 1}, "colide": []})", "colide: unknown field"},
        {R"({"apart": []})", "layers: missing"},
    };
    for (const Case& c : cases) {
        const std::string e = error_of([&] { LayerTable::from_json(json::parse(c.text), "t.json"); });
        // A substring search lets the message go on after the expected part.
        EXPECT_NE(e.find(std::string("t.json: ") + c.error), std::string::npos) << c.text << " -> " << e;
    }
}

TEST(LayerTable, PairsApartCrowdsAndQuietPairsReachTheWorld) {
    Engine engine;
    const LayerTable t = LayerTable::from_json(
        json::parse(R"({"layers": {"A": 1, "B": 2, "C": 5},
                        "apart": [["A", "B"]], "crowds": ["C"], "quiet": [["C", "C"]]})"),
        "t.json");
    EXPECT_EQ(t.crowds(), 1u << 5);
    // Masks hold one bit per layer: the pair C, C sets bit 5, giving 32, in layer 5's own mask.
    EXPECT_EQ(t.quiet(5), 1u << 5);
    EXPECT_EQ(t.quiet(1), 0u);
    PhysicsWorld world(t);
    EXPECT_FALSE(world.layers_collide(1, 2));
    // One listed pair parts the layers in both orders.
    EXPECT_FALSE(world.layers_collide(2, 1));
    EXPECT_TRUE(world.layers_collide(1, 1));
    // A quiet pair still collides.
    EXPECT_TRUE(world.layers_collide(5, 5));
}

TEST(LayerTable, TheGamesTableLetsEnemyProjectilesReachTheHero) {
    Engine engine;
    PhysicsWorld world;
    const int projectile = layer_from_name("Projectile"), hero = layer_from_name("Player");
    EXPECT_TRUE(world.layers_collide(projectile, hero));
    EXPECT_FALSE(world.layers_collide(projectile, projectile));
    // Testing the single bit lets the table name other crowds too.
    EXPECT_NE(LayerTable::get().crowds() & (1u << layer_from_name("Enemy")), 0u);
}

}  // namespace
