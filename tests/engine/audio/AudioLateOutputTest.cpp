// An output that opens on a worker thread while the game goes on: voices made before
// it is open move over to it, and no device at all leaves the game silent but running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

using eng::AudioBackend;
using eng::AudioSystem;
using eng::VoiceId;

// Keeps time like the null output and notes what was asked of each source.
class RecordingBackend : public eng::NullAudioBackend {
public:
    // What was last asked of one source. Plays are counted, not flagged, so a sound started twice
    // would show.
    struct Source {
        const eng::AudioClipData* clip = nullptr;
        bool loop = false;
        int plays = 0;
        bool paused = false;
    };
    // Both the log and the flag belong to the test and must outlive this backend, which writes to
    // the flag even while it is being destroyed.
    explicit RecordingBackend(std::map<uint32_t, Source>& log, std::atomic<bool>* closed = nullptr)
        : log_(log), closed_(closed) {}
    ~RecordingBackend() override {
        if (closed_) *closed_ = true;
    }
    const char* name() const override { return "recording"; }
    uint32_t create_source() override {
        // The base class is called first, here and in the overrides below, so voices still run out
        // in time as on the null output.
        uint32_t s = NullAudioBackend::create_source();
        // Enters the source at once, so the log's size counts sources that were never given a clip
        // or played as well.
        log_[s] = {};
        return s;
    }
    void set_clip(uint32_t src, const eng::AudioClipData* clip) override {
        NullAudioBackend::set_clip(src, clip);
        log_[src].clip = clip;
    }
    void set_loop(uint32_t src, bool loop) override {
        NullAudioBackend::set_loop(src, loop);
        log_[src].loop = loop;
    }
    void play(uint32_t src) override {
        NullAudioBackend::play(src);
        ++log_[src].plays;
        log_[src].paused = false;
    }
    void pause(uint32_t src) override {
        NullAudioBackend::pause(src);
        log_[src].paused = true;
    }

private:
    std::map<uint32_t, Source>& log_;
    // Atomic, because the backend is made on a worker thread while the test goes on in its own.
    std::atomic<bool>* closed_;
};

// Runs frames until the output has been taken over (a few milliseconds at most).
void until_open(AudioSystem& audio) {
    for (int i = 0; i < 2000 && audio.output_pending(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Steps of zero let the output be taken over without moving any voice forward, so the
        // tests decide how much time passes.
        audio.update(0.0f, 0.0f);
    }
    ASSERT_FALSE(audio.output_pending());
}

class AudioLateOutputTest : public ::testing::Test {
protected:
    AudioLateOutputTest() {
        // The sink holds a pointer to this fixture, so the destructor has to remove it before the
        // warnings go.
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l != eng::LogLevel::Info) warnings.push_back(m);
        });
    }
    ~AudioLateOutputTest() override { eng::remove_log_sink(sink); }
    eng::Engine engine;  // headless
    std::vector<std::string> warnings;
    int sink = 0;
};

