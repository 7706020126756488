/*
 * Checks the data that drawing rests on: sprites looked up by an "atlas/region" name, components
 * read from JSON and written back, atlas regions against their images, and font files found by
 * family name. Names are resolved when they are read, so a bad one raises a DataError at once, and
 * the tests look inside its message for what a data author needs to find the mistake.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RenderFixture.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "engine/render/Assets.h"
#include "engine/render/Tilemap.h"
#include "engine/text/Font.h"

using namespace eng;

namespace vexlo_test {

using SpriteTest = RenderFixture;

TEST_F(SpriteTest, AtlasDescriptionGivesSizePivotAndRect) {
    Sprite hero = Sprite::named("actors/hero_0");
    EXPECT_EQ(hero.name(), "actors/hero_0");
    EXPECT_EQ(hero.size(), (Vec2{1.0f, 1.0f}));  // 32 pixels at 32 per unit
    EXPECT_FLOAT_EQ(hero.pivot().y, 0.125f);
    EXPECT_EQ(hero.data()->rect, (Rect{0, 0, 32, 32}));
    EXPECT_EQ(Sprite::named("items/coin_0").data()->atlas->name(), "items");

    auto* s = sprite("hero", {2, 3});
    Rect b = s->bounds();
    // The pivot sits on the position (2, 3), half way across and 0.125 up, so the rectangle starts
    // at 2 - 0.5 = 1.5 and 3 - 0.125 = 2.875. Flipped, the pivot is 0.875 up and the bottom drops
    // to 2.125.
    EXPECT_FLOAT_EQ(b.x, 1.5f);
    EXPECT_FLOAT_EQ(b.y, 3.0f - 0.125f);
    s->flip_y = true;  // mirrored about the pivot
    EXPECT_FLOAT_EQ(s->bounds().y, 3.0f - 0.875f);
    s->transform().set_local_scale({2, 2});
    EXPECT_FLOAT_EQ(s->bounds().w, 2.0f);
}

TEST_F(SpriteTest, UnknownSpriteNamesRaiseDataErrorNamingThem) {
    for (const char* bad : {"actors/no_such_region", "no_such_atlas/hero_0", "hero_0", "actors/", "../x/y"}) {
        try {
            Sprite::named(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const DataError& e) {
            // The name must appear whole and in quotes, even when only its atlas or its region is
            // at fault.
            EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
        }
    }
}

TEST_F(SpriteTest, SpriteFieldsReadFromJsonByName) {
    auto j = nlohmann::json::parse(R"({"name": "Bat", "components": [
        {"type": "SpriteRenderer", "sprite": "actors/bat_0", "color": [1, 0, 0, 0.5],
         "material": "Unlit", "sorting_layer": "Foreground", "order_in_layer": 3}]})");
    auto go = object_from_json(j, "bat.json");
    auto* s = go->get_component<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite.name(), "actors/bat_0");
    EXPECT_EQ(s->material, SpriteMaterial::Unlit);
    EXPECT_EQ(s->order_in_layer, 3);
    EXPECT_EQ(component_to_json(*s)["sprite"], "actors/bat_0");

    j["components"][0]["sprite"] = "actors/bat_9";
    try {
        object_from_json(j, "bat.json");
        FAIL() << "unknown sprite accepted";
    } catch (const DataError& e) {
        std::string m = e.what();
        // The message has to lead to the mistake: the file, the field and the value.
        EXPECT_NE(m.find("bat.json"), std::string::npos) << m;
        EXPECT_NE(m.find("sprite"), std::string::npos) << m;
        EXPECT_NE(m.find("'actors/bat_9'"), std::string::npos) << m;
    }
}

TEST_F(SpriteTest, TilemapRowsRoundTrip) {
    auto j = nlohmann::json::parse(R"({"name": "Ground", "components": [
        {"type": "Tilemap", "tiles": ["tiles/grass_0", "tiles/dirt"], "rows": ["01.", "1"]}]})");
    auto go = object_from_json(j, "ground.json");
    auto* t = go->get_component<Tilemap>();
    ASSERT_NE(t, nullptr);
    // The longest row sets the width; the shorter "1" is filled up with empty cells, which is why
    // it is written back as "1..".
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->tile(0, 1), 0);  // the top row is listed first
    EXPECT_EQ(t->tile(1, 1), 1);
    EXPECT_EQ(t->tile(2, 1), -1);
    EXPECT_EQ(t->tile(0, 0), 1);
    EXPECT_EQ(t->tile(1, 0), -1);
    EXPECT_EQ(component_to_json(*t)["rows"], (nlohmann::json{"01.", "1.."}));

    // A row takes tile indices and '.' for an empty cell; '#' is neither, so the load fails.
    j["components"][0]["rows"] = {"0#"};
    EXPECT_THROW(object_from_json(j, "ground.json"), DataError);
}

TEST_F(SpriteTest, EveryAtlasRegionFitsItsImage) {
    for (const char* name : {"actors", "items", "tiles"}) {
        const Atlas& a = Assets::get().atlas(name);
        ASSERT_GT(a.width(), 0) << name;
        for (auto& [r, d] : a.regions()) {
            EXPECT_LE(d->rect.x_max(), a.width()) << d->name;
            EXPECT_LE(d->rect.y_max(), a.height()) << d->name;
        }
    }
}

TEST(FontTest, FindsInstalledFontsAndNamesMissingOnes) {
    // This needs both font families installed on the machine that runs the tests.
    EXPECT_NE(Font::find_file("DejaVu Sans").find("DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(Font::find_file("WenQuanYi Micro Hei").find("wqy-microhei.ttc"), std::string::npos);
    try {
        Font::find_file("No Such Family");
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("'No Such Family'"), std::string::npos);
    }
    // Unlike find_file(), this one answers a family it can't find with an empty string and doesn't
    // throw.
    EXPECT_EQ(Font::try_find_file("../../etc/passwd"), "");
}

}  // namespace vexlo_test
