// The forge's limits against the game's own content, from the title's start-up: each
// archetype's base design fits its limit, and the smith's upgrades raise the limits.
#include <gtest/gtest.h>

#include "actors/ForgeManager.h"
#include "actors/WeaponController.h"
#include "control/Game_Equip.h"
#include "control/SpineFixture.h"
#include "forge/ForgeDpsEstimate.h"

namespace vexlo {
namespace {

class ForgeLimitTest : public testing::SpineFixture {};

TEST_F(ForgeLimitTest, BaseDesignsFitAndTheSmithsUpgradesRaiseTheLimits) {
    engine->scenes().load_scene_now("TitleScreen");
    frames(3);
    GameLogic* game = GameLogic::Instance.get();
    ASSERT_NE(game, nullptr);
    int limits[3];
    for (int a = 0; a < 3; ++a) {
        auto* w = game->weaponObjects[static_cast<size_t>(ForgeManager::TemplateEntries[a])]
                      ->get_component<WeaponController>();
        w->refresh_weapon_stats();
        const float dps = ForgeDpsEstimate::Estimate(*w);
        limits[a] = ForgeDpsEstimate::calcDPSMax(ForgeWeaponTypeOf(a));
        EXPECT_GT(dps, 0.3f * static_cast<float>(limits[a])) << a << ": the base design is far too weak";
        EXPECT_LE(dps, static_cast<float>(limits[a])) << a;
    }
    ASSERT_TRUE(GameLogic::profile.game_unlocks);
    for (auto& g : *GameLogic::profile.game_unlocks)
        if (g->ElementID() == 6 || g->ElementID() == 61 || g->ElementID() == 62) g->level = 1;
    for (int a = 0; a < 3; ++a) EXPECT_EQ(ForgeDpsEstimate::calcDPSMax(ForgeWeaponTypeOf(a)), limits[a] + 10) << a;
}

}  // namespace
}  // namespace vexlo
