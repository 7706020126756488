// The first level's cheat screen, opened as the debug mode's key opens it: its lists,
// and what each apply does to the running game.
#include "interface/CheatScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "control/SpineFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Dropdown.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/kit/ScreenStack.h"

namespace vexlo {
namespace {

// Runs the cheat screen inside a real loaded level. The fixture does not own screen and hero: they
// belong to the level's scene and are good only until TearDown shuts the scenes down. Each test
// starts with the screen closed and calls open() itself.
class CheatScreenTest : public testing::SpineFixture {
protected:
    // The physics world and the debug mode are both set before the level loads, so the level's
    // objects find them from their first frame. A failed ASSERT here makes gtest skip the test
    // body, which is why the bodies use screen and hero without checking them again.
    void SetUp() override {
        SpineFixture::SetUp();
        physics = std::make_unique<eng::PhysicsWorld>();
        GameLogic::process.DebugMode = true;
        engine->scenes().load_scene_now("Level1");
        frames(2);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        eng::GameObject* s = GUILogic::Instance->game_object().find("xCheatsScreen");
        ASSERT_NE(s, nullptr);
        screen = s->get_component<CheatScreen>();
        ASSERT_NE(screen, nullptr);
        hero = LevelSettings::Instance->hero();
        ASSERT_NE(hero, nullptr);
    }
    void TearDown() override {
        // The scenes go before the physics world, so that nothing in the level outlives the world
        // it was running in.
        engine->scenes().shutdown();
        physics.reset();
        SpineFixture::TearDown();
    }
    // This goes through the toggle, so call it only while the screen is closed; a second call in a
    // row would ask for the opposite. The 40 frames give the opening time to finish before the top
    // of the stack is compared.
    void open() {
        GUIPauseControl::ToggleCheatsMenu();
        frames(40);
        ASSERT_EQ(ScreenStack::get().top(), screen);
    }
    // Precondition: name is an object below the screen and carries a Dropdown.
    eng::ui::Dropdown& drop(const char* name) {
        return *screen->game_object().find(name)->get_component<eng::ui::Dropdown>();
    }
    std::vector<std::string> options(const char* name) {
        std::vector<std::string> out;
        for (const auto& o : drop(name).options) out.push_back(o.text);
        return out;
    }
    // Gives -1 when the text is absent, so a caller has to check the result before using it as a
    // dropdown value.
    static int index_of(const std::vector<std::string>& list, const std::string& s) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == s) return static_cast<int>(i);
        return -1;
    }
    // Looks the weapon up by id, because the hero's weapon shares the id of its template. Weapons
    // already marked for destruction are passed over, so a replaced weapon does not count as held.
    WeaponController* held(int id) {
        for (WeaponController* w : hero->all_weapons())
            if (w->unique_id == id && !w->game_object().destroy_pending()) return w;
        return nullptr;
    }
    // A reference cannot say "not found", so an unknown name throws and ends the test there.
    Game_Equip& class_named(const std::string& name) {
        for (auto& c : GameLogic::profile.game_classes)
            if (c->data->name == name) return *c;
        throw std::runtime_error("no class " + name);
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    CheatScreen* screen = nullptr;
    PlayerLogic* hero = nullptr;
};

TEST_F(CheatScreenTest, ListsAreFilledOnceFromTheLevelTheHeroAndTheFirstOfEachKind) {
    open();
    EXPECT_TRUE(GameLogic::run.Paused);
    // Waves by minute, names as the level has them.
    const auto waves = options("xWaveDrop");
    ASSERT_EQ(waves.size(), LevelSettings::Instance->spawnWaves.size());
    // Neighbours are compared from index 1 on; two waves at the same minute are in order.
    for (size_t i = 1; i < screen->sorted_waves.size(); ++i)
        EXPECT_LE(screen->sorted_waves[i - 1].delayMinutes, screen->sorted_waves[i].delayMinutes);
    EXPECT_EQ(options("xEquipSlotDrop").size(), static_cast<size_t>(hero->equip_slots_c));
    EXPECT_EQ(options("xWeaponSlotDrop").size(), static_cast<size_t>(hero->weapon_slots_c));
    const auto classes = options("xEquipTypeDrop");
    // The extra entry is "None" at index 0, so option i stands for game_classes[i - 1]. The weapon
    // list below is shifted the same way.
    ASSERT_EQ(classes.size(), GameLogic::profile.game_classes.size() + 1);
    EXPECT_EQ(classes[0], "None");
    EXPECT_EQ(classes[1], GameLogic::profile.game_classes[0]->data->name);
    const auto weapons = options("xWeaponTypeDrop");
    ASSERT_EQ(weapons.size(), GameLogic::Instance->weaponObjects.size() + 1);
    EXPECT_EQ(weapons[1], GameLogic::Instance->weaponObjects[0]->name());
    // Level lists sized by the first of each kind.
    EXPECT_EQ(options("xEquipLevelDrop").size(), static_cast<size_t>(GameLogic::profile.game_classes[0]->max_level() + 1));
    const auto* first_weapon = GameLogic::Instance->weaponObjects[0]->get_component<WeaponController>();
    EXPECT_EQ(options("xWeaponLevelDrop").size(), static_cast<size_t>(first_weapon->max_level()));
    ASSERT_TRUE(GameLogic::profile.game_unlocks && !GameLogic::profile.game_unlocks->empty());
    EXPECT_EQ(options("xUnlockLevelDrop").size(),
              (*GameLogic::profile.game_unlocks)[0]->data->levelup_configuration.size() + 1);
    // The hero's first weapon shows in slot 0.
    ASSERT_FALSE(hero->all_weapons().empty());
    const WeaponController* w0 = hero->all_weapons()[0];
    EXPECT_EQ(options("xWeaponTypeDrop")[drop("xWeaponTypeDrop").value()], w0->game_object().name());
    EXPECT_EQ(drop("xWeaponLevelDrop").value(), w0->level);
    // Resume closes and the game runs on; the lists stay as they were at the next opening.
    screen->OnResume();
    frames(40);
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_FALSE(screen->game_object().active_self());
    // Changed while the screen is closed: if opening filled the lists again or reset them, the 2
    // would be lost.
    drop("xWaveDrop").set_value(2);
    open();
    EXPECT_EQ(options("xWaveDrop"), waves);
    EXPECT_EQ(drop("xWaveDrop").value(), 2) << "each opening keeps the last selections";
}

TEST_F(CheatScreenTest, JumpingToAWaveSetsTheClockAndForgetsTheCompletedWaves) {
    open();
    LevelSettings& level = *LevelSettings::Instance;
    // A null entry is enough here, since the test only needs the list to be non-empty before the
    // jump.
    level.waves.completedWaves.push_back(nullptr);
    int at = -1;
    for (size_t i = 0; i < screen->sorted_waves.size(); ++i)
        if (screen->sorted_waves[i].delayMinutes == 3) at = static_cast<int>(i);
    ASSERT_GE(at, 0);
    drop("xWaveDrop").set_value(at);
    screen->ApplyChangeWave();
    // The clock is the wave's minute times seconds_per_wave. With 60 seconds a wave, minute 3
    // would give 180 seconds and, after the whole-number division, 3 minutes.
    EXPECT_EQ(GameLogic::run.secondi_passati, level.seconds_per_wave * 3);
    EXPECT_EQ(GameLogic::run.minuti_passati, level.seconds_per_wave * 3 / 60);
    EXPECT_TRUE(level.waves.completedWaves.empty());
    EXPECT_EQ(GameLogic::run.frame_index, 0);
}

TEST_F(CheatScreenTest, AClassGoesIntoASlotAtItsLevelAndNoneEmptiesIt) {
    open();
    Game_Equip& first = *GameLogic::profile.game_classes[0];
    // Order matters: choosing a slot makes the type and level lists show what that slot holds, so
    // the slot has to be set before the other two.
    drop("xEquipSlotDrop").set_value(0);
    drop("xEquipTypeDrop").set_value(1);
    drop("xEquipLevelDrop").set_value(2);
    screen->ApplyEquipChange();
    EXPECT_EQ(first.level, 2);
    EXPECT_EQ(hero->level, 3) << "the classes' levels plus one";
    EXPECT_EQ(CheatScreen::ClassInSlot(0), &first);
    // Another class in slot 1, then "None" in slot 0: the first is gone, the hero's level drops.
    Game_Equip& other = *GameLogic::profile.game_classes[2];
    drop("xEquipSlotDrop").set_value(1);
    EXPECT_EQ(drop("xEquipTypeDrop").value(), 0) << "an empty slot";
    drop("xEquipTypeDrop").set_value(3);
    drop("xEquipLevelDrop").set_value(1);
    screen->ApplyEquipChange();
    // Levels 2 and 1, plus one, make 4.
    EXPECT_EQ(hero->level, 4);
    drop("xEquipSlotDrop").set_value(0);
    EXPECT_EQ(drop("xEquipTypeDrop").value(), 1) << "the slot shows its class";
    EXPECT_EQ(drop("xEquipLevelDrop").value(), 2);
    drop("xEquipTypeDrop").set_value(0);
    screen->ApplyEquipChange();
    EXPECT_EQ(first.level, 0);
    EXPECT_EQ(other.level, 1);
    // With the first class back at 0, only the other's level 1 counts: 1 + 1 = 2.
    EXPECT_EQ(hero->level, 2);
    // The remaining class moves up from slot 1 to slot 0, so a slot number is not a fixed place
    // for a class.
    EXPECT_EQ(CheatScreen::ClassInSlot(0), &other);
}

// The level lists follow the first of each kind: a level beyond what the chosen one
// has is held at its top.
TEST_F(CheatScreenTest, AppliedLevelsAreHeldWithinWhatTheChosenOneHas) {
    open();
    // A class with fewer levels than the first.
    const int shorter = index_of(options("xEquipTypeDrop"), "Quickhand");
    // Index 0 is "None" and 1 is the first class itself; the check also rejects the -1 of a
    // missing name.
    ASSERT_GT(shorter, 1);
    Game_Equip& quick = class_named("Quickhand");
    ASSERT_LT(quick.max_level(), GameLogic::profile.game_classes[0]->max_level());
    drop("xEquipSlotDrop").set_value(0);
    drop("xEquipTypeDrop").set_value(shorter);
    // The last option is the first class's top level, which is more than this class has.
    drop("xEquipLevelDrop").set_value(static_cast<int>(drop("xEquipLevelDrop").options.size()) - 1);
    screen->ApplyEquipChange();
    EXPECT_EQ(quick.level, quick.max_level());
    EXPECT_EQ(hero->level, quick.max_level() + 1);

    // A weapon with fewer levels than the first template.
    auto* orbit = GameLogic::Instance->weaponObjects[1]->get_component<WeaponController>();
    // Cutting the template to two entries makes sure that the longer list of the first weapon
    // offers too high a level.
    orbit->levelup_configuration.resize(2);
    drop("xWeaponSlotDrop").set_value(1);
    drop("xWeaponTypeDrop").set_value(2);
    drop("xWeaponLevelDrop").set_value(static_cast<int>(drop("xWeaponLevelDrop").options.size()) - 1);
    screen->ApplyChangeWeapon();
    WeaponController* mine = held(orbit->unique_id);
    ASSERT_NE(mine, nullptr);
    // Weapon levels start at 0, so the top one is max_level() - 1, unlike classes and upgrades.
    EXPECT_EQ(mine->level, orbit->max_level() - 1);

    // An upgrade with fewer levels than the first.
    auto& unlocks = *GameLogic::profile.game_unlocks;
    // Finds the first upgrade with fewer levels than upgrade 0. If there is none, u ends at size()
    // and the ASSERT stops the test before it is used as an index.
    size_t u = 1;
    while (u < unlocks.size() &&
           unlocks[u]->data->levelup_configuration.size() >= unlocks[0]->data->levelup_configuration.size())
        ++u;
    ASSERT_LT(u, unlocks.size());
    // The upgrade list has no "None", so its index is the upgrade's own index without a shift.
    drop("xUnlockTypeDrop").set_value(static_cast<int>(u));
    drop("xUnlockLevelDrop").set_value(static_cast<int>(drop("xUnlockLevelDrop").options.size()) - 1);
    screen->ApplyUnlockChange();
    EXPECT_EQ(unlocks[u]->level, static_cast<int>(unlocks[u]->data->levelup_configuration.size()));
    EXPECT_TRUE(logged("held at"));
}

TEST_F(CheatScreenTest, AWeaponSlotTakesAnotherWeaponOrJustANewLevelOrNothing) {
    open();
    WeaponController* first = hero->all_weapons()[0];
    const int first_id = first->unique_id;
    // The same weapon: only its level changes.
    drop("xWeaponSlotDrop").set_value(0);
    const int type = drop("xWeaponTypeDrop").value();
    ASSERT_GT(type, 0);
    drop("xWeaponLevelDrop").set_value(4);
    screen->ApplyChangeWeapon();
    // Comparing pointers shows that the weapon object was kept, not destroyed and made again with
    // the same id.
    ASSERT_EQ(held(first_id), first);
    EXPECT_EQ(first->level, 4);
    // Another weapon in that slot: the old one goes, the new one comes at the level.
    const int other = type == 1 ? 2 : 1;
    const int other_id = GameLogic::Instance->weaponObjects[other - 1]->get_component<WeaponController>()->unique_id;
    drop("xWeaponTypeDrop").set_value(other);
    drop("xWeaponLevelDrop").set_value(3);
    screen->ApplyChangeWeapon();
    frames(1);
    EXPECT_EQ(held(first_id), nullptr);
    ASSERT_NE(held(other_id), nullptr);
    EXPECT_EQ(held(other_id)->level, 3);
    // "None" empties the slot.
    drop("xWeaponSlotDrop").set_value(0);
    EXPECT_EQ(drop("xWeaponTypeDrop").value(), other);
    drop("xWeaponTypeDrop").set_value(0);
    screen->ApplyChangeWeapon();
    frames(1);
    EXPECT_EQ(held(other_id), nullptr);
}

TEST_F(CheatScreenTest, AnUpgradesLevelFollowsTheChoiceAndTheHudRedrawsTenFramesLaterWhilePaused) {
    open();
    auto& unlocks = *GameLogic::profile.game_unlocks;
    ASSERT_GE(unlocks.size(), 2u);
    unlocks[1]->level = 1;
    drop("xUnlockTypeDrop").set_value(1);
    EXPECT_EQ(drop("xUnlockLevelDrop").value(), 1) << "the upgrade's current level";
    drop("xUnlockLevelDrop").set_value(2);
    screen->ApplyUnlockChange();
    EXPECT_EQ(unlocks[1]->level, 2);
    frames(1);  // the HUD draws what is dirty now
    // Cleared by hand so that only the delayed refresh can set them again; the second apply then
    // starts a new count of ten.
    GameLogic::run.ui_any_dirty = GameLogic::run.ui_weapon_dirty = GameLogic::run.ui_equip_dirty = false;
    screen->ApplyUnlockChange();
    for (int f = 1; f < 10; ++f) {
        frames(1);
        // One step per frame: 9 left after the first, 1 left after the ninth.
        ASSERT_EQ(screen->refresh_timer, 10 - f);
    }
    // The count has to go on in a paused game, because the open screen keeps the game paused.
    ASSERT_TRUE(GameLogic::run.Paused);
    GUILogic::Instance->set_enabled(false);  // keep the HUD from clearing the flags at once
    frames(1);
    EXPECT_TRUE(GameLogic::run.ui_weapon_dirty);
    EXPECT_TRUE(GameLogic::run.ui_equip_dirty);
    EXPECT_TRUE(GameLogic::run.ui_any_dirty);
    EXPECT_EQ(screen->refresh_timer, 0);
}

}  // namespace
}  // namespace vexlo
