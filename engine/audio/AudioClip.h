#pragma once
// A sound clip: decoded 16-bit samples, interleaved by channel. `AudioClip` is a
// value type (a reference into the clip store); in JSON it is the clip's name.
// Unknown names raise DataError.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct AudioClipData {
    std::string name;
    int channels = 1;
    int sample_rate = 44100;
    std::vector<int16_t> samples;  // frames * channels
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Seconds at normal pitch.
    float length() const { return sample_rate > 0 ? float(frames()) / float(sample_rate) : 0.0f; }
};

class AudioClip {
public:
    AudioClip() = default;
    explicit AudioClip(const AudioClipData* d) : data_(d) {}
    // Loads through the clip store on first use; throws DataError for an unknown name.
    static AudioClip named(const std::string& name);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const AudioClipData* data() const { return data_; }
    const std::string& name() const;
    float length() const { return data_ ? data_->length() : 0.0f; }
    bool operator==(const AudioClip& o) const { return data_ == o.data_; }

private:
    const AudioClipData* data_ = nullptr;
};

void to_json(nlohmann::json& j, const AudioClip& c);
void from_json(const nlohmann::json& j, AudioClip& c);

}  // namespace eng
