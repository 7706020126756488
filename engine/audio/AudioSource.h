#pragma once
// A sound source on an object: a clip with its volume, pitch and loop, routed to a
// mixer group. It gets its voice from the audio system when it first plays and
// gives it back when destroyed; disabling it stops it.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Registry.h"

namespace eng {

class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr const char* TypeName = "AudioSource";
    static void describe(Fields<AudioSource>& f);

    AudioSource() = default;
    // A copy has the same settings and no voice of its own yet.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    AudioClip clip() const { return clip_; }
    void set_clip(AudioClip c);
    float volume() const { return volume_; }
    void set_volume(float v);
    float pitch() const { return pitch_; }
    void set_pitch(float p);
    bool loop() const { return loop_; }
    void set_loop(bool l);
    MixerGroup output() const { return output_; }
    void set_output(MixerGroup g);
    // Effect sources count toward the audio system's cap on effect voices.
    bool effect_voice() const { return effect_voice_; }
    void set_effect_voice(bool e);
    bool play_on_awake = false;

    // From the start, at the object's position.
    void play();
    void pause();
    void unpause();
    void stop();
    bool is_playing() const;
    bool is_paused() const;
    float time() const;
    VoiceId voice() const { return voice_; }

    void awake() override;
    void on_disable() override;
    void on_destroy() override;

private:
    AudioSystem* system() const;
    VoiceId ensure_voice();
    void release();

    AudioClip clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    MixerGroup output_ = MixerGroup::Master;
    bool effect_voice_ = false;
    VoiceId voice_;
};

}  // namespace eng
