/*
 * Keeps a component's sound settings in its own fields and mirrors them to a voice of the audio
 * system. Setters store the value first and then pass it on; without a voice the id is invalid and
 * the system ignores the call, so the fields are what counts until play() makes a voice and copies
 * them over. The other controls act through the same id and do nothing when no system exists.
 */
#include "engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

void AudioSource::describe(Fields<AudioSource>& f) {
    // Loading goes through the setters, so file values meet the same checks as calls from code: a
    // volume of 1.5 is stored as 1.
    f.add("play_on_awake", &AudioSource::play_on_awake)
        .custom("clip", [](AudioSource& s, const nlohmann::json& j) { s.set_clip(j.get<AudioClip>()); },
                [](const AudioSource& s) { return nlohmann::json(s.clip_); })
        .custom("volume", [](AudioSource& s, const nlohmann::json& j) { s.set_volume(j.get<float>()); },
                [](const AudioSource& s) { return nlohmann::json(s.volume_); })
        .custom("pitch", [](AudioSource& s, const nlohmann::json& j) { s.set_pitch(j.get<float>()); },
                [](const AudioSource& s) { return nlohmann::json(s.pitch_); })
        .custom("loop", [](AudioSource& s, const nlohmann::json& j) { s.set_loop(j.get<bool>()); },
                [](const AudioSource& s) { return nlohmann::json(s.loop_); })
        .custom("effect_voice", [](AudioSource& s, const nlohmann::json& j) { s.set_effect_voice(j.get<bool>()); },
                [](const AudioSource& s) { return nlohmann::json(s.effect_voice_); })
        .custom(
            "output",
            [](AudioSource& s, const nlohmann::json& j) {
                MixerGroup g;
                std::string name = j.get<std::string>();
                if (!AudioMixer::group_named(name, g)) throw DataError("no mixer group '" + name + "'");
                s.set_output(g);
            },
            [](const AudioSource& s) {
                switch (s.output_) {
                    case MixerGroup::Music: return nlohmann::json("BG_Music");
                    case MixerGroup::Effects: return nlohmann::json("EffectMusic");
                    default: return nlohmann::json("Master");
                }
            });
}

VEXLO_REGISTER_COMPONENT(AudioSource);

AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      play_on_awake(o.play_on_awake),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_),
      loop_(o.loop_),
      output_(o.output_),
      effect_voice_(o.effect_voice_) {}

AudioSource::~AudioSource() { release(); }

AudioSystem* AudioSource::system() const { return AudioSystem::current(); }

// Returns the live voice, or makes one and hands it the stored settings. A new voice is also made
// when the old id belongs to a system that has been replaced, since alive() then fails.
VoiceId AudioSource::ensure_voice() {
    AudioSystem* a = system();
    // get() installs a system when there is none, which is what lets play() dereference system()
    // right after this call.
    if (!a) a = &AudioSystem::get();
    if (a->alive(voice_)) return voice_;
    voice_ = a->create_voice();
    a->set_clip(voice_, clip_);
    a->set_volume(voice_, volume_);
    a->set_pitch(voice_, pitch_);
    a->set_loop(voice_, loop_);
    a->set_group(voice_, output_);
    a->set_capped(voice_, effect_voice_);
    return voice_;
}

// Runs from on_destroy() and again from the destructor; the cleared id makes the second call do
// nothing. It goes through current(), so teardown does not create a system.
void AudioSource::release() {
    if (!voice_.valid()) return;
    if (AudioSystem* a = system()) a->destroy_voice(voice_);
    voice_ = {};
}

void AudioSource::set_clip(AudioClip c) {
    clip_ = c;
    if (AudioSystem* a = system()) a->set_clip(voice_, c);
}

void AudioSource::set_volume(float v) {
    if (v != v) return;  // not a number: keep the old volume
    volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioSystem* a = system()) a->set_volume(voice_, volume_);
}

void AudioSource::set_pitch(float p) {
    // Written as !(p > 0) so that NaN is refused too; the upper bound also keeps out infinity.
    if (!(p > 0) || p > 1e6f) {
        log_warning("audio source: pitch " + std::to_string(p) + " is not a playback speed; kept");
        return;
    }
    pitch_ = p;
    if (AudioSystem* a = system()) a->set_pitch(voice_, p);
}

void AudioSource::set_loop(bool l) {
    loop_ = l;
    if (AudioSystem* a = system()) a->set_loop(voice_, l);
}

void AudioSource::set_output(MixerGroup g) {
    output_ = g;
    if (AudioSystem* a = system()) a->set_group(voice_, g);
}

void AudioSource::set_effect_voice(bool e) {
    effect_voice_ = e;
    if (AudioSystem* a = system()) a->set_capped(voice_, e);
}

void AudioSource::play() {
    if (!clip_) return;
    VoiceId v = ensure_voice();
    AudioSystem& a = *system();
    // The position is read once per play(), so this class does not move the pan along with an
    // object while it sounds.
    if (owner()) a.set_position(v, transform().position());
    a.play(v);
}

void AudioSource::pause() {
    if (AudioSystem* a = system()) a->pause(voice_);
}

void AudioSource::unpause() {
    if (AudioSystem* a = system()) a->resume(voice_);
}

void AudioSource::stop() {
    if (AudioSystem* a = system()) a->stop(voice_);
}

bool AudioSource::is_playing() const {
    AudioSystem* a = system();
    return a && a->is_playing(voice_);
}

bool AudioSource::is_paused() const {
    AudioSystem* a = system();
    return a && a->is_paused(voice_);
}

float AudioSource::time() const {
    AudioSystem* a = system();
    return a ? a->time(voice_) : 0.0f;
}

void AudioSource::awake() {
    if (play_on_awake) play();
}

// Keeps the voice, so a later play() uses it again; nothing here restarts the sound when the
// object is enabled.
void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { release(); }

}  // namespace eng
