#include "engine/audio/AudioClips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sndfile.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace {

namespace fs = std::filesystem;

class AudioClipsTest : public ::testing::Test {
protected:
    AudioClipsTest() {
        dir = fs::temp_directory_path() / ("vexlo_clips_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        eng::AudioClips::get().set_folder(dir.string());
    }
    ~AudioClipsTest() override {
        eng::AudioClips::get().set_folder("");
        fs::remove_all(dir);
    }
    void write_wav(const std::string& name, int channels, int frames) {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = 8000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open((dir / (name + ".wav")).c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<short> s(size_t(frames * channels), 1000);
        sf_writef_short(f, s.data(), frames);
        sf_close(f);
    }
    fs::path dir;
};

TEST_F(AudioClipsTest, LoadsOnceByNameWithItsLength) {
    write_wav("clips_beep", 2, 4000);
    const eng::AudioClipData& a = eng::AudioClips::get().clip("clips_beep");
    EXPECT_EQ(a.channels, 2);
    EXPECT_FLOAT_EQ(a.length(), 0.5f);
    EXPECT_EQ(&eng::AudioClips::get().clip("clips_beep"), &a);
    eng::AudioClip c = nlohmann::json("clips_beep").get<eng::AudioClip>();
    EXPECT_EQ(c.data(), &a);
    EXPECT_EQ(nlohmann::json(c), "clips_beep");
}

TEST_F(AudioClipsTest, MissingBrokenOrOddNamesAreClearErrors) {
    std::ofstream(dir / "clips_broken.wav") << "not a sound";
    auto& store = eng::AudioClips::get();
    EXPECT_THROW(store.clip("clips_missing"), eng::DataError);
    EXPECT_THROW(store.clip("clips_broken"), eng::DataError);
    EXPECT_EQ(store.try_clip("../clips_beep"), nullptr);
    EXPECT_EQ(store.try_clip(""), nullptr);
    EXPECT_THROW(nlohmann::json(12).get<eng::AudioClip>(), eng::DataError);
    EXPECT_FALSE(nlohmann::json(nullptr).get<eng::AudioClip>());
}

// An Ogg file's length is known as soon as it is loaded; its samples follow.
TEST_F(AudioClipsTest, CompressedClipsKnowTheirLengthAtOnceAndDecodeAfter) {
    ASSERT_TRUE(audiotest::write_ogg_tone((dir / "clips_tune.ogg").string(), 1.5f));
    const eng::AudioClipData& a = eng::AudioClips::get().clip("clips_tune");
    EXPECT_EQ(a.channels, 1);
    EXPECT_NEAR(a.length(), 1.5f, 0.01f);
    ASSERT_TRUE(a.decoded(true));
    EXPECT_EQ(a.samples.size(), a.frames());
    EXPECT_NEAR(a.length(), 1.5f, 0.01f);
    int peak = 0;
    for (int16_t s : a.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000);
    std::ofstream(dir / "clips_noise.ogg") << "not a sound";
    EXPECT_THROW(eng::AudioClips::get().clip("clips_noise"), eng::DataError);
}

// Read ahead, an Ogg file loads as the file opened then, and a broken one fails with the
// same error as when it is opened on the spot; one written after the read loads as usual.
TEST_F(AudioClipsTest, CompressedFilesReadAheadLoadAsOpenedOnTheSpot) {
    auto& store = eng::AudioClips::get();
    std::ofstream(dir / "ahead_noise.ogg") << "not a sound";
    std::string on_the_spot;
    try {
        store.clip("ahead_noise");
    } catch (const eng::DataError& e) {
        on_the_spot = e.what();
    }
    ASSERT_FALSE(on_the_spot.empty());
    ASSERT_TRUE(audiotest::write_ogg_tone((dir / "ahead_tune.ogg").string(), 1.5f));
    store.read_ahead();
    store.read_ahead();  // ignored while the first runs
    try {
        store.clip("ahead_noise");
        ADD_FAILURE() << "a broken file read ahead loaded";
    } catch (const eng::DataError& e) {
        EXPECT_EQ(e.what(), on_the_spot);
    }
    EXPECT_THROW(store.clip("ahead_noise"), eng::DataError);  // and again, as before
    // The file opened ahead is the one loaded, even when another has replaced it since.
    ASSERT_TRUE(audiotest::write_ogg_tone((dir / "replacement.ogg.tmp").string(), 0.5f));
    fs::rename(dir / "replacement.ogg.tmp", dir / "ahead_tune.ogg");
    ASSERT_TRUE(audiotest::write_ogg_tone((dir / "ahead_late.ogg").string(), 0.5f));

    const eng::AudioClipData& a = store.clip("ahead_tune");
    EXPECT_EQ(a.channels, 1);
    EXPECT_NEAR(a.length(), 1.5f, 0.01f);
    ASSERT_TRUE(a.decoded(true));
    EXPECT_EQ(a.samples.size(), a.frames());
    int peak = 0;
    for (int16_t s : a.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000);
    EXPECT_EQ(&store.clip("ahead_tune"), &a);
    EXPECT_NEAR(store.clip("ahead_late").length(), 0.5f, 0.01f);
}

int peak_of(const eng::AudioClipData& a) {
    int peak = 0;
    for (int16_t s : a.samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// Held, a compressed clip loads with its length and decodes only once the frames asked
// for are made by the engine (the audio system counts them); a wait for its samples, or
// the end of the hold, lets every held one go, and later ones decode at once.
TEST_F(AudioClipsTest, HeldDecodesStartAfterTheFramesOrWhenWaitedFor) {
    auto& store = eng::AudioClips::get();
    for (const char* name : {"held_first", "held_second", "held_waited", "held_after"})
        ASSERT_TRUE(audiotest::write_ogg_tone((dir / (std::string(name) + ".ogg")).string(), 0.5f));
    eng::Engine engine;  // headless
    eng::AudioSystem::install(engine, eng::AudioOutput::Null);
    store.hold_decoding(2);
    const eng::AudioClipData& first = store.clip("held_first");
    const eng::AudioClipData& second = store.clip("held_second");
    EXPECT_NEAR(first.length(), 0.5f, 0.01f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time enough to decode, were it let go
    EXPECT_FALSE(first.decoded());
    engine.step_frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(first.decoded());
    EXPECT_FALSE(second.decoded());
    engine.step_frame(1.0f / 60.0f);
    ASSERT_TRUE(first.decoded(true));
    ASSERT_TRUE(second.decoded(true));
    EXPECT_EQ(first.samples.size(), first.frames());
    EXPECT_GT(peak_of(first), 8000);
    EXPECT_GT(peak_of(second), 8000);

    // Waited for before its frames: decoded then, and the hold is over for the rest.
    store.hold_decoding(100);
    const eng::AudioClipData& waited = store.clip("held_waited");
    ASSERT_TRUE(waited.decoded(true));
    EXPECT_GT(peak_of(waited), 8000);
    const eng::AudioClipData& after = store.clip("held_after");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!after.decoded() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(after.decoded()) << "a clip loaded after the hold ended waits still";
    EXPECT_GT(peak_of(after), 8000);
    store.release_decoding();
}

}  // namespace
