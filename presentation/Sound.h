#pragma once
// An old entry point for effects by clip; not implemented, and nothing calls it.
#include "engine/audio/AudioClip.h"

namespace vexlo {

class Sound {
public:
    Sound() = delete;
    // Throws std::logic_error: play effects through SoundEffect records instead.
    [[noreturn]] static void play_SE(eng::AudioClip clip, int a, int b);
};

}  // namespace vexlo
