#pragma once
// Clips made in memory for the audio tests.
#include <cmath>
#include <string>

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

inline float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += double(x) * x;
    return s.empty() ? 0.0f : float(std::sqrt(sum / double(s.size())));
}

}  // namespace audiotest
