/*
 * Plays, stops and fades an ambience record through the sound manager, which is looked up again on
 * each call. Playing, stopping and setting the volume do nothing without a clip or a manager.
 * Fades remember the id of the source that was live when they were created and compare it before
 * they touch the sound.
 */
#include "presentation/BGS.h"

#include <nlohmann/json.hpp>

#include "engine/tween/TweenManager.h"
#include "presentation/SoundManager.h"

namespace vexlo {

// For example, 80 and 50 give a volume of 0.8 and a pitch of half an octave.
BGS::BGS(eng::AudioClip clip, int volume_percent, int pitch_hundredths)
    : audioClip(clip), volume(float(volume_percent) / 100.0f), pitch(float(pitch_hundredths) / 100.0f) {}

void BGS::Initialize() {
    isInitialized = true;
    volume = 0.8f;
    pitch = 0.0f;
}

void BGS::play() const {
    SoundManager* m = SoundManager::Instance.get();
    if (audioClip && m) m->BGSPlay(*this, {0, 0});
}

void BGS::stop() const {
    SoundManager* m = SoundManager::Instance.get();
    if (audioClip && m) m->BGSStop(*this);
}

void BGS::set_volume(float v) const {
    SoundManager* m = SoundManager::Instance.get();
    if (audioClip && m) m->BGSVolume(*this, v);
}

eng::Tween BGS::change_volume_over_time(float target, float seconds) const {
    if (!audioClip) return {};
    SoundManager* m = SoundManager::Instance.get();
    // The tween moves the source live when it starts, never one made after it.
    eng::ObjectId faded = m ? m->BGSSourceId(*this) : eng::ObjectId{};
    // The callback keeps its own copy because the tween can outlive the record: the weather code
    // resets its record right after starting a fade.
    BGS self = *this;
    // The tween starts from the record's volume, not from what the source is playing at.
    return eng::TweenManager::get().value(volume, target, seconds, [self, faded](float v) {
        SoundManager* sm = SoundManager::Instance.get();
        if (sm && faded.valid() && sm->BGSSourceId(self) == faded) self.set_volume(v);
    });
}

eng::Tween BGS::FadeOut(float seconds, std::function<void()> onFadeCompleted) const {
    // Without a clip the tween is empty and onFadeCompleted is not called.
    if (!audioClip) return {};
    SoundManager* m = SoundManager::Instance.get();
    eng::ObjectId faded = m ? m->BGSSourceId(*this) : eng::ObjectId{};
    eng::Tween t = change_volume_over_time(0.0f, seconds);
    BGS self = *this;
    t.on_complete([self, faded, done = std::move(onFadeCompleted)] {
        SoundManager* sm = SoundManager::Instance.get();
        if (sm && faded.valid() && sm->BGSSourceId(self) == faded) self.stop();
        // Runs even when the source has been replaced meanwhile; only the stop depends on the id.
        if (done) done();
    });
    return t;
}

void to_json(nlohmann::json& j, const BGS& b) {
    // Works on a copy, since Initialize overwrites volume and pitch.
    BGS s = b;
    if (!s.isInitialized) s.Initialize();
    j = {{"audioClip", s.audioClip}, {"volume", s.volume}, {"pitch", s.pitch}, {"isInitialized", s.isInitialized}};
}

void from_json(const nlohmann::json& j, BGS& b) {
    b = BGS();
    b.audioClip = j.value("audioClip", eng::AudioClip());
    b.volume = j.value("volume", 0.8f);
    b.pitch = j.value("pitch", 0.0f);
    b.isInitialized = j.value("isInitialized", false);
}

}  // namespace vexlo
