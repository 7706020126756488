/*
 * Gives clips their length, their samples on demand and their JSON form. A clip still being
 * decoded answers with the header's frame count until `decoded` moves the worker's samples in and
 * drops the decoding state; from then on the samples themselves count.
 */
#include "engine/audio/AudioClip.h"

#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

size_t AudioClipData::frames() const {
    if (decoding) return decoding->frames;
    return channels > 0 ? samples.size() / size_t(channels) : 0;
}

bool AudioClipData::decoded(bool wait) const {
    if (!decoding) return true;
    std::future<std::vector<int16_t>>& f = decoding->samples;
    if (!wait && f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // The worker may be held at the store's gate, and waiting on it with the gate closed would
    // never return. Opening it releases the other held clips too.
    if (wait) AudioClips::get().release_decoding();
    // Every clip is made as a mutable object (the store's, or a caller's own): the
    // samples are moved in where the worker left them.
    auto& self = const_cast<AudioClipData&>(*this);
    try {
        self.samples = f.get();
    } catch (const std::exception& e) {
        // An exception from the worker surfaces at `get()`. The clip then counts as decoded with
        // no samples, so its length becomes 0.
        log_warning("sound '" + name + "': " + e.what() + "; it stays silent");
        self.samples.clear();
    }
    self.decoding.reset();
    return true;
}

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
