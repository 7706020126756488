#pragma once
// The stored sound options ("VolumeBG", "VolumeEffect", "Mute") and how they set the
// mixer: each slider value 0..1 becomes a level in decibels on its group, and mute
// puts the master at the floor.
namespace vexlo {

class AudioOptions {
public:
    AudioOptions() = delete;

    // 80 * log10(5 * (1.8 * c + 0.2)) - 80 with c = v clamped to [0.001, 1], in single
    // precision: 1 -> 0 dB, 0.8 -> -6.89 dB, 0.001 or less -> the floor -79.688705 dB.
    static float get_volume_to_set(float v);

    // The stored slider value under key: 0.8 when absent or not a number, clamped to
    // 0..1; a bad value is logged.
    static float StoredVolume(const char* key);
    // Reads the stored options into GameOptions (0.8, 0.8 and off when absent; values
    // out of range are clamped with a warning) and sets the mixer.
    static void Load();
    // Sets the mixer from GameOptions.
    static void Apply();
    // Writes GameOptions' sound values to the save keys.
    static void Store();
};

}  // namespace vexlo
