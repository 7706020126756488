/*
 * Drives the audio system's voice bookkeeping on the silent output, where stepping the engine
 * stands in for listening. A voice is created, given a clip and settings, played, and then ends by
 * elapsed real time, by a pause, by destruction or by the cap on effect voices. The tests also pin
 * down what stale handles and unusable settings do. The fixture collects log messages above Info
 * level so that refusals can be counted.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/audio/AudioTestClips.h"

namespace {

using eng::AudioOutput;
using eng::AudioSystem;
using eng::MixerGroup;
using eng::VoiceId;

class AudioSystemTest : public ::testing::Test {
protected:
    AudioSystemTest() {
        // Raises the limit on a single step's time, as the tests below take steps of up to 1.1 s
        // and expect them to count in full.
        engine.set_maximum_delta_time(10.0f);
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l != eng::LogLevel::Info) warnings.push_back(m);
        });
    }
    // The sink writes to warnings through this, so it goes in the destructor body, before the
    // members are destroyed.
    ~AudioSystemTest() override { eng::remove_log_sink(sink); }
    eng::Engine engine;  // headless
    // Declared after the engine so that the engine exists when get() runs; members are initialised
    // in declaration order.
    AudioSystem& audio = AudioSystem::get();
    std::vector<std::string> warnings;
    int sink = 0;
};

TEST_F(AudioSystemTest, HeadlessEngineGetsTheSilentOutputWithNoError) {
    EXPECT_STREQ(audio.output_name(), "null");
    EXPECT_EQ(&AudioSystem::get(), &audio);
    EXPECT_TRUE(warnings.empty());
}

TEST(AudioOutputTest, WindowedEngineUnderForcedHeadlessNeverOpensADevice) {
    // The variable comes from the environment the tests are run in. Without it the windowed config
    // below could open a real device, so the test stops here.
    ASSERT_STREQ(std::getenv("VEXLO_HEADLESS"), "1");
    eng::EngineConfig windowed;
    windowed.headless = false;
    eng::Engine engine(windowed);
    EXPECT_STREQ(AudioSystem::get().output_name(), "null");
}

TEST_F(AudioSystemTest, VoiceEndsAfterClipLengthOverPitchOnRealTime) {
    auto clip = audiotest::tone("sys_half_second", 0.5f);
    struct Case {
        // The 0.5 s clip lasts 0.5 / pitch: 0.5 s at 1, 1.0 s at 0.5 and 0.25 s at 2. Each case
        // looks 0.05 s before and after that moment.
        float pitch, still_playing_at, ended_by;
    } cases[] = {{1.0f, 0.45f, 0.55f}, {0.5f, 0.95f, 1.05f}, {2.0f, 0.2f, 0.3f}};
    for (auto c : cases) {
        VoiceId v = audio.create_voice();
        audio.set_clip(v, clip);
        audio.set_pitch(v, c.pitch);
        audio.play(v);
        engine.set_time_scale(0.0f);  // paused game: sound keeps real time
        engine.step_frame(c.still_playing_at);
        EXPECT_TRUE(audio.is_playing(v)) << c.pitch;
        engine.step_frame(c.ended_by - c.still_playing_at);
        EXPECT_FALSE(audio.is_playing(v)) << c.pitch;
        audio.destroy_voice(v);
    }
    EXPECT_EQ(audio.voice_count(), 0u);
}

TEST_F(AudioSystemTest, PauseHoldsThePlaceAndLoopNeverEnds) {
    auto clip = audiotest::tone("sys_short", 0.2f);
    VoiceId once = audio.create_voice(), looped = audio.create_voice();
    for (VoiceId v : {once, looped}) audio.set_clip(v, clip);
    audio.set_loop(looped, true);
    audio.play(once);
    audio.play(looped);
    engine.step_frame(0.1f);
    audio.pause(once);
    engine.step_frame(1.0f);
    EXPECT_TRUE(audio.is_paused(once));
    EXPECT_FALSE(audio.is_playing(once));
    // The place stays at the 0.1 s played before the pause, although a whole second has passed
    // since.
    EXPECT_NEAR(audio.time(once), 0.1f, 1e-4f);
    EXPECT_TRUE(audio.is_playing(looped));
    audio.resume(once);
    // 0.1 + 0.05 = 0.15 s is still inside the 0.2 s clip; the next step takes it to 0.25 s, past
    // the end.
    engine.step_frame(0.05f);
    EXPECT_TRUE(audio.is_playing(once));
    engine.step_frame(0.1f);
    EXPECT_FALSE(audio.is_playing(once));
}

TEST_F(AudioSystemTest, StaleVoiceHandlesDoNothing) {
    auto clip = audiotest::tone("sys_stale", 0.2f);
    VoiceId v = audio.create_voice();
    audio.destroy_voice(v);
    VoiceId reused = audio.create_voice();  // same slot, next generation
    EXPECT_FALSE(audio.alive(v));
    // These calls go through the old handle. If only the slot were compared, they would give the
    // new voice a clip and start it.
    audio.set_clip(v, clip);
    audio.play(v);
    EXPECT_FALSE(audio.is_playing(reused));
    EXPECT_FALSE(audio.clip(reused));
    // A handle from another system is not this one's.
    AudioSystem other(AudioOutput::Null);
    EXPECT_FALSE(other.alive(reused));
}

TEST_F(AudioSystemTest, BadPitchOrVolumeIsRefusedWithAWarning) {
    VoiceId v = audio.create_voice();
    audio.set_pitch(v, 1.5f);
    for (float p : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        audio.set_pitch(v, p);
    EXPECT_EQ(audio.pitch(v), 1.5f);
    audio.set_volume(v, 0.25f);
    audio.set_volume(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio.volume(v), 0.25f);
    // Too loud is not refused but clamped to 1, and without a warning: the five counted below are
    // the four pitches and the one NaN volume.
    audio.set_volume(v, 3.0f);
    EXPECT_EQ(audio.volume(v), 1.0f);
    EXPECT_EQ(warnings.size(), 5u);
}

TEST_F(AudioSystemTest, EffectVoicesAreCappedOldestStoppedMusicNeverCounts) {
    auto clip = audiotest::tone("sys_cap", 1.0f);
    // Music starts first, so it is the oldest voice playing. It is not marked as capped, so the
    // cap must pass over it when it looks for one to stop.
    VoiceId music = audio.create_voice();
    audio.set_clip(music, clip);
    audio.set_loop(music, true);
    audio.set_group(music, MixerGroup::Music);
    audio.play(music);
    std::vector<VoiceId> fx;
    for (size_t i = 0; i < AudioSystem::kMaxEffectVoices + 6; ++i) {
        VoiceId v = audio.create_voice();
        audio.set_clip(v, clip);
        audio.set_capped(v, true);
        audio.play(v);
        fx.push_back(v);
    }
    EXPECT_EQ(audio.playing_capped_voices(), AudioSystem::kMaxEffectVoices);
    // Each start beyond the cap stops the oldest capped voice, so the six extra starts silence
    // fx[0] to fx[5] and the rest play on.
    for (size_t i = 0; i < fx.size(); ++i) EXPECT_EQ(audio.is_playing(fx[i]), i >= 6) << i;
    EXPECT_EQ(audio.voices_stopped_by_cap(), 6u);
    EXPECT_TRUE(audio.is_playing(music));
    // Once they end and are given back, nothing is left over.
    engine.step_frame(1.1f);
    EXPECT_EQ(audio.playing_capped_voices(), 0u);
    for (VoiceId v : fx) audio.destroy_voice(v);
    // Voices that ended still exist until they are destroyed; the one left is the looping music.
    EXPECT_EQ(audio.voice_count(), 1u);
}

// The cap counts voices, not starts: a voice played again is still one voice, and a
// voice resumed after a pause plays again and counts again.
TEST_F(AudioSystemTest, TheCapCountsReplayedAndResumedVoicesOnce) {
    auto clip = audiotest::tone("sys_cap_again", 1.0f);
    auto effect = [&] {
        VoiceId v = audio.create_voice();
        audio.set_clip(v, clip);
        audio.set_capped(v, true);
        audio.play(v);
        return v;
    };
    std::vector<VoiceId> fx;
    for (int i = 0; i < 61; ++i) fx.push_back(effect());
    // Counted as starts these would make 61 + 8 = 69 and go over the cap. They also make fx[10] a
    // recent start, which matters when the oldest is picked below.
    for (int i = 0; i < 8; ++i) audio.play(fx[10]);
    EXPECT_EQ(audio.voices_stopped_by_cap(), 0u) << "61 voices are under the cap";
    EXPECT_EQ(audio.playing_capped_voices(), 61u);

    // Three more reach the cap; one paused, one more started, then the paused one
    // resumed: 65 would play, so the oldest stops.
    for (int i = 0; i < 3; ++i) fx.push_back(effect());
    audio.pause(fx[20]);
    fx.push_back(effect());
    // 64 less the paused one plus the new one is 64 again, exactly the cap, so nothing has to stop
    // yet.
    EXPECT_EQ(audio.voices_stopped_by_cap(), 0u) << "a paused voice does not play";
    audio.resume(fx[20]);
    EXPECT_EQ(audio.playing_capped_voices(), AudioSystem::kMaxEffectVoices);
    EXPECT_EQ(audio.voices_stopped_by_cap(), 1u);
    EXPECT_FALSE(audio.is_playing(fx[0])) << "the oldest start stops";
    EXPECT_TRUE(audio.is_playing(fx[10])) << "replayed last: among the newest";
    EXPECT_TRUE(audio.is_playing(fx[20])) << "resumed last: the newest";
    for (VoiceId v : fx) audio.destroy_voice(v);
}

}  // namespace
