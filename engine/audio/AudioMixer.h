#pragma once
// The mixer: a master level over two groups, music ("BG_Music") and effects
// ("EffectMusic"), each an exposed parameter in decibels. A source's gain is its
// volume times the gain of its group times the master gain.
#include <cstdint>
#include <string>

namespace eng {

enum class MixerGroup : uint8_t { Master = 0, Music = 1, Effects = 2 };

class AudioMixer {
public:
    // The lowest level the volume options set; mute sets "Master" to it.
    static constexpr float kFloorDb = -79.688705f;

    // 10^(dB/20).
    static float decibel_to_gain(float db);
    // The group named by a parameter ("Master", "BG_Music", "EffectMusic"); false when unknown.
    static bool group_named(const std::string& name, MixerGroup& out);

    // False (and a logged warning) for an unknown parameter or a value that is not a number.
    bool set_float(const std::string& name, float db);
    bool get_float(const std::string& name, float& db) const;
    float level_db(MixerGroup g) const { return db_[index(g)]; }

    // Master gain times the group's own (the master group: master alone).
    float group_gain(MixerGroup g) const;
    // Rises on every change, so users refresh gains only when needed.
    uint64_t revision() const { return revision_; }

private:
    static size_t index(MixerGroup g) { return static_cast<size_t>(g); }
    float db_[3] = {0.0f, 0.0f, 0.0f};
    uint64_t revision_ = 0;
};

}  // namespace eng
