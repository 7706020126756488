/*
 * Checks the breakable props of Level1 in three steps: their templates, the registry filled once
 * the scene has loaded, and one crate broken by repeated hits. The registry keeps props and ids in
 * two parallel lists, and breaking a prop moves its id from there to the broken ids.
 */
#include <gtest/gtest.h>

#include <set>

#include "actors/Destructable.h"
#include "control/LevelFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {
namespace {

class Level1BreakablesTest : public testing::LevelFixture {};

TEST_F(Level1BreakablesTest, PropsStandOnTheMapRegisteredByIdAndBreakIntoCoinsAndDebris) {
    for (const char* name : {"Crate", "Barrel", "Pot"}) {
        eng::GameObject& t = engine->templates().get(name);
        EXPECT_TRUE(t.compare_tag("Destructable")) << name;
        auto* d = t.get_component<Destructable>();
        ASSERT_NE(d, nullptr) << name;
        EXPECT_TRUE(d->dropSet) << name;
        EXPECT_TRUE(d->sprite_renderer() || t.get_component<eng::SpriteRenderer>()) << name;
    }
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    ASSERT_NE(LevelSettings::Instance, nullptr);
    LevelSettings& l = *LevelSettings::Instance;
    frames(1);
    DestructableRegistry& r = l.destructables;
    ASSERT_GE(r.allDestructables.size(), 12u);
    std::set<std::string> kinds;
    // Index i must mean the same prop in both lists. The ids rise strictly, which also rules out
    // duplicates.
    for (size_t i = 0; i < r.allDestructables.size(); ++i) {
        Destructable* d = r.allDestructables[i].get();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->MyInstanceId, r.allDestructableIds[i]);
        if (i) {
            EXPECT_LT(r.allDestructableIds[i - 1], r.allDestructableIds[i]);
        }
        // Cuts the name at its first space, so "Crate 3" counts as "Crate"; a name without a space
        // is kept whole.
        kinds.insert(d->game_object().name().substr(0, d->game_object().name().find(' ')));
        EXPECT_FLOAT_EQ(d->hp(), static_cast<float>(d->max_hp));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Barrel", "Crate", "Pot"}));

    Destructable& crate = *r.allDestructables.front();
    const int64_t id = crate.MyInstanceId;
    // Taken before the crate breaks, like the id: the plain reference must not be used once the
    // object is gone, whereas this handle then reads as null.
    eng::Ref<eng::GameObject> go(&crate.game_object());
    const size_t coins_before = l.drops.drop_gold_objects.size();
    // Stops after ten hits, so a crate that never breaks fails the next check instead of looping
    // forever.
    for (int i = 0; i < 10 && crate.is_alive(); ++i) crate.applyDamage(100, false, {1, 0}, false, 0);
    EXPECT_FALSE(crate.is_alive());
    EXPECT_EQ(l.drops.drop_gold_objects.size(), coins_before + 2);  // the surviving hit and the breaking one
    EXPECT_EQ(r.broken_ids(), std::vector<int64_t>{id});
    EXPECT_EQ(r.find(id), nullptr);
    frames(40);
    EXPECT_FALSE(go.get());
    // Nothing about the props themselves (the save store may log about other test processes).
    for (const std::string& w : warnings)
        for (const char* name : {"Destructable", "Crate", "Barrel", "Pot", "MyInstanceId"})
            EXPECT_EQ(w.find(name), std::string::npos) << w;
}

}  // namespace
}  // namespace vexlo
