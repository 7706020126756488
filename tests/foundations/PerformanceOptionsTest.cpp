/*
 * Checks which effect flags the performance presets turn on, how the custom preset reads them from
 * the save store, and which change hooks ask for a restart. The flags are static and outlive a
 * test, so the tests set ShowDamage and RestartRequired back at their end.
 */
#include <gtest/gtest.h>

#include <array>

#include "control/SpineFixture.h"
#include "foundations/PerformanceOptions.h"
#include "foundations/SaveSystem.h"

namespace vexlo {
namespace {

using P = PerformanceOptions;
using M = GameOptions::PerformanceMode;

// The order here is the order of the expected rows below and of the stored keys in the custom
// test; a flag moved in one place has to move in all three.
std::array<bool, 12> flags() {
    return {P::DirtMorePersistent, P::EnemyDeathParticles, P::LightingEnabled, P::ManyDrops,
            P::ManyEnemies,        P::ParticlesOnDrops,    P::PlayerTrail,     P::ProjectileTrails,
            P::PostProcessing,     P::ShowDestructableShaders, P::ToneChangeEnabled, P::WeatherEnabled};
}

TEST(PerformanceOptionsTest, EachPresetSetsItsFlagsAndAutomaticKeepsThem) {
    // Automatic changes nothing, so its expected row repeats the one before it and the order of
    // the rows matters. It follows both Quality and Performance to show that it keeps whatever was
    // set.
    struct Case {
        M mode;
        std::array<bool, 12> expect;
    } cases[] = {
        {M::Performance, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {M::Standard, {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1}},
        {M::Quality, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
        {M::Automatic, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},  // left as Quality set them
        {M::Performance, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {M::Automatic, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    };
    P::ShowDamage = false;
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        P::Setup(c.mode);
        EXPECT_EQ(flags(), c.expect);
        EXPECT_FALSE(P::ShowDamage);  // only the Custom preset reads the damage switch
    }
    P::ShowDamage = true;
}

// The custom preset reads each flag from its own stored switch, unset ones on.
class PerformanceOptionsCustomTest : public testing::SpineFixture {};

TEST_F(PerformanceOptionsCustomTest, EachStoredSwitchSetsItsOwnFlag) {
    const char* keys[12] = {"DirtMorePersistent", "EnemyDeathParticles", "LightingEnabled", "ManyDrops",
                            "ManyEnemies",        "ParticlesOnDrops",    "PlayerTrail",     "ProjectileTrails",
                            "PostProcessing",     "ShowDestructableShaders", "ToneChangeEnabled", "WeatherEnabled"};
    P::Setup(M::Custom);
    EXPECT_EQ(flags(), (std::array<bool, 12>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(P::ShowDamage);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(keys[i]);
        // All twelve keys are written on each pass, which undoes the one switched off by the pass
        // before. A flag reading a neighbour's key would then show up as off in the wrong place.
        for (int j = 0; j < 12; ++j) SaveSystem::SetBoolean(keys[j], j != i);
        P::Setup(M::Custom);
        std::array<bool, 12> expect;
        expect.fill(true);
        expect[static_cast<size_t>(i)] = false;
        EXPECT_EQ(flags(), expect);
    }
    // This switch is stored the other way round: true under HideDamage makes ShowDamage false.
    SaveSystem::SetBoolean("HideDamage", true);
    P::Setup(M::Custom);
    EXPECT_FALSE(P::ShowDamage);
    P::ShowDamage = true;
}

TEST(PerformanceOptionsTest, HooksThatCannotApplyAtOnceAskForARestart) {
    void (*restart[])() = {P::LightingEnabledChanged, P::ParticlesOnDropsChanged, P::WeatherEnabledChanged};
    void (*at_once[])() = {P::EnemyDeathParticlesChanged, P::ProjectileTrailsChanged, P::ShowDamageChanged,
                           P::ShowDestructableShadersChanged, P::ManyDropsChanged, P::ManyEnemiesChanged,
                           P::DirtMorePersistentChanged, P::PlayerTrailChanged, P::PostProcessingChanged,
                           P::ToneChangeEnabledChanged};
    for (auto hook : at_once) {
        // Lowered before each call, so that a flag left up by an earlier hook cannot be taken for
        // this one's.
        P::RestartRequired = false;
        hook();  // without a level, camera or hero: nothing to reach, nothing breaks
        EXPECT_FALSE(P::RestartRequired);
    }
    for (auto hook : restart) {
        P::RestartRequired = false;
        hook();
        EXPECT_TRUE(P::RestartRequired);
    }
    P::RestartRequired = false;
}

}  // namespace
}  // namespace vexlo
