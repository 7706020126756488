/*
 * Checks how ambience records share playing sources and how sound records are stored as JSON. A
 * BGS is only a description; the manager keeps the source that plays it in BGSSources under the
 * clip's name, so records with the same clip act on one source. The ambience tests step frames by
 * hand to advance fades and to let stopped sources disappear. The record tests need no sound
 * fixture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/tween/TweenManager.h"
#include "foundations/BGM.h"
#include "presentation/BGS.h"
#include "presentation/Sound.h"
#include "presentation/SoundEffect.h"
#include "presentation/SoundFixture.h"

namespace vexlo {
namespace {

using testing::test_tone;

class AmbienceTest : public testing::SoundFixture {};

TEST_F(AmbienceTest, RecordsWithOneClipShareOneSource) {
    auto rain = test_tone("t_rain", 3.0f);
    const size_t voices = audio().voice_count();
    // The constructor takes percentages: 85 becomes a volume of 0.85 and 50 a pitch of 0.5. The
    // pitch is an exponent, so the source plays at 2^0.5, about 1.41 times the speed.
    BGS light(rain, 85, 0), heavy(rain, 100, 50);
    EXPECT_FLOAT_EQ(light.volume, 0.85f);
    EXPECT_FLOAT_EQ(heavy.pitch, 0.5f);
    light.play();
    eng::ObjectId first = manager->BGSSourceId(light);
    ASSERT_TRUE(first.valid());
    eng::AudioSource* src = manager->BGSSources.at("t_rain").get();
    frame(0.5f);
    heavy.play();
    EXPECT_EQ(manager->BGSSourceId(heavy), first);
    EXPECT_FLOAT_EQ(src->volume(), 1.0f);
    EXPECT_FLOAT_EQ(src->pitch(), std::exp2(0.5f));
    EXPECT_GT(src->time(), 0.4f);  // a playing ambience is not restarted
    EXPECT_TRUE(src->loop());
    // Changes the shared source and not the record, so heavy reads 0.3 while light.volume stays
    // 0.85.
    light.set_volume(0.3f);
    EXPECT_FLOAT_EQ(manager->BGSVolumeGet(heavy), 0.3f);
    EXPECT_FLOAT_EQ(light.volume, 0.85f);
    // Stopping through one record ends the sound for the other too. The frame that follows lets
    // the source go, and its voice with it.
    light.stop();
    frame(0.02f);
    EXPECT_FALSE(manager->BGSSourceId(heavy).valid());
    EXPECT_EQ(manager->BGSVolumeGet(heavy), 0.0f);
    EXPECT_EQ(audio().voice_count(), voices);
}

TEST_F(AmbienceTest, AmbienceFollowsTheEffectOptions) {
    BGS rain(test_tone("t_rain_opt", 1.0f), 80, 0);
    // The effect volume is what counts when play() is called: at 0 no source is made. The music
    // volume of 0 further down must make no difference.
    GameOptions::Instance()->effect_volume = 0.0f;
    rain.play();
    EXPECT_FALSE(manager->BGSSourceId(rain).valid());
    GameOptions::Instance()->effect_volume = 0.5f;
    GameOptions::Instance()->BG_volume = 0.0f;
    rain.play();
    EXPECT_TRUE(manager->BGSSourceId(rain).valid());
}

TEST_F(AmbienceTest, FadeOutStopsItsSourceAndCallsBack) {
    BGS rain(test_tone("t_fade", 5.0f), 80, 0);
    rain.play();
    int done = 0;
    rain.FadeOut(1.0f, [&] { ++done; });
    // Halfway through a fade from 0.8 to 0, hence 0.4. The next two frames pass the end and then
    // let the source go.
    frame(0.5f);
    EXPECT_NEAR(manager->BGSVolumeGet(rain), 0.4f, 0.01f);
    frame(0.6f);
    frame(0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(manager->BGSSourceId(rain).valid());
}

TEST_F(AmbienceTest, StaleFadeLeavesASourceMadeSinceAlone) {
    BGS rain(test_tone("t_stale", 5.0f), 80, 0);
    rain.play();
    int done = 0;
    rain.FadeOut(1.0f, [&] { ++done; });
    frame(0.3f);
    rain.stop();  // the weather stopped it and started it again
    frame(0.02f);
    rain.play();
    eng::ObjectId fresh = manager->BGSSourceId(rain);
    // The fade began on the first source and runs out here, 1.3 s after its start. It still calls
    // back once, but must leave the new source's id and its volume of 0.8 alone.
    frame(1.0f);
    frame(0.02f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(manager->BGSSourceId(rain), fresh);
    EXPECT_FLOAT_EQ(manager->BGSVolumeGet(rain), 0.8f);
}

TEST_F(AmbienceTest, SourceGoneWithItsSceneIsMadeAgain) {
    BGS rain(test_tone("t_scene", 5.0f), 80, 0);
    const size_t voices = audio().voice_count();
    rain.play();
    eng::AudioSource* src = manager->BGSSources.at("t_scene").get();
    // Goes round the manager, whose entry for the clip now refers to a dead source. Reading the
    // volume must give 0, and playing must make a new source.
    eng::destroy(src->owner());  // as a scene change would
    frame(0.02f);
    EXPECT_EQ(manager->BGSVolumeGet(rain), 0.0f);
    rain.play();
    EXPECT_TRUE(manager->BGSSourceId(rain).valid());
    EXPECT_EQ(audio().voice_count(), voices + 1);  // the old voice went with its source
}

TEST(SoundRecordsTest, RecordsNeverInitialisedAreStoredWithTheDefaults) {
    BGM music;
    music.volume = 0.1f;
    music.pitch = 2.0f;
    // A record that was never initialised is written with the defaults, 0.8 and 0, whatever its
    // fields hold. The stored flag makes the record read back count as initialised, so its 0.3
    // survives the next round.
    nlohmann::json j = music;
    EXPECT_EQ(j["volume"], 0.8f);
    EXPECT_EQ(j["pitch"], 0.0f);
    EXPECT_EQ(j["isInitialized"], true);
    BGM back = j.get<BGM>();
    back.volume = 0.3f;
    EXPECT_EQ(nlohmann::json(back)["volume"], 0.3f);  // initialised records keep their values

    BGS amb;
    amb.volume = 0.2f;
    EXPECT_EQ(nlohmann::json(amb)["volume"], 0.8f);
    amb.Initialize();
    amb.volume = 0.2f;
    EXPECT_EQ(nlohmann::json(amb)["volume"], 0.2f);

    // A null clip reads as an empty one, and the absent pitch falls back to 0.
    SoundEffect fx = nlohmann::json{{"audioClip", nullptr}, {"volume", 0.5}}.get<SoundEffect>();
    EXPECT_FALSE(fx.audioClip);
    EXPECT_FLOAT_EQ(fx.volume, 0.5f);
    EXPECT_FLOAT_EQ(fx.pitch, 0.0f);
}

TEST(SoundRecordsTest, RecordsDoNothingWithoutAManagerAndPlaySEIsNotImplemented) {
    // With no manager the calls must return quietly, and FadeOut() hands back a tween that is not
    // active.
    SoundManager::Instance.reset();
    BGM music;
    music.Play();
    SoundEffect fx;
    fx.Play();
    BGS amb;
    EXPECT_FALSE(amb.FadeOut(1.0f).active());
    EXPECT_THROW(Sound::play_SE(eng::AudioClip(), 1, 2), std::logic_error);
}

}  // namespace
}  // namespace vexlo
