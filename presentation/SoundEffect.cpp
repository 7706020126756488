/*
 * Plays a record through the SoundManager and converts it to and from JSON.
 */
#include "presentation/SoundEffect.h"

#include <nlohmann/json.hpp>

#include "presentation/SoundManager.h"

namespace vexlo {

void SoundEffect::Play() {
    SoundManager* m = SoundManager::Instance.get();
    if (!audioClip || !m) return;
    m->playSEClip(*this, 0);
}

void to_json(nlohmann::json& j, const SoundEffect& s) {
    j = {{"audioClip", s.audioClip}, {"volume", s.volume}, {"pitch", s.pitch}};
}

void from_json(const nlohmann::json& j, SoundEffect& s) {
    // Absent keys take the defaults: no clip, volume 0.8 and pitch 0.
    s = SoundEffect{j.value("audioClip", eng::AudioClip()), j.value("volume", 0.8f), j.value("pitch", 0.0f)};
}

}  // namespace vexlo
