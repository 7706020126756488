#pragma once
// The save file open in a temporary folder, an empty design registry, and lockable
// elements made to order, for the statistics, challenges and traits tests.
#include <memory>
#include <string>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/IChallengeLockableElement.h"
#include "control/SpineFixture.h"
#include "control/Statistics.h"
#include "foundations/DataBase.h"
#include "foundations/SaveSystem.h"

namespace vexlo::testing {

class TestElement : public IChallengeLockableElement {
public:
    TestElement(std::string n, ChallengeData::Type t, int x, int y) : name(std::move(n)) {
        challenge.type = t;
        challenge.X = x;
        challenge.Y = y;
    }
    std::string name;
    ChallengeData challenge;
    bool coming_soon = false;
    bool debug_only = false;

    int ElementID() const override { return 1; }
    std::string ElementName() const override { return name; }
    std::string ElementDescription() const override { return ""; }
    eng::Sprite ElementIcon() const override { return {}; }
    bool DebugOnly() const override { return debug_only; }
    bool ComingSoon() const override { return coming_soon; }
    std::string GetUnlockMessage() const override { return "Unlocked: " + name; }
    const ChallengeData* GetLockingChallenge() const override { return &challenge; }
    int GetPurchaseCost() const override { return 0; }
    bool is_purchased() const override { return true; }
    bool is_locked() const override { return !ChallengeManager::IsUnlocked(&challenge); }
    bool is_purchasable() const override { return false; }
    bool process_purchase() override { return true; }
};

class ProgressFixture : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        ASSERT_TRUE(SaveSystem::Init());
        db = std::make_shared<DataBase>();
        DataBase::SetInstance(db);
    }
    void TearDown() override {
        DataBase::SetInstance(nullptr);
        SpineFixture::TearDown();
    }
    // Writes the file, forgets every class-level value and opens the file again, as the
    // next launch would.
    void relaunch() {
        SaveSystem::DoSaveNow();
        SaveSystem::Reset();
        GameLogic::ResetClassState();
        GameLogic::process.FixedFps = 50;
        ASSERT_TRUE(SaveSystem::Init());
    }
    std::shared_ptr<DataBase> db;
};

}  // namespace vexlo::testing
