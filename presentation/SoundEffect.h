#pragma once
// A one-shot effect record: a clip with its volume and its pitch in octaves.
// Components carry their own copies and play them through the audio manager.
#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace vexlo {

struct SoundEffect {
    eng::AudioClip audioClip;
    float volume = 0.8f;
    float pitch = 0.0f;  // octaves

    // Plays at once at the effect template's position (SoundManager::playSEClip with
    // no delay). Nothing without a clip or an audio manager.
    void Play();
};

void to_json(nlohmann::json& j, const SoundEffect& s);
void from_json(const nlohmann::json& j, SoundEffect& s);

}  // namespace vexlo
