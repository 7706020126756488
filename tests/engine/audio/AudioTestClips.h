#pragma once
// Clips made in memory for the audio tests.
#include <cmath>
#include <string>
#include <vector>

#include <sndfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"

namespace audiotest {

// A mono sine tone of `seconds` at 22050 Hz, added to the clip store once by name.
inline eng::AudioClip tone(const std::string& name, float seconds, float hz = 440.0f, float amplitude = 0.5f) {
    eng::AudioClipData d;
    d.name = name;
    d.channels = 1;
    d.sample_rate = 22050;
    size_t n = size_t(seconds * 22050.0f);
    d.samples.resize(n);
    for (size_t i = 0; i < n; ++i)
        d.samples[i] = int16_t(amplitude * 32767.0f * std::sin(6.2831853f * hz * float(i) / 22050.0f));
    return eng::AudioClip(&eng::AudioClips::get().add(std::move(d)));
}

// The same tone written as an Ogg Vorbis file; false when it cannot be written.
inline bool write_ogg_tone(const std::string& path, float seconds, float hz = 440.0f) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 22050;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<short> s(size_t(seconds * 22050.0f));
    for (size_t i = 0; i < s.size(); ++i) s[i] = short(16000.0f * std::sin(6.2831853f * hz * float(i) / 22050.0f));
    const bool ok = sf_writef_short(f, s.data(), sf_count_t(s.size())) == sf_count_t(s.size());
    sf_close(f);
    return ok;
}

inline float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

}  // namespace audiotest
