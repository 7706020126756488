/*
 * Checks how a trait gets its level, its price and its effects, how the hero takes one in, and how
 * one is read from JSON. The level tests fill in an inactive object and then activate it; the
 * frame after that starts the component, which is when a permanent trait loads its stored level,
 * so the store must be written first. Gold is kept in the shared GameLogic::profile and levels in
 * SaveSystem, so the expected numbers depend on the order of purchases, undo and respec.
 */
#include <gtest/gtest.h>

#include <memory>

#include "actors/Equipment.h"
#include "actors/LootFixture.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "foundations/SaveSystem.h"

namespace vexlo {
namespace {

using TraitType = EquipData::TraitType;

class EquipmentTest : public testing::LootFixture {
protected:
    // A trait object with three level records costing 10, 20 and 30 gold.
    Equipment& trait(TraitType type, int id) {
        auto* go = eng::GameObject::create("Trait" + std::to_string(id));
        go->set_active(false);  // started by the test
        auto* e = go->add_component<Equipment>();
        e->type = type;
        e->ID = id;
        e->level1_features.resize(1);
        e->levelup_configuration.resize(3);
        for (int i = 0; i < 3; ++i) {
            e->levelup_configuration[static_cast<size_t>(i)].gold_cost = 10 * (i + 1);
            e->levelup_configuration[static_cast<size_t>(i)].features.resize(1);
        }
        return *e;
    }
};

TEST_F(EquipmentTest, PermanentTraitBuysRefundsAndStoresItsLevel) {
    SaveSystem::SetInt(ProfileState::UpgradeKey(7), 1);
    Equipment& e = trait(TraitType::Persistent, 7);
    e.game_object().set_active(true);
    frames(1);
    EXPECT_EQ(e.level, 1) << "its stored level at start";
    EXPECT_EQ(e.max_level(), 3);
    // At level 1 the next purchase is the second record, so the price is 20 and 100 gold become
    // 80; Undo() gives those 20 back.
    EXPECT_EQ(e.next_level_cost(), 20);
    GameLogic::profile.gold = 100.0f;
    e.levelup();
    EXPECT_EQ(e.level, 2);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 80.0f);
    EXPECT_EQ(SaveSystem::GetInt("Persistent_007", -1), 2);
    EXPECT_EQ(e.effects().size(), 2u) << "records 1 and 2";
    e.Undo();
    EXPECT_EQ(e.level, 1);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 100.0f);
    // From level 1 the two purchases cost 20 + 30 and leave 50 of the 100 gold. At the top there
    // is no next record, and the price reads -1.
    e.levelup();
    e.levelup();
    EXPECT_TRUE(e.is_max_level());
    EXPECT_EQ(e.next_level_cost(), -1);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 50.0f);
    e.Respec();
    EXPECT_EQ(e.level, 0);
    // 50 + (10 + 20 + 30) = 110: level 1 came from the store and was not paid for here, so the
    // profile ends 10 gold above the starting 100.
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 110.0f) << "all three levels refunded, the first one too";
    EXPECT_EQ(SaveSystem::GetInt("Persistent_007", -1), 0);
}

TEST_F(EquipmentTest, ClassTraitHasOneLevelMoreAndItsFirstLevelsEffects) {
    Equipment& e = trait(TraitType::Class, 8);
    e.level = 2;
    e.game_object().set_active(true);
    frames(1);
    EXPECT_EQ(e.level, 2) << "only a permanent trait reads a stored level";
    // Three records plus the first level, whose effects come from level1_features. Record i
    // therefore belongs to level i + 2 here, while for a permanent trait it belongs to level i +
    // 1.
    EXPECT_EQ(e.max_level(), 4);
    const auto fx = e.effects();
    ASSERT_EQ(fx.size(), 2u);
    EXPECT_EQ(fx[0], &e.level1_features[0]);
    EXPECT_EQ(fx[1], &e.levelup_configuration[0].features[0]);
    const float gold = GameLogic::profile.gold;
    e.levelup();
    EXPECT_EQ(e.level, 3);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, gold) << "a class level costs no gold";
    e.level = 9;  // beyond the design data
    // Levels past the records add nothing: one first-level effect and three records give 4.
    EXPECT_EQ(e.effects().size(), 4u);
}

// A gained object carrying a trait is equipment: the hero rebuilds its effects
// rather than its weapon list.
TEST_F(EquipmentTest, AGainedObjectWithATraitIsEquipment) {
    struct Case {
        bool trait;
        bool equip_dirty, weapon_dirty;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.trait);
        const std::string name = c.trait ? "Charm" : "Trinket";
        auto root = std::make_unique<eng::GameObject>(name);
        if (c.trait) root->add_component<Equipment>();
        eng::GameObject& t = engine->templates().add(name, std::move(root));
        // Both flags are cleared in every round, so what is read below was set by this gain alone.
        GameLogic::run.ui_equip_dirty = GameLogic::run.ui_weapon_dirty = false;
        eng::GameObject* gained = hero->gain_or_levelup_weapon(&t);
        ASSERT_NE(gained, nullptr);
        EXPECT_EQ(gained->parent(), hero_object);
        EXPECT_EQ(GameLogic::run.ui_equip_dirty, c.equip_dirty);
        EXPECT_EQ(GameLogic::run.ui_weapon_dirty, c.weapon_dirty);
    }
}

TEST_F(EquipmentTest, ReadsItsDesignFromJson) {
    nlohmann::json j = nlohmann::json::parse(R"({
        "trait_type": "Temporary", "ID": 12, "name": "Lucky Stone",
        "level": 1, "owned": true,
        "levelup_configuration": [{"name": "Level 2", "gold_cost": 40, "features": []}]})");
    auto* go = eng::GameObject::create("Stone");
    auto* e = go->add_component<Equipment>();
    eng::LoadContext ctx;
    eng::component_from_json(*e, j, ctx);
    EXPECT_EQ(e->type, TraitType::Temporary);
    EXPECT_EQ(e->ID, 12);
    EXPECT_EQ(e->name, "Lucky Stone");
    EXPECT_TRUE(e->owned);
    ASSERT_EQ(e->levelup_configuration.size(), 1u);
    EXPECT_EQ(e->levelup_configuration[0].gold_cost, 40);
}

}  // namespace
}  // namespace vexlo
