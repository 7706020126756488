// The loopback output mixes what was really played, so these tests hear it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <sndfile.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/core/Engine.h"

namespace {

using eng::AudioOutput;
using eng::AudioSystem;
using eng::MixerGroup;

class AudioRenderTest : public ::testing::Test {
protected:
    AudioRenderTest() : audio(AudioSystem::install(engine, AudioOutput::Loopback)) {}
    eng::Engine engine;
    AudioSystem& audio;

    eng::VoiceId start(const eng::AudioClip& clip, MixerGroup group = MixerGroup::Effects) {
        eng::VoiceId v = audio.create_voice();
        audio.set_clip(v, clip);
        audio.set_group(v, group);
        audio.play(v);
        return v;
    }
};

TEST_F(AudioRenderTest, PlayedClipIsHeardAndNothingPlayedIsSilence) {
    ASSERT_STREQ(audio.output_name(), "openal-loopback");
    EXPECT_EQ(audiotest::rms(audio.render(0.1f)), 0.0f);
    start(audiotest::tone("render_tone", 0.5f));
    float loud = audiotest::rms(audio.render(0.2f));
    EXPECT_GT(loud, 0.05f);
    // After the clip's end the output is silent again.
    audio.render(0.4f);
    EXPECT_LT(audiotest::rms(audio.render(0.1f)), 1e-4f);
}

TEST_F(AudioRenderTest, MixerLevelsScaleWhatIsHeard) {
    auto clip = audiotest::tone("render_mix", 2.0f);
    eng::VoiceId v = start(clip);
    float full = audiotest::rms(audio.render(0.2f));
    audio.mixer().set_float("EffectMusic", -20.0f);
    engine.step_frame(0.02f);
    audio.render(0.05f);  // the output ramps to a new gain
    float lowered = audiotest::rms(audio.render(0.2f));
    EXPECT_NEAR(lowered / full, 0.1f, 0.02f);
    // Mute: the master at the floor leaves the tone about 80 dB down.
    audio.mixer().set_float("EffectMusic", 0.0f);
    audio.mixer().set_float("Master", eng::AudioMixer::kFloorDb);
    engine.step_frame(0.02f);
    audio.render(0.05f);
    EXPECT_LT(audiotest::rms(audio.render(0.2f)), full * 2e-4f);
    EXPECT_TRUE(audio.is_playing(v));
}

TEST_F(AudioRenderTest, RenderToFileWritesWhatWasPlayed) {
    auto path = std::filesystem::temp_directory_path() / "vexlo_render_test.wav";
    start(audiotest::tone("render_file", 0.3f));
    ASSERT_TRUE(audio.render_to_file(path.string(), 0.25f));
    // Read back through the clip decoder: a stereo clip of that length, not silent.
    eng::AudioClipData back = eng::AudioClips::decode_file(path.string(), "rendered");
    std::filesystem::remove(path);
    EXPECT_EQ(back.channels, 2);
    EXPECT_NEAR(back.length(), 0.25f, 0.01f);
    std::vector<float> s(back.samples.begin(), back.samples.end());
    EXPECT_GT(audiotest::rms(s), 0.05f * 32767.0f);
}

// A clip decoded on a worker thread plays as soon as it is in, and counts as playing
// from the moment it was asked to.
TEST_F(AudioRenderTest, ACompressedClipIsPlayingAtOnceAndHeardOnceDecoded) {
    const auto dir = std::filesystem::temp_directory_path() / ("vexlo_render_ogg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::AudioClips::get().set_folder(dir.string());
    ASSERT_TRUE(audiotest::write_ogg_tone((dir / "render_ogg.ogg").string(), 1.0f));
    eng::VoiceId v = start(eng::AudioClip::named("render_ogg"));
    EXPECT_TRUE(audio.is_playing(v));
    EXPECT_GT(audiotest::rms(audio.render(0.2f)), 0.05f);
    engine.step_frame(0.02f);
    EXPECT_TRUE(audio.is_playing(v));
    eng::AudioClips::get().set_folder("");
    std::filesystem::remove_all(dir);
}

TEST(AudioRenderOutputTest, SilentOutputCannotRenderAndSaysSo) {
    eng::Engine engine;
    AudioSystem& audio = AudioSystem::get();
    EXPECT_TRUE(audio.render(1.0f).empty());
    EXPECT_FALSE(audio.render_to_file((std::filesystem::temp_directory_path() / "vexlo_never.wav").string(), 1.0f));
}

}  // namespace
