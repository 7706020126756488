#pragma once
// The engine's sound: voices that play clips through an output back end, the mixer,
// and the cap on effect voices. One system per engine, reached like the tweens:
//
//   auto& audio = eng::AudioSystem::get();
//   eng::VoiceId v = audio.create_voice();
//   audio.set_clip(v, eng::AudioClip::named("shot"));
//   audio.play(v);
//
// The output is OpenAL Soft's default device in a window; the null output (silent,
// keeps time) when the engine is headless, VEXLO_HEADLESS=1 is set or no device
// opens; a loopback device when a test wants to render what was played.
//
// The device opens on a worker thread: nothing waits for it. Until it is open the
// null output stands in, and when it is (checked once a frame and at each new voice)
// every voice moves over with its clip and settings: one still playing starts again
// from its beginning, a paused one waits paused, and one that ended meanwhile is not
// heard. When no device opens the null output stays, with a warning.
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace eng {

struct VoiceId {
    uint32_t index = 0;  // 0 is never a live voice
    uint32_t generation = 0;
    uint32_t system = 0;
    constexpr bool operator==(const VoiceId&) const = default;
    constexpr bool valid() const { return index != 0; }
};

enum class AudioOutput { Auto, Null, Device, Loopback };

class AudioSystem : public EngineSystem {
public:
    // Effect voices playing at once; starting one more stops the oldest.
    static constexpr size_t kMaxEffectVoices = 64;
    // World units from the listener to a hard pan.
    static constexpr float kPanWidth = 16.0f;

    // The current engine's system, made with the automatic output on first use.
    static AudioSystem& get();
    // The current engine's system, or nullptr (never makes one).
    static AudioSystem* current();
    // Makes the current engine's system with the given output (replacing none).
    static AudioSystem& install(Engine& engine, AudioOutput output);

    explicit AudioSystem(AudioOutput output = AudioOutput::Auto, int loopback_rate = 44100);
    // An output made by `open` on a worker thread (a device; tests give their own):
    // nullptr and `error` set when there is none.
    using OutputOpener = std::function<std::unique_ptr<AudioBackend>(std::string& error)>;
    explicit AudioSystem(OutputOpener open);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    const char* output_name() const { return backend_->name(); }
    bool silent() const { return silent_; }
    // The output is still being opened (the null output stands in).
    bool output_pending() const { return opening_.valid(); }
    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }

    VoiceId create_voice();
    void destroy_voice(VoiceId v);
    bool alive(VoiceId v) const { return slot(v) != nullptr; }

    void set_clip(VoiceId v, AudioClip clip);
    AudioClip clip(VoiceId v) const;
    // 0..1; the mixer's group gain is applied on top.
    void set_volume(VoiceId v, float volume);
    float volume(VoiceId v) const;
    // Playback speed factor, above 0.
    void set_pitch(VoiceId v, float pitch);
    float pitch(VoiceId v) const;
    void set_loop(VoiceId v, bool loop);
    bool loop(VoiceId v) const;
    void set_group(VoiceId v, MixerGroup g);
    // Effect voices count toward kMaxEffectVoices; music and ambience do not.
    void set_capped(VoiceId v, bool capped);
    // A world position, panned against the listener.
    void set_position(VoiceId v, Vec2 world);

    // From the start.
    void play(VoiceId v);
    void pause(VoiceId v);
    void resume(VoiceId v);
    void stop(VoiceId v);
    bool is_playing(VoiceId v) const;  // started, not paused, not at its end
    bool is_paused(VoiceId v) const;
    float time(VoiceId v) const;

    void set_listener(Vec2 world) { listener_ = world; }
    size_t voice_count() const { return live_; }
    size_t playing_capped_voices() const;
    uint64_t voices_stopped_by_cap() const { return stolen_; }

    // Loopback output only: mixes the next `seconds` (stereo float, interleaved);
    // empty otherwise.
    std::vector<float> render(float seconds);
    int output_rate() const { return backend_->output_rate(); }
    // Renders and writes a 16-bit WAV file; false (logged) when it cannot.
    bool render_to_file(const std::string& path, float seconds);

    void end_frame() override;

    void update(float scaled_dt, float unscaled_dt) override;

private:
    struct Voice {
        uint32_t generation = 0;
        bool used = false;
        uint32_t src = 0;
        AudioClip clip;
        float volume = 1, pitch = 1;
        bool loop = false, capped = false, paused = false, started = false;
        MixerGroup group = MixerGroup::Master;
        float pan = 0;
    };
    Voice* slot(VoiceId v);
    const Voice* slot(VoiceId v) const;
    void apply_gain(Voice& v);
    bool running(const Voice& v) const;
    void count_capped(VoiceId v);
    void enforce_cap();
    void start_opening(OutputOpener open);
    // Takes the output opened on the worker once it is there (never waits for it).
    void adopt_opened_output();

    struct Opened {
        std::unique_ptr<AudioBackend> backend;
        std::string error;
    };
    std::future<Opened> opening_;
    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = true;
    uint32_t serial_ = 0;
    AudioMixer mixer_;
    uint64_t applied_revision_ = 0;
    std::vector<Voice> voices_{1};  // slot 0 unused
    std::vector<uint32_t> free_;
    size_t live_ = 0;
    std::deque<VoiceId> capped_order_;  // capped voices by start, oldest first
    uint64_t stolen_ = 0;
    Vec2 listener_;
};

}  // namespace eng
