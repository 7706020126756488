#pragma once
// A looping ambience record (rain): a clip with its volume and its pitch in octaves.
// The audio manager keeps one live source per clip asset, so records with the same
// clip share it.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/tween/Tween.h"

namespace vexlo {

class BGS {
public:
    eng::AudioClip audioClip;
    float volume = 0.8f;
    float pitch = 0.0f;  // octaves
    bool isInitialized = false;

    BGS() = default;
    // Volume as a percent, pitch in hundredths of an octave.
    BGS(eng::AudioClip clip, int volume_percent, int pitch_hundredths);

    void Initialize();
    // The clip's asset name: the key of the live source.
    const std::string& AssetName() const { return audioClip.name(); }

    void play() const;
    void stop() const;
    // The live source's volume; the record's own is unchanged.
    void set_volume(float v) const;
    // A tween of the live volume from `volume` to `target`; none without a clip.
    eng::Tween change_volume_over_time(float target, float seconds) const;
    // Fades to silence, then stops and calls onFadeCompleted. A fade that outlives its
    // source (stopped, or gone with its scene) leaves a source made since untouched.
    eng::Tween FadeOut(float seconds, std::function<void()> onFadeCompleted = {}) const;
};

// A record stored before it was ever initialised is stored with the defaults.
void to_json(nlohmann::json& j, const BGS& b);
void from_json(const nlohmann::json& j, BGS& b);

}  // namespace vexlo
