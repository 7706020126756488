#pragma once
// The game's one audio manager. It lives for the whole process and plays music
// through one source, looping ambience through one source per clip asset, one-shot
// effects through short-lived sources made from a template, and the four interface
// system sounds, which silence each other for a short window. One clip starts at
// most once per seconds_cooldown. Times are the loop's real time, which is monotonic
// (and injected in tests).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/BGM.h"
#include "presentation/BGS.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class SoundManager : public eng::ComponentOf<SoundManager> {
public:
    static constexpr const char* TypeName = "SoundManager";
    static void describe(eng::Fields<SoundManager>& f);

    static inline eng::Ref<SoundManager> Instance;

    // The clip whose pitch rises with the hero's experience bar.
    static constexpr const char* GemClipName = "gemmine";
    // Octaves of the rise over a full bar.
    static constexpr float GemRiseFull = 7.0f * 0.15f;

    // The four system sounds in the order SE_buzzer, SE_cursor, SE_back, SE_ok.
    std::vector<SoundEffect*> syssounds;
    // Effect-source template; its own position is where effects without one play.
    eng::Ref<eng::GameObject> soundEffectObject;
    eng::Ref<eng::AudioSource> BGMSource;
    eng::Ref<eng::GameObject> BGSSource_prefab;
    std::map<std::string, eng::Ref<eng::AudioSource>> BGSSources;
    BGM BGM_titlescreen;
    SoundEffect SE_ok, SE_back, SE_buzzer, SE_cursor;
    // Clip name -> real time of its last start (or the end of a suppression).
    std::map<std::string, double> audioClipsPlaying;
    float seconds_cooldown = 0.2f;
    // The music volume remembered by a pause or a duck.
    std::optional<float> actualvolume;
    // The pending delayed effect.
    static inline eng::CallId delayedSound = 0;

    // Music.
    void playBGM(const BGM& record, eng::Vec2 position, float temporary_volume);
    void PlayBGMTitle(float temporary_volume);
    void stopBGM();
    void playLastBGM(float volume);
    void pauseBGM();
    void resumeBGM();
    void lowvolumeBGM(float factor);
    void BGMPitchChange(float delta);

    // Ambience.
    void BGSPlay(const BGS& record, eng::Vec2 position);
    void BGSVolume(const BGS& record, float volume);
    float BGSVolumeGet(const BGS& record) const;
    void BGSStop(const BGS& record);
    // The object of the record's live source; invalid when there is none.
    eng::ObjectId BGSSourceId(const BGS& record) const;

    // Effects. The record is the caller's own copy: the experience-gem rise stays in it.
    void playSEClip(SoundEffect& record, eng::Vec2 position);
    void playSEClip(SoundEffect& record, int delay_ms);

    // System sounds.
    static void PlayOk(int delay_ms);
    static void PlayBack();
    static void PlayBuzzer();
    static void PlayCursor(int delay_ms);
    static bool recentSystemSound(int window_ms);
    static void SuppressOk(float seconds);
    static void SuppressCursor(float seconds);

    // Octaves the gem clip rises for a bar filled exp of next_exp; 0 when the bar is
    // unknown or empty-sized (next_exp <= 0) or the values are not numbers.
    static float GemRise(float exp, int next_exp);

    // Effect sources alive now (made by playSEClip, not yet destroyed).
    size_t live_effects() const;

    void awake() override;
    void on_destroy() override;

private:
    struct ExperienceBar {
        float exp;
        int next_exp;
    };
    // The hero's experience bar; none outside a level.
    static std::optional<ExperienceBar> HeroExperience();
    double now() const;
    bool effects_off() const;
    bool music_off() const;
    // A source made from the template at the position, or a plain effect-group one
    // when there is no template or it has no source.
    static eng::AudioSource* make_source(eng::GameObject* tmpl, const char* name, eng::Vec2 position);
    void play_effect(SoundEffect& record, eng::Vec2 position);
    void refresh_weather() const;
    // The music source; one is made when the scene gave none.
    eng::AudioSource* bgm();
    static void cancel_delayed();
    std::vector<eng::Ref<eng::GameObject>> effects_;
};

}  // namespace vexlo
