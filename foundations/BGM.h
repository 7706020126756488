#pragma once
// A music record: a clip with its volume and its pitch in octaves, played through
// the audio manager's one music source.
#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"

namespace vexlo {

class BGM {
public:
    eng::AudioClip audioClip;
    float volume = 0.8f;
    float pitch = 0.0f;  // octaves

    // Back to the defaults: volume 0.8, pitch 0.
    void Initialize();
    bool initialized() const { return isInitialized; }
    // Starts this music whatever the mute and music-volume options say; the mixer
    // decides whether it is heard. Nothing without a clip or an audio manager.
    void Play();
    // Raised by Play with a record that has a clip; the audio manager plays it.
    static inline eng::Event<const BGM&> PlayRequested;

private:
    bool isInitialized = false;
    friend void to_json(nlohmann::json& j, const BGM& b);
    friend void from_json(const nlohmann::json& j, BGM& b);
};

// A record stored before it was ever initialised is stored with the defaults.
void to_json(nlohmann::json& j, const BGM& b);
void from_json(const nlohmann::json& j, BGM& b);

}  // namespace vexlo