TEST_F(AudioLateOutputTest, VoicesMadeBeforeTheOutputOpensMoveOverToIt) {
    std::promise<void> open_now;
    // A shared future can be copied into the opener, which a plain one cannot. The opener blocks
    // on it, so everything before open_now is set surely happens without a device.
    std::shared_future<void> gate = open_now.get_future().share();
    // Declared before the audio system, so that it is destroyed after the backend that writes to
    // it.
    std::map<uint32_t, RecordingBackend::Source> log;
    AudioSystem audio([&log, gate](std::string&) -> std::unique_ptr<AudioBackend> {
        gate.wait();
        return std::make_unique<RecordingBackend>(log);
    });
    EXPECT_TRUE(audio.output_pending());
    EXPECT_STREQ(audio.output_name(), "null");

    auto music_clip = audiotest::tone("late_music", 2.0f), blip = audiotest::tone("late_blip", 0.1f);
    // One voice for each state that must survive the move: looping, paused, already over and never
    // started.
    VoiceId music = audio.create_voice(), paused = audio.create_voice(), ended = audio.create_voice(),
            idle = audio.create_voice();
    audio.set_clip(music, music_clip);
    audio.set_loop(music, true);
    audio.play(music);
    audio.set_clip(paused, music_clip);
    audio.play(paused);
    audio.pause(paused);
    audio.set_clip(ended, blip);
    audio.play(ended);
    audio.set_clip(idle, blip);
    // Half a second ends the 0.1 s blip but not the 2 s music.
    audio.update(0.0f, 0.5f);  // the blip is over before the device is there
    EXPECT_TRUE(audio.is_playing(music));
    EXPECT_FALSE(audio.is_playing(ended));

    open_now.set_value();
    until_open(audio);
    ASSERT_STREQ(audio.output_name(), "recording");
    EXPECT_FALSE(audio.silent());
    EXPECT_EQ(log.size(), 4u);  // each voice has its source on the device
    int played = 0;
    for (auto& [src, s] : log) {
        EXPECT_NE(s.clip, nullptr);
        played += s.plays;
        // The paused voice has the same clip, so the loop flag is what tells the music apart.
        if (s.clip == music_clip.data() && s.loop) {
            EXPECT_EQ(s.plays, 1);
        }
    }
    // The voice that was over and the one never started add nothing, so an old sound is not heard
    // again when the device appears.
    EXPECT_EQ(played, 2);  // the music, and the paused voice (played, then paused)
    EXPECT_TRUE(audio.is_playing(music));
    EXPECT_TRUE(audio.loop(music));
    EXPECT_TRUE(audio.is_paused(paused));
    EXPECT_FALSE(audio.is_playing(ended));
    EXPECT_FALSE(audio.is_playing(idle));
    audio.resume(paused);
    EXPECT_TRUE(audio.is_playing(paused));

    // A sound asked for now goes straight to the device.
    audio.play(idle);
    EXPECT_TRUE(audio.is_playing(idle));
    // The voice uses the source it was given in the move and gets no second one.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AudioLateOutputTest, ADeviceOpenedLateIsHeard) {
    AudioSystem audio([](std::string& error) -> std::unique_ptr<AudioBackend> {
        // Holds the device back long enough for the voice below to be made and played first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return eng::OpenALBackend::open_loopback(44100, error);
    });
    VoiceId v = audio.create_voice();  // asked for before the device is open
    audio.set_clip(v, audiotest::tone("late_heard", 1.0f));
    audio.play(v);
    until_open(audio);
    ASSERT_STREQ(audio.output_name(), "openal-loopback");
    // The loopback device renders into memory, so the loudness can be measured; silence would give
    // 0.
    EXPECT_GT(audiotest::rms(audio.render(0.2f)), 0.05f);
}

TEST_F(AudioLateOutputTest, NoDeviceLeavesTheGameSilentAndRunning) {
    // An opener can fail in two ways, by returning null with a message or by throwing. Both must
    // end in the same state.
    struct Case {
        const char* what;
        AudioSystem::OutputOpener open;
        const char* error;
    } cases[] = {
        {"none", [](std::string& e) -> std::unique_ptr<AudioBackend> { e = "no sound device"; return nullptr; },
         "no sound device"},
        {"throws", [](std::string&) -> std::unique_ptr<AudioBackend> { throw std::runtime_error("driver crashed"); },
         "driver crashed"},
    };
    for (auto& c : cases) {
        // Each round has to give exactly one warning of its own.
        warnings.clear();
        AudioSystem audio(c.open);
        VoiceId v = audio.create_voice();
        audio.set_clip(v, audiotest::tone("late_none", 0.2f));
        audio.play(v);
        // A failed opening also ends the wait; the voice then stays on the null output.
        until_open(audio);
        EXPECT_STREQ(audio.output_name(), "null") << c.what;
        EXPECT_TRUE(audio.silent()) << c.what;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(c.error), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("plays silently"), std::string::npos) << warnings[0];
        // It keeps time on the null output.
        EXPECT_TRUE(audio.is_playing(v)) << c.what;
        // 0.3 s is more than the tone's 0.2 s, so it must have run out.
        audio.update(0.0f, 0.3f);
        EXPECT_FALSE(audio.is_playing(v)) << c.what;
    }
}

TEST_F(AudioLateOutputTest, ASystemGoneBeforeItsDeviceOpensClosesTheDevice) {
    std::map<uint32_t, RecordingBackend::Source> log;
    std::atomic<bool> closed{false};
    {
        // The opener still sleeps when the inner block ends, so the system is destroyed while its
        // device is being opened.
        AudioSystem audio([&](std::string&) -> std::unique_ptr<AudioBackend> {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return std::make_unique<RecordingBackend>(log, &closed);
        });
        VoiceId v = audio.create_voice();
        audio.set_clip(v, audiotest::tone("late_gone", 0.5f));
        audio.play(v);
    }
    // Checked right after the block, so the destructor must not return before the late device has
    // been closed.
    EXPECT_TRUE(closed);
    // No voice was moved over: a device that nobody takes gets no sources.
    EXPECT_TRUE(log.empty());
}

}  // namespace
