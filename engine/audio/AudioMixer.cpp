/*
 * Turns mixer parameter names and decibel levels into the linear gains that voices are scaled by.
 * No voice is touched here: a changed level only raises the revision, and the audio system
 * compares that number in its update to know when to apply gains again.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

float AudioMixer::decibel_to_gain(float db) { return std::pow(10.0f, db / 20.0f); }

bool AudioMixer::group_named(const std::string& name, MixerGroup& out) {
    if (name == "Master") out = MixerGroup::Master;
    else if (name == "BG_Music") out = MixerGroup::Music;
    else if (name == "EffectMusic") out = MixerGroup::Effects;
    else return false;
    return true;
}

bool AudioMixer::set_float(const std::string& name, float db) {
    MixerGroup g;
    if (!group_named(name, g)) {
        log_warning("audio mixer: no parameter '" + name + "'");
        return false;
    }
    if (!std::isfinite(db)) {
        log_warning("audio mixer: '" + name + "' set to a value that is not a number; kept");
        return false;
    }
    if (db_[index(g)] != db) {
        db_[index(g)] = db;
        ++revision_;
    }
    return true;
}

bool AudioMixer::get_float(const std::string& name, float& db) const {
    MixerGroup g;
    if (!group_named(name, g)) return false;
    db = db_[index(g)];
    return true;
}

float AudioMixer::group_gain(MixerGroup g) const {
    float master = decibel_to_gain(db_[index(MixerGroup::Master)]);
    if (g == MixerGroup::Master) return master;
    // Decibels add, so gains multiply: master at -20 dB and the group at -20 dB give 0.1 * 0.1 =
    // 0.01.
    return master * decibel_to_gain(db_[index(g)]);
}

}  // namespace eng
