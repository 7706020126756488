/*
 * Checks how the mixer turns named decibel levels into linear gains for each group. A level goes
 * in by parameter name and comes back out in decibels or as a gain, and a refused write must leave
 * both the level and the revision counter as they were.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using eng::AudioMixer;
using eng::MixerGroup;

TEST(AudioMixerTest, DecibelsBecomeGain) {
    struct Case {
        float db, gain;
    } cases[] = {{0.0f, 1.0f}, {-20.0f, 0.1f}, {-6.0206f, 0.5f}, {-40.0f, 0.01f}, {6.0206f, 2.0f},
                 {AudioMixer::kFloorDb, 1.0365e-4f}};
    // Gain is 10^(db/20), so -20 gives 0.1. The tolerance is a thousandth of the expected gain,
    // since a fixed one could hide an error at the floor.
    for (auto c : cases) EXPECT_NEAR(AudioMixer::decibel_to_gain(c.db), c.gain, c.gain * 1e-3f) << c.db;
}

TEST(AudioMixerTest, GroupGainIsMasterTimesGroup) {
    AudioMixer m;
    EXPECT_TRUE(m.set_float("Master", -6.0206f));
    EXPECT_TRUE(m.set_float("BG_Music", -20.0f));
    // 0.5 for the master times 0.1 for the group; effects, never set, show the master alone.
    EXPECT_NEAR(m.group_gain(MixerGroup::Music), 0.05f, 1e-4f);
    EXPECT_NEAR(m.group_gain(MixerGroup::Effects), 0.5f, 1e-4f);
    EXPECT_NEAR(m.group_gain(MixerGroup::Master), 0.5f, 1e-4f);
    float db = 0;
    ASSERT_TRUE(m.get_float("BG_Music", db));
    EXPECT_EQ(db, -20.0f);
}

TEST(AudioMixerTest, UnknownParameterAndNonNumbersAreRefusedAndKeepTheLevel) {
    AudioMixer m;
    m.set_float("EffectMusic", -3.0f);
    uint64_t rev = m.revision();
    EXPECT_FALSE(m.set_float("Music", -10.0f));
    EXPECT_FALSE(m.set_float("EffectMusic", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(m.set_float("EffectMusic", -std::numeric_limits<float>::infinity()));
    EXPECT_EQ(m.level_db(MixerGroup::Effects), -3.0f);
    EXPECT_EQ(m.revision(), rev);
    float db;
    EXPECT_FALSE(m.get_float("nope", db));
}

}  // namespace
