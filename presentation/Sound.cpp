/*
 * Rejects an attempt to play a clip by throwing std::logic_error.
 */
#include "presentation/Sound.h"

#include <stdexcept>

namespace vexlo {

void Sound::play_SE(eng::AudioClip, int, int) {
    throw std::logic_error("Sound.play_SE is not implemented; play a SoundEffect record");
}

}  // namespace vexlo
