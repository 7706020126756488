/*
 * Checks the analytics events and the rule that one manager at a time is the instance. An event
 * passes through the static Dispatched signal; the fixture subscribes to it and keeps copies in
 * seen, in order of arrival, while LastEvent holds the latest one. Instance and Initializing are
 * static too, so they are cleared before a test, and Instance again after it, to keep one test's
 * manager out of the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/SpineFixture.h"
#include "engine/core/Scene.h"
#include "services/AnalitycsManager.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

class AnalitycsManagerTest : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        AnalitycsManager::Instance = nullptr;
        AnalitycsManager::Initializing = false;
        // The callback captures this fixture, so TearDown has to unsubscribe it with the token.
        // Otherwise later events would be written into a destroyed vector.
        token = AnalitycsManager::Dispatched.subscribe([this](const AnalitycsManager::AnalyticsEvent& e) { seen.push_back(e); });
    }
    void TearDown() override {
        AnalitycsManager::Dispatched.unsubscribe(token);
        AnalitycsManager::Instance = nullptr;
        SpineFixture::TearDown();
    }
    // Adding the component is not enough: callers step one frame before they look at Instance or
    // Initialized.
    AnalitycsManager* add_manager(const std::string& name) {
        auto* go = engine->scenes().active_scene().create(name);
        return go->add_component<AnalitycsManager>();
    }
    std::vector<AnalitycsManager::AnalyticsEvent> seen;
    uint64_t token = 0;
};

TEST_F(AnalitycsManagerTest, ASecondManagerLogsItsErrorAndTheFirstStaysTheInstance) {
    AnalitycsManager* first = add_manager("Analytics");
    frames(1);
    EXPECT_EQ(AnalitycsManager::Instance.get(), first);
    EXPECT_TRUE(first->Initialized);
    AnalitycsManager* second = add_manager("Analytics 2");
    frames(1);
    EXPECT_EQ(AnalitycsManager::Instance.get(), first);
    // The rejected manager is still there and can be inspected, but it stays uninitialized and
    // does not take over Instance.
    EXPECT_FALSE(second->Initialized);
    EXPECT_TRUE(logged("Trying to initialize AnalitycsManager when a second instance exists already"));
    // The review answer goes through the instance.
    AnalitycsManager::Instance->SingleParameterEvent("reviewChoice", "choice_id", 3, true);
    // Exactly one event also shows that registering the two managers dispatched nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "reviewChoice");
    EXPECT_TRUE(seen[0].force_flush);
    EXPECT_EQ(seen[0].parameters, (std::vector<AnalitycsManager::Parameter>{{"choice_id", 3}}));
}

TEST_F(AnalitycsManagerTest, ARunGivesItsEventsInOrderAndEachIsLogged) {
    // No manager has been added here, so these static calls must work while Instance is null.
    AnalitycsManager::RunStarted(4, 1, 0, 12);
    AnalitycsManager::MainWaveCompleted(0, 4, 1, 0, 12, 80, 9, 2);
    AnalitycsManager::RunCompletedCustomEvent("Defeat", 4, 1, 0, 12, 101, 35);
    ASSERT_EQ(seen.size(), 3u);
    // The number at the end belongs to the event's name and differs by event, so it has to match
    // exactly as well.
    EXPECT_EQ(seen[0].name, "runStarted1");
    EXPECT_EQ(seen[1].name, "mainWaveCompleted0");
    EXPECT_EQ(seen[2].name, "runCompleted2");
    using P = std::vector<AnalitycsManager::Parameter>;
    // Vectors compare element by element, so the order of the parameters counts as much as their
    // values. Result is built as a std::string because a bare literal would be a pointer to
    // characters.
    EXPECT_EQ(seen[2].parameters, (P{{"Result", std::string("Defeat")},
                                     {"actor_id", 4},
                                     {"level_id", 1},
                                     {"difficulty_id", 0},
                                     {"total_unlock_count", 12},
                                     {"max_dps_weapon_id", 101},
                                     {"max_dps_weapon_dps", 35}}));
    // The log line carries the same parameters in the same order, written as name=value and
    // separated by spaces.
    EXPECT_TRUE(logged("Analytics event runCompleted2 Result=Defeat actor_id=4 level_id=1 difficulty_id=0 "
                       "total_unlock_count=12 max_dps_weapon_id=101 max_dps_weapon_dps=35"));
}

TEST_F(AnalitycsManagerTest, OfferEventsNameTheirElement) {
    struct Case {
        // A pointer to the static function under test, so that the four events with one id
        // parameter share the same checks.
        void (*build)(int32_t);
        const char* name;
        const char* parameter;
    };
    for (Case c : {Case{AnalitycsManager::WeaponNotChosen, "weaponNotChosen0", "weapon_id"},
                   Case{AnalitycsManager::ClassNotChosen, "classNotChosen0", "class_id"},
                   Case{AnalitycsManager::WeaponBanished, "weaponBanished0", "weapon_id"},
                   Case{AnalitycsManager::ClassBanished, "classBanished0", "class_id"}}) {
        c.build(7);
        // LastEvent is overwritten by the next event, so it is read before the loop moves on.
        EXPECT_EQ(AnalitycsManager::LastEvent.name, c.name);
        EXPECT_EQ(AnalitycsManager::LastEvent.parameters,
                  (std::vector<AnalitycsManager::Parameter>{{c.parameter, 7}}));
    }
}

}  // namespace
}  // namespace vexlo
