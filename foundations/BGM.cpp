/*
 * Resets a music record, announces it through PlayRequested and converts it to and from JSON.
 */
#include "foundations/BGM.h"

#include <nlohmann/json.hpp>


namespace vexlo {

void BGM::Initialize() {
    isInitialized = true;
    volume = 0.8f;
    pitch = 0.0f;
}

void BGM::Play() {
    if (audioClip) PlayRequested(*this);
}

void to_json(nlohmann::json& j, const BGM& b) {
    // Works on a copy, so storing an uninitialised record writes the default volume and pitch with
    // isInitialized true, while b stays unchanged.
    BGM s = b;
    if (!s.isInitialized) s.Initialize();
    j = {{"audioClip", s.audioClip}, {"volume", s.volume}, {"pitch", s.pitch}, {"isInitialized", s.isInitialized}};
}

void from_json(const nlohmann::json& j, BGM& b) {
    b = BGM();
    b.audioClip = j.value("audioClip", eng::AudioClip());
    b.volume = j.value("volume", 0.8f);
    b.pitch = j.value("pitch", 0.0f);
    b.isInitialized = j.value("isInitialized", false);
}

}  // namespace vexlo
