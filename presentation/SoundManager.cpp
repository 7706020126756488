/*
 * Plays music, ambience and one-shot effects through a single Instance that is kept across scene
 * loads. Music has one source, ambience one looping source per asset name, and each effect gets an
 * object of its own that is destroyed when its clip has run. Effects pass from the delay overload
 * of playSEClip to the positional one, which applies the cooldown, and then to play_effect.
 * audioClipsPlaying holds the last start time by clip name; the cooldown, the system sound windows
 * and the Suppress calls all work on it.
 */
#include "presentation/SoundManager.h"

#include <cmath>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "presentation/HeroView.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/GameOptions.h"
#include "foundations/InterfaceSounds.h"
#include "presentation/Camera_Effects.h"

namespace vexlo {

void SoundManager::describe(eng::Fields<SoundManager>& f) {
    f.add("soundEffectObject", &SoundManager::soundEffectObject)
        .add("BGMSource", &SoundManager::BGMSource)
        .add("BGSSource_prefab", &SoundManager::BGSSource_prefab)
        .add("BGM_titlescreen", &SoundManager::BGM_titlescreen)
        .add("SE_ok", &SoundManager::SE_ok)
        .add("SE_back", &SoundManager::SE_back)
        .add("SE_buzzer", &SoundManager::SE_buzzer)
        .add("SE_cursor", &SoundManager::SE_cursor)
        .add("seconds_cooldown", &SoundManager::seconds_cooldown);
}

VEXLO_REGISTER_COMPONENT(SoundManager);

namespace {
// The interface sounds the live manager answers.
eng::Event<int>::Token cursor_token = 0, ok_token = 0;
// The level's music and the title's.
eng::Event<const BGM&>::Token music_token = 0;
eng::Event<>::Token title_token = 0;

// Octave 0 gives speed 1, octave 1 gives 2 and octave -1 gives 0.5.
float octaves_to_speed(float octaves) { return std::exp2(octaves); }
}  // namespace

// ---- lifecycle ----

void SoundManager::awake() {
    if (SoundManager* other = Instance.get(); other && other != this) {
        // A second manager leaves before it subscribes, so the tokens still belong to the live
        // one.
        eng::destroy(&game_object());
        return;
    }
    Instance = this;
    cursor_token = InterfaceSounds::Cursor.subscribe([](int delay_ms) { PlayCursor(delay_ms); });
    ok_token = InterfaceSounds::Ok.subscribe([](int delay_ms) { PlayOk(delay_ms); });
    music_token = BGM::PlayRequested.subscribe([](const BGM& music) {
        if (SoundManager* m = Instance.get()) m->playBGM(music, {0, 0}, -1.0f);
    });
    title_token = GameLogic::TitleReached.subscribe([] {
        if (SoundManager* m = Instance.get()) m->PlayBGMTitle(-1);
    });
    delayedSound = 0;  // a call id of an earlier engine means nothing here
    eng::dont_destroy_on_load(&game_object());
    syssounds = {&SE_buzzer, &SE_cursor, &SE_back, &SE_ok};
}

eng::AudioSource* SoundManager::bgm() {
    if (!BGMSource) {
        eng::log_warning("SoundManager: no music source in the scene; making one");
        auto* src = eng::GameObject::create("BGMSource", &game_object())->add_component<eng::AudioSource>();
        src->set_loop(true);
        src->set_output(eng::MixerGroup::Music);
        BGMSource = src;
    }
    return BGMSource.get();
}

void SoundManager::on_destroy() {
    // A duplicate being destroyed must leave the live manager's subscriptions and pending sound
    // alone.
    if (Instance.get() != this) return;
    InterfaceSounds::Cursor.unsubscribe(cursor_token);
    InterfaceSounds::Ok.unsubscribe(ok_token);
    BGM::PlayRequested.unsubscribe(music_token);
    GameLogic::TitleReached.unsubscribe(title_token);
    cancel_delayed();
    Instance.reset();
}

// Real time of the loop: monotonic, and stepped by the injected clock in tests.
double SoundManager::now() const {
    eng::Engine* e = eng::Engine::current();
    return e ? e->unscaled_time() : 0.0;
}

// Without a GameOptions instance, effects count as on.
bool SoundManager::effects_off() const {
    const GameOptions* o = GameOptions::Instance();
    return o && (o->mute || o->effect_volume == 0.0f);
}

bool SoundManager::music_off() const {
    const GameOptions* o = GameOptions::Instance();
    return o && (o->mute || o->BG_volume == 0.0f);
}

// Does nothing outside a level or without a Camera_Effects on the level camera's object.
void SoundManager::refresh_weather() const {
    LevelSettings* level = LevelSettings::Instance.get();
    eng::Camera* cam = level ? level->camera.get() : nullptr;
    if (!cam) return;
    if (auto* fx = cam->owner()->get_component<Camera_Effects>()) fx->resume_weather();
}

// ---- music ----

void SoundManager::playBGM(const BGM& record, eng::Vec2, float temporary_volume) {
    // temporary_volume only decides whether music_off is obeyed: 0 obeys it, while the -1 passed
    // by the subscriptions in awake starts the source regardless. The volume itself comes from the
    // record.
    if (temporary_volume == 0.0f && music_off()) return;
    eng::AudioSource* src = bgm();
    if (!src || !record.audioClip) return;
    src->set_clip(record.audioClip);
    src->set_volume(record.volume);
    src->set_pitch(octaves_to_speed(record.pitch));
    src->play();
}

void SoundManager::PlayBGMTitle(float temporary_volume) {
    playBGM(BGM_titlescreen, transform().position(), temporary_volume);
}

void SoundManager::stopBGM() {
    if (eng::AudioSource* src = bgm()) {
        if (src->is_playing()) src->stop();
        // Brings back the volume saved by lowvolumeBGM or pauseBGM; playLastBGM sets none of its
        // own.
        if (actualvolume) src->set_volume(*actualvolume);
    }
    refresh_weather();
}

void SoundManager::playLastBGM(float) {
    eng::AudioSource* src = bgm();
    if (music_off() || !src || !src->clip()) return;
    src->play();
}

void SoundManager::pauseBGM() {
    if (eng::AudioSource* src = bgm()) {
        src->pause();
        actualvolume = src->volume();
    }
    refresh_weather();
}

void SoundManager::resumeBGM() {
    if (eng::AudioSource* src = bgm()) {
        src->unpause();
        if (actualvolume) src->set_volume(*actualvolume);
    }
    refresh_weather();
}

void SoundManager::lowvolumeBGM(float factor) {
    eng::AudioSource* src = bgm();
    if (!src || !src->is_playing()) return;
    // The volume before lowering is kept for resumeBGM and stopBGM: 0.8 with factor 0.5 plays at
    // 0.4 and returns to 0.8.
    actualvolume = src->volume();
    src->set_volume(src->volume() * factor);
}

void SoundManager::BGMPitchChange(float delta) {
    // Adds to the playback speed itself, not in octaves as a record's pitch is: speed 1 with 0.1
    // gives 1.1.
    if (eng::AudioSource* src = bgm()) src->set_pitch(src->pitch() + delta);
}

// ---- ambience ----

void SoundManager::BGSPlay(const BGS& record, eng::Vec2 position) {
    if (effects_off() || !record.audioClip) return;
    const std::string& key = record.AssetName();
    eng::AudioSource* src = nullptr;
    if (auto it = BGSSources.find(key); it != BGSSources.end()) src = it->second.get();
    // Either there is no entry yet or its source has been destroyed; a new one takes the key.
    if (!src) {
        src = make_source(BGSSource_prefab.get(), "BGSSource", position);
        src->set_loop(true);
        BGSSources[key] = src;
    }
    // A repeated call with the same clip updates volume and pitch while the running loop plays on.
    if (!(src->clip() == record.audioClip)) src->set_clip(record.audioClip);
    src->set_volume(record.volume);
    src->set_pitch(octaves_to_speed(record.pitch));
    if (!src->is_playing()) src->play();
}

void SoundManager::BGSVolume(const BGS& record, float volume) {
    auto it = BGSSources.find(record.AssetName());
    if (it == BGSSources.end()) return;
    if (eng::AudioSource* src = it->second.get()) src->set_volume(volume);
}

float SoundManager::BGSVolumeGet(const BGS& record) const {
    auto it = BGSSources.find(record.AssetName());
    eng::AudioSource* src = it == BGSSources.end() ? nullptr : it->second.get();
    return src ? src->volume() : 0.0f;
}

void SoundManager::BGSStop(const BGS& record) {
    auto it = BGSSources.find(record.AssetName());
    if (it == BGSSources.end()) return;
    eng::AudioSource* src = it->second.get();
    // The entry goes too, so a later BGSPlay makes a new source instead of finding the one being
    // destroyed.
    BGSSources.erase(it);
    if (!src) return;
    src->stop();
    eng::destroy(src->owner());
}

eng::ObjectId SoundManager::BGSSourceId(const BGS& record) const {
    auto it = BGSSources.find(record.AssetName());
    eng::AudioSource* src = it == BGSSources.end() ? nullptr : it->second.get();
    return src ? src->owner()->id() : eng::ObjectId{};
}

// ---- effects ----

float SoundManager::GemRise(float exp, int next_exp) {
    // Without a usable bar there is no rise; otherwise 50 of 200 gives a quarter of GemRiseFull.
    if (next_exp <= 0 || !std::isfinite(exp)) return 0.0f;
    float rise = exp / float(next_exp) * GemRiseFull;
    return std::isfinite(rise) ? rise : 0.0f;
}

std::optional<SoundManager::ExperienceBar> SoundManager::HeroExperience() {
    eng::GameObject* hero = GameLogic::run.Player.get();
    const HeroView* p = hero ? hero->get_component<HeroView>() : nullptr;
    if (!p) return std::nullopt;
    return ExperienceBar{p->view_exp(), p->view_next_exp()};
}

void SoundManager::playSEClip(SoundEffect& record, eng::Vec2 position) {
    if (effects_off() || !record.audioClip) return;
    const std::string& name = record.audioClip.name();
    double t = now();
    if (auto it = audioClipsPlaying.find(name); it != audioClipsPlaying.end()) {
        // Start times set ahead by SuppressOk or SuppressCursor make the difference negative, so
        // they hold the clip back here too.
        if (t - it->second < double(seconds_cooldown)) return;
        // Reached only when the clip has an earlier start time, so the first gem sound keeps its
        // own pitch.
        if (name == GemClipName) {
            if (auto bar = HeroExperience()) record.pitch += GemRise(bar->exp, bar->next_exp);
        }
    }
    // A call refused by the cooldown does not get here, so it does not extend the wait.
    audioClipsPlaying[name] = t;
    play_effect(record, position);
}

eng::AudioSource* SoundManager::make_source(eng::GameObject* tmpl, const char* name, eng::Vec2 position) {
    eng::GameObject* go = nullptr;
    eng::AudioSource* src = nullptr;
    if (tmpl) {
        go = eng::instantiate(*tmpl, position, 0.0f);
        go->set_active(true);
        src = go->get_component<eng::AudioSource>();
    }
    // Also taken when the template's copy carries no AudioSource: one is added to that copy. A
    // source that came with the template keeps its own mixer group.
    if (!src) {
        if (!go) go = eng::GameObject::create(name);
        go->transform().set_position(position);
        src = go->add_component<eng::AudioSource>();
        src->set_output(eng::MixerGroup::Effects);
    }
    return src;
}

void SoundManager::play_effect(SoundEffect& record, eng::Vec2 position) {
    eng::AudioSource* src = make_source(soundEffectObject.get(), "SoundEffect", position);
    eng::GameObject* go = src->owner();
    src->set_effect_voice(true);
    src->set_loop(false);
    float speed = octaves_to_speed(record.pitch);
    // A pitch of 200 overflows to infinity and -200 underflows to 0; the speed is a divisor below,
    // so both fall back to 1.
    if (!std::isfinite(speed) || speed <= 0.0f) {
        eng::log_warning("SoundManager: pitch of '" + record.audioClip.name() + "' out of range; played at normal speed");
        speed = 1.0f;
    }
    src->set_clip(record.audioClip);
    src->set_volume(record.volume);
    src->set_pitch(speed);
    src->play();
    // The source lives as long as the clip takes at its speed, on real time.
    eng::Ref<eng::GameObject> ref(go);
    // At pitch 1 the speed is 2, so a clip of 3 seconds keeps its object for 1.5 seconds.
    eng::Engine::get().invoke_after(record.audioClip.length() / speed, [ref] { eng::destroy(ref.get()); }, true,
                                    go->id());
    // Dead entries are dropped on each new play, which keeps the list short; live_effects skips
    // those that died since.
    std::erase_if(effects_, [](const eng::Ref<eng::GameObject>& r) { return !r.alive(); });
    effects_.push_back(ref);
}

size_t SoundManager::live_effects() const {
    size_t n = 0;
    for (auto& r : effects_)
        if (r.alive()) ++n;
    return n;
}

void SoundManager::cancel_delayed() {
    if (delayedSound == 0) return;
    if (eng::Engine* e = eng::Engine::current()) e->cancel_call(delayedSound);
    delayedSound = 0;
}

void SoundManager::playSEClip(SoundEffect& record, int delay_ms) {
    if (effects_off()) return;
    if (delay_ms <= 0) {
        eng::Vec2 at = soundEffectObject ? soundEffectObject->transform().position() : transform().position();
        playSEClip(record, at);
        // An immediate call also drops the pending delayed sound, even if the cooldown kept the
        // new one silent.
        cancel_delayed();
        return;
    }
    // Real time: it sounds while the game is paused or slowed. A pending one is
    // replaced, not cancelled.
    SoundEffect copy = record;
    // The call's id is known only after invoke_after returns, so the handler shares a cell that is
    // filled then. It plays from a copy because the caller's record may be gone by that time.
    auto id = std::make_shared<eng::CallId>(0);
    *id = eng::Engine::get().invoke_after(
        float(delay_ms) / 1000.0f,
        [copy, id]() mutable {
            // Cleared first, so that the immediate play below does not try to cancel the call that
            // is running.
            if (delayedSound == *id) delayedSound = 0;
            if (SoundManager* m = Instance.get()) m->playSEClip(copy, 0);
        },
        true, game_object().id());
    delayedSound = *id;
}

// ---- system sounds ----

bool SoundManager::recentSystemSound(int window_ms) {
    SoundManager* m = Instance.get();
    // True without a manager, so the Play calls below may use Instance unchecked once this returns
    // false.
    if (!m || m->syssounds.empty()) return true;
    double limit = m->now() - double(window_ms) / 1000.0;
    for (const SoundEffect* s : m->syssounds) {
        if (!s || !s->audioClip) continue;
        auto it = m->audioClipsPlaying.find(s->audioClip.name());
        // One window covers all the system sounds: a cursor sound at 10.00 keeps PlayOk silent
        // until 10.20.
        if (it != m->audioClipsPlaying.end() && it->second > limit) return true;
    }
    return false;
}

void SoundManager::PlayOk(int delay_ms) {
    if (recentSystemSound(200)) return;
    Instance->playSEClip(Instance->SE_ok, delay_ms);
}

void SoundManager::PlayBack() {
    if (recentSystemSound(200)) return;
    Instance->playSEClip(Instance->SE_back, 0);
}

void SoundManager::PlayBuzzer() {
    if (recentSystemSound(200)) return;
    Instance->playSEClip(Instance->SE_buzzer, 0);
}

void SoundManager::PlayCursor(int delay_ms) {
    // The shorter window lets cursor sounds follow each other sooner, though the clip's cooldown
    // still applies.
    if (recentSystemSound(60)) return;
    Instance->playSEClip(Instance->SE_cursor, delay_ms);
}

void SoundManager::SuppressOk(float seconds) {
    SoundManager* m = Instance.get();
    // A start time in the future blocks sounds: 0.5 seconds asked for at 10.0 stores 10.5, so
    // PlayOk stays silent at least until 10.7. The other system sounds are held back as well,
    // since recentSystemSound checks each of them.
    if (m && m->SE_ok.audioClip) m->audioClipsPlaying[m->SE_ok.audioClip.name()] = m->now() + double(seconds);
}

void SoundManager::SuppressCursor(float seconds) {
    SoundManager* m = Instance.get();
    if (m && m->SE_cursor.audioClip)
        m->audioClipsPlaying[m->SE_cursor.audioClip.name()] = m->now() + double(seconds);
}

}  // namespace vexlo
