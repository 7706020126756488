/*
 * Checks how decals fade in and out, go back to their pool and live shorter lives under load. The
 * fixture runs an engine on a manual clock, so each test steps time itself and then calls
 * FadeInOut::UpdateAll to have the alphas recomputed. The registry of faders, the load phase, its
 * thresholds and the duration multiplier are static and shared between faders, so the fixture
 * resets them before and after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "presentation/FadeInOut.h"
#include "control/GameObjectPool.h"

namespace vexlo {
namespace {

class FadeInOutTest : public ::testing::Test {
protected:
    // The dirt pool is created before any fader, so that an expired one has a pool to return to.
    void SetUp() override {
        FadeInOut::ResetClassState();
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
        pool->CreateDynamicPool(this, GameObjectPool::ParticleDirtPoolKey);
    }
    void TearDown() override {
        engine.reset();
        FadeInOut::ResetClassState();
    }
    // Builds the decal while inactive, so its durations are already set when activation starts the
    // fade.
    FadeInOut* fader(float life, float in, float out, bool dirt) {
        auto* go = eng::GameObject::create("Decal");
        go->set_active(false);
        go->add_component<eng::SpriteRenderer>();
        auto* f = go->add_component<FadeInOut>();
        f->life = life, f->fadeInDuration = in, f->fadeOutDuration = out, f->isParticleDirt = dirt;
        go->set_active(true);
        return f;
    }
    // Adding 0.5 before the cast rounds the frame count, so a product just under a whole number
    // doesn't lose a frame. Alphas stay as they are until UpdateAll is called.
    void advance(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) engine->step_frame(0.01f);
    }
    float alpha(FadeInOut* f) { return f->game_object().get_component<eng::SpriteRenderer>()->color.a; }

    std::unique_ptr<eng::Engine> engine;
    GameObjectPool* pool = nullptr;
};

TEST_F(FadeInOutTest, FadesInHoldsFadesOutThenADirtDecalGoesBackToItsPool) {
    // The fade-out begins at life minus fade-out, 2 - 1 = 1 s. Alpha is 0.25 / 0.5 = 0.5 at 0.25 s
    // and (2 - 1.5) / 1 = 0.5 at 1.5 s.
    FadeInOut* f = fader(2.0f, 0.5f, 1.0f, true);
    EXPECT_FLOAT_EQ(alpha(f), 0.0f);
    advance(0.25f);
    FadeInOut::UpdateAll();
    EXPECT_NEAR(alpha(f), 0.5f, 0.02f);
    advance(0.5f);  // 0.75: holding keeps the last value set
    FadeInOut::UpdateAll();
    EXPECT_NEAR(alpha(f), 0.5f, 0.02f);
    advance(0.75f);  // 1.5: half way through the fade-out
    FadeInOut::UpdateAll();
    EXPECT_NEAR(alpha(f), 0.5f, 0.02f);
    // The clock reaches 2.1 s, past the life of 2, so the decal is deactivated and pooled, not
    // destroyed.
    advance(0.6f);
    FadeInOut::UpdateAll();
    EXPECT_FALSE(f->game_object().active_self());
    EXPECT_EQ(pool->dinamicPools.at(GameObjectPool::ParticleDirtPoolKey)->pool.size(), 1u);
    EXPECT_FALSE(f->game_object().destroy_pending());
    // Released faders leave the registry at the end of the step.
    EXPECT_EQ(FadeInOut::allfaders.count(f), 0u);
}

TEST_F(FadeInOutTest, OtherFadersGoBackToTheDecalPoolTooAndZeroDurationsEndAtOnce) {
    FadeInOut* plain = fader(1.0f, 0.0f, 0.5f, false);
    FadeInOut* zero_life = fader(0.0f, 0.0f, 0.0f, true);
    advance(0.02f);
    FadeInOut::UpdateAll();
    EXPECT_FALSE(zero_life->game_object().active_self());  // no division by zero
    EXPECT_EQ(alpha(zero_life), 0.0f);
    advance(1.1f);
    FadeInOut::UpdateAll();
    EXPECT_FALSE(plain->game_object().active_self());
    EXPECT_FALSE(plain->game_object().destroy_pending());
    EXPECT_EQ(pool->dinamicPools.at(GameObjectPool::ParticleDirtPoolKey)->pool.size(), 2u);  // dirt or not
}

TEST_F(FadeInOutTest, LoadPhasesMoveOneStepPerCheckWithHysteresisOnScaledThresholds) {
    FadeInOut::SetThresholdsPercent(1.0f);  // 5/2, 10/6, 15/11
    EXPECT_EQ(FadeInOut::option_defcon2_end, 6);
    std::vector<FadeInOut*> all;
    for (int i = 0; i < 16; ++i) all.push_back(fader(100.0f, 0.0f, 1.0f, true));
    // UpdateAll settles the registry before its size is compared. A failed ASSERT leaves only this
    // lambda, so the phase check is skipped while the loop over the steps goes on.
    auto keep = [&](int n) {
        for (int i = 0; i < 16; ++i) all[i]->game_object().set_active(i < n);
        FadeInOut::UpdateAll();
        ASSERT_EQ(static_cast<int>(FadeInOut::allfaders.size()), n);
        FadeInOut::maintenance_static_update();
    };
    using D = FadeInOut::Defcon;
    // Each row starts from the phase the row before it left, so their order matters. Phase One
    // ends below 11: a count of 11 holds it and 10 falls back to Two. Phase Three starts above 5:
    // from Four, 5 changes nothing and 6 enters it.
    struct Step {
        int count;
        D phase;
        float multiplier;
    } steps[] = {
        {16, D::Three, 0.8f},  // never more than one phase per check
        {16, D::Two, 0.5f},   {16, D::One, 0.25f}, {11, D::One, 0.25f}, {10, D::Two, 0.5f},
        {6, D::Two, 0.5f},    {5, D::Three, 0.8f}, {2, D::Three, 0.8f}, {1, D::Four, 1.0f},
        {5, D::Four, 1.0f},   {6, D::Three, 0.8f},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(s.count);
        keep(s.count);
        EXPECT_EQ(FadeInOut::phase, s.phase);
        EXPECT_FLOAT_EQ(FadeInOut::dirt_duration_multiplier, s.multiplier);
    }
}

TEST_F(FadeInOutTest, RefreshKeepsTheFractionOfLifePassedForDirtOnly) {
    FadeInOut* dirt = fader(10.0f, 0.0f, 2.0f, true);
    FadeInOut* plain = fader(10.0f, 0.0f, 2.0f, false);
    advance(4.0f);
    FadeInOut::dirt_duration_multiplier = 0.5f;
    // At 4 of 10 s the passed fraction is 0.4. Life becomes 5, so startTime must move to 0.4 * 5 =
    // 2 s before now.
    dirt->refresh_durations();
    const float now = static_cast<float>(engine->time());
    EXPECT_FLOAT_EQ(dirt->life_c, 5.0f);
    EXPECT_FLOAT_EQ(dirt->fadeOutDuration_c, 1.0f);
    EXPECT_NEAR(now - dirt->startTime, 2.0f, 1e-3f);
    // A transition refreshes only dirt decals.
    FadeInOut::SetThresholdsPercent(0.0f);
    // With the thresholds at 0, the live faders push the phase from Four to Three, whose 0.8
    // replaces the multiplier set by hand. The result is 10 * 0.8 = 8, scaled from the configured
    // life and not from the shortened 5.
    FadeInOut::maintenance_static_update();
    EXPECT_FLOAT_EQ(plain->life_c, 10.0f);
    EXPECT_FLOAT_EQ(dirt->life_c, 8.0f);
}

TEST_F(FadeInOutTest, DecalThresholdsScaleByTheLevelPercentageTruncated) {
    FadeInOut::SetThresholdsPercent(40.0f);
    EXPECT_EQ((std::array<int, 6>{FadeInOut::option_defcon3_start, FadeInOut::option_defcon3_end,
                                  FadeInOut::option_defcon2_start, FadeInOut::option_defcon2_end,
                                  FadeInOut::option_defcon1_start, FadeInOut::option_defcon1_end}),
              (std::array<int, 6>{200, 100, 400, 240, 600, 440}));
    FadeInOut::SetThresholdsPercent(33.3f);
    // A start of 500 at 100 percent gives 166.5 here, cut to 166.
    EXPECT_EQ(FadeInOut::option_defcon3_start, 166);
    FadeInOut::ResetClassState();
}

}  // namespace
}  // namespace vexlo
