#pragma once
// A sound clip: decoded 16-bit samples, interleaved by channel. `AudioClip` is a
// value type (a reference into the clip store); in JSON it is the clip's name.
// Unknown names raise DataError.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct AudioClipData {
    std::string name;
    int channels = 1;
    int sample_rate = 44100;
    // frames * channels. A compressed file's clip gets them from a worker thread after
    // it is loaded (its length is known at once): read them after `decoded()`.
    std::vector<int16_t> samples;
    size_t frames() const;
    // Seconds at normal pitch.
    float length() const { return sample_rate > 0 ? float(frames()) / float(sample_rate) : 0.0f; }

    // Whether the samples are in; `wait` waits for the worker when they are not yet
    // (starting the clip store's held decodes). Main thread only.
    bool decoded(bool wait = false) const;

    // The worker's result while it is being decoded (set by the clip store).
    struct Decoding {
        size_t frames = 0;  // as the file's header gives them
        std::future<std::vector<int16_t>> samples;
    };
    std::shared_ptr<Decoding> decoding;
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
