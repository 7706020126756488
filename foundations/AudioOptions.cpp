/*
 * Moves the sound options between the save keys, GameOptions and the audio mixer. Load fills
 * GameOptions and then calls Apply; Store writes them back as slider values, not decibels.
 */
#include "foundations/AudioOptions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

float AudioOptions::StoredVolume(const char* key) {
    float v = SaveSystem::GetFloat(key, 0.8f);
    // NaN needs its own test: every comparison with it is false, so the range check below would
    // let it through.
    if (std::isnan(v)) {
        eng::log_warning(std::string("option ") + key + " is not a number; using 0.8");
        return 0.8f;
    }
    if (v < 0.0f || v > 1.0f) {
        eng::log_warning(std::string("option ") + key + " is outside 0..1; clamped");
        v = std::clamp(v, 0.0f, 1.0f);
    }
    return v;
}

float AudioOptions::get_volume_to_set(float v) {
    float c = std::clamp(v, 0.001f, 1.0f);
    // The 0.2 keeps the logarithm's argument above 1, so the level stays above -80 dB. A slider at
    // 0.5 gives 80 * log10(5.5) - 80, about -20.8 dB.
    return 20.0f * 4.0f * std::log10(5.0f * (1.8f * c + 0.2f)) - 80.0f;
}

void AudioOptions::Load() {
    if (!GameOptions::Instance()) GameOptions::Init();
    GameOptions& o = *GameOptions::Instance();
    o.BG_volume = StoredVolume("VolumeBG");
    o.effect_volume = StoredVolume("VolumeEffect");
    o.mute = SaveSystem::GetInt("Mute", 0) == 1;
    Apply();
}

void AudioOptions::Apply() {
    const GameOptions* o = GameOptions::Instance();
    if (!o) return;
    eng::AudioMixer& m = eng::AudioSystem::get().mixer();
    m.set_float("Master", o->mute ? eng::AudioMixer::kFloorDb : 0.0f);
    m.set_float("BG_Music", get_volume_to_set(o->BG_volume));
    m.set_float("EffectMusic", get_volume_to_set(o->effect_volume));
}

void AudioOptions::Store() {
    const GameOptions* o = GameOptions::Instance();
    if (!o) return;
    SaveSystem::SetFloat("VolumeBG", o->BG_volume);
    SaveSystem::SetFloat("VolumeEffect", o->effect_volume);
    SaveSystem::SetInt("Mute", o->mute ? 1 : 0);
}

}  // namespace vexlo
