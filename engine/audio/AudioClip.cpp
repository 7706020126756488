#include "engine/audio/AudioClip.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/core/Registry.h"

namespace eng {

AudioClip AudioClip::named(const std::string& name) { return AudioClip(&AudioClips::get().clip(name)); }

const std::string& AudioClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

void to_json(nlohmann::json& j, const AudioClip& c) {
    if (c.valid()) j = c.name();
    else j = nullptr;
}

void from_json(const nlohmann::json& j, AudioClip& c) {
    if (j.is_null()) {
        c = AudioClip();
        return;
    }
    if (!j.is_string()) throw DataError("an audio clip is named by a string");
    c = AudioClip::named(j.get<std::string>());
}

}  // namespace eng
