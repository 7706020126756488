/*
 * Checks how stored volume options reach the mixer: a slider value from 0 to 1 becomes decibels,
 * and loading the options sets the levels of the Music, Effects and Master groups. The second test
 * keeps changing the stored values and the shared GameOptions instance, so its steps depend on
 * their order.
 */
#include "foundations/AudioOptions.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "presentation/SoundFixture.h"

namespace vexlo {
namespace {

class AudioOptionsTest : public testing::SoundFixture {};

// Input outside 0..1 counts as the nearer end: -3 gives the floor and 7 gives 0 dB. The curve
// already gives the floor at 0.001.
TEST_F(AudioOptionsTest, SliderValuesBecomeDecibels) {
    struct Case {
        float v, db;
    } cases[] = {{1.0f, 0.0f},     {0.8f, -6.89f},  {0.5f, -20.77f}, {0.1f, -57.70f},
                 {0.001f, -79.688705f}, {0.0f, -79.688705f}, {-3.0f, -79.688705f}, {7.0f, 0.0f}};
    for (auto c : cases) EXPECT_NEAR(AudioOptions::get_volume_to_set(c.v), c.db, 0.01f) << c.v;
    EXPECT_FLOAT_EQ(AudioOptions::get_volume_to_set(0.0f), eng::AudioMixer::kFloorDb);
}

TEST_F(AudioOptionsTest, StoredOptionsSetTheMixerAndBadValuesAreClamped) {
    eng::AudioMixer& m = audio().mixer();
    AudioOptions::Load();  // nothing stored: 0.8, 0.8, not muted
    EXPECT_FLOAT_EQ(GameOptions::Instance()->BG_volume, 0.8f);
    EXPECT_NEAR(m.level_db(eng::MixerGroup::Music), -6.89f, 0.01f);
    EXPECT_EQ(m.level_db(eng::MixerGroup::Master), 0.0f);

    SaveSystem::SetFloat("VolumeBG", 4.0f);
    SaveSystem::SetFloat("VolumeEffect", 0.0f);
    SaveSystem::SetInt("Mute", 1);
    AudioOptions::Load();
    EXPECT_FLOAT_EQ(GameOptions::Instance()->BG_volume, 1.0f);
    EXPECT_TRUE(logged("option VolumeBG is outside 0..1; clamped"));
    // Mute drops Master to the floor, while Music keeps the level of its own clamped volume.
    EXPECT_EQ(m.level_db(eng::MixerGroup::Music), 0.0f);
    EXPECT_FLOAT_EQ(m.level_db(eng::MixerGroup::Effects), eng::AudioMixer::kFloorDb);
    EXPECT_FLOAT_EQ(m.level_db(eng::MixerGroup::Master), eng::AudioMixer::kFloorDb);

    GameOptions::Instance()->mute = false;
    GameOptions::Instance()->effect_volume = 0.5f;
    // Store has to overwrite the saved Mute of 1, or the next Load would bring it back.
    AudioOptions::Store();
    AudioOptions::Load();
    EXPECT_FALSE(GameOptions::Instance()->mute);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->effect_volume, 0.5f);
    EXPECT_EQ(m.level_db(eng::MixerGroup::Master), 0.0f);
}

}  // namespace
}  // namespace vexlo
