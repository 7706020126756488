// The challenge list opened from the title: the order of its elements, debug-only
// ones, the way back, and the achievement keys the game's challenges carry.
#include <gtest/gtest.h>

#include <map>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/ProgressFixture.h"
#include "menus/Screen_Challenges.h"
#include "menus/TitleFixture.h"
#include "services/AchievementIds.h"

namespace vexlo {
namespace {

using testing::TestElement;
using Type = ChallengeData::Type;

class ChallengeListTest : public testing::TitleFixture {
protected:
    Screen_Challenges* list() const { return title->game_object().get_component_in_children<Screen_Challenges>(true); }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const auto& e : list()->all_buttons()) out.push_back(e.element.get()->ElementName());
        return out;
    }
};

TEST_F(ChallengeListTest, ListedByScreenPriorityLockedFirstAmongEqualsDebugOnlyInDebugMode) {
    open_title();
    ChallengeManager::ResetClassState();
    TestElement done("ThreeDone", Type::DefeatXEnemies, 5, 0), five("Five", Type::DefeatXEnemies, 500, 0),
        one("One", Type::DefeatXEnemies, 100, 0), locked("ThreeLocked", Type::DefeatXEnemies, 300, 0),
        debug("Debug", Type::DefeatXEnemies, 400, 0);
    done.challenge.priority_in_challenge_screen = 3;
    five.challenge.priority_in_challenge_screen = 5;
    one.challenge.priority_in_challenge_screen = 1;
    locked.challenge.priority_in_challenge_screen = 3;
    debug.debug_only = true;
    for (TestElement* e : {&done, &five, &one, &locked, &debug}) ChallengeManager::Register(e);
    // Only the first one's goal is reached: it moves to the completed list.
    ChallengeManager::OnEvent(Type::DefeatXEnemies, 5, 0);
    ASSERT_FALSE(done.is_locked());

    press("xChallenges");
    ASSERT_TRUE(list()->game_object().active_self());
    EXPECT_FALSE(shown("Main"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"One", "ThreeLocked", "ThreeDone", "Five"}));
    // Opening selects the first element; a locked one keeps the focus on its button.
    EXPECT_EQ(list()->selected_element(), &one);
    EXPECT_EQ(selected(), "xButton(000)");

    list()->OnGeneralBackPressed();
    GameLogic::process.DebugMode = true;
    press("xChallenges");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Debug", "One", "ThreeLocked", "ThreeDone", "Five"}));
}

TEST_F(ChallengeListTest, BackFromTheGridOrTheButtonReturnsToTheMenuOnPlay) {
    open_title();
    for (bool by_button : {false, true}) {
        press("xChallenges");
        ASSERT_GT(list()->all_buttons().size(), 0u);
        if (by_button) {
            eng::GameObject* back = ExtensionMethods::FindChildByNameRecursive(&list()->game_object(), "Back Button");
            ASSERT_NE(back, nullptr);
            back->get_component<eng::ui::Button>()->press();
        } else {
            list()->OnGeneralBackPressed();
        }
        EXPECT_FALSE(list()->game_object().active_self()) << by_button;
        EXPECT_TRUE(shown("Main")) << by_button;
        EXPECT_EQ(selected(), "Play Button") << by_button;
    }
}

TEST_F(ChallengeListTest, TheGamesChallengesListEveryLockedElementAndCarryEachAchievementKeyOnce) {
    open_title();
    press("xChallenges");
    // Every listed element is locked behind a real challenge, in priority order.
    int last = -1000000;
    for (const auto& e : list()->all_buttons()) {
        const ChallengeData* c = e.element.get()->GetLockingChallenge();
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->type, Type::None) << e.element.get()->ElementName();
        EXPECT_GE(c->priority_in_challenge_screen, last) << e.element.get()->ElementName();
        last = c->priority_in_challenge_screen;
    }
    // Each key on exactly one challenge of the game's elements: heroes, levels,
    // weapons, classes and upgrades (the first hero's and the first level's lock
    // nothing and are not listed).
    std::map<std::string, std::vector<std::string>> carriers;
    auto note = [&](const IChallengeLockableElement* e) {
        if (const ChallengeData* c = e ? e->GetLockingChallenge() : nullptr; c && !c->steam_achi_key.empty())
            carriers[c->steam_achi_key].push_back(e->ElementName());
    };
    for (auto& h : GameLogic::Instance->heroObjects) note(h->get_component<PlayerLogic>());
    for (auto& l : GameLogic::Instance->mapObjects) note(l->get_component<LevelSettings>());
    for (auto& w : GameLogic::Instance->weaponObjects) note(w->get_component<WeaponController>());
    for (auto& c : GameLogic::profile.game_classes) note(c.get());
    for (auto& u : *GameLogic::profile.game_unlocks) note(u.get());
    for (const char* key : AchievementIds::Keys) EXPECT_EQ(carriers[key].size(), 1u) << key;
    EXPECT_EQ(carriers.size(), AchievementIds::Keys.size());
    auto first_hero = GameLogic::Instance->heroObjects.front()->get_component<PlayerLogic>();
    auto first_level = GameLogic::Instance->mapObjects.front()->get_component<LevelSettings>();
    EXPECT_EQ(first_hero->locking_challenge.steam_achi_key, "dorvin");
    EXPECT_EQ(first_level->locking_challenge.steam_achi_key, "sundr1");
    EXPECT_EQ(first_level->locking_challenge.type, Type::None);
}

}  // namespace
}  // namespace vexlo
