#pragma once
// What the audio system needs of an output: sources that play uploaded clips with
// their own gain, pitch, loop and pan. Two implementations: OpenAL Soft (a device,
// or a loopback device rendered on request) and a null one that plays nothing but
// keeps time, so everything above it runs the same with no sound card.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // A source id, never 0; 0 when no source can be made (the voice stays silent).
    virtual uint32_t create_source() = 0;
    virtual void destroy_source(uint32_t src) = 0;
    virtual void set_clip(uint32_t src, const AudioClipData* clip) = 0;
    virtual void set_gain(uint32_t src, float gain) = 0;
    virtual void set_pitch(uint32_t src, float pitch) = 0;
    virtual void set_loop(uint32_t src, bool loop) = 0;
    // -1 left .. 1 right.
    virtual void set_pan(uint32_t src, float pan) = 0;
    // From the start.
    virtual void play(uint32_t src) = 0;
    virtual void pause(uint32_t src) = 0;
    virtual void resume(uint32_t src) = 0;
    virtual void stop(uint32_t src) = 0;
    // Played to its end (a looping source never ends).
    virtual bool ended(uint32_t src) = 0;
    // Seconds into the clip.
    virtual float offset(uint32_t src) = 0;

    // Called once a frame with real time.
    virtual void advance(float /*unscaled_dt*/) {}
    // Loopback output only: mixes the next frames (stereo float, interleaved).
    virtual bool render(std::vector<float>& /*out*/, int /*frames*/) { return false; }
    virtual int output_rate() const { return 0; }
};

}  // namespace eng
