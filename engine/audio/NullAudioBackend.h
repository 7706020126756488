#pragma once
// The output used with no sound device: nothing is heard, but every source keeps
// its play position on real time (scaled by its pitch) and ends when its clip does.
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    uint32_t create_source() override;
    void destroy_source(uint32_t src) override { sources_.erase(src); }
    void set_clip(uint32_t src, const AudioClipData* clip) override;
    void set_gain(uint32_t, float) override {}
    void set_pitch(uint32_t src, float pitch) override;
    void set_loop(uint32_t src, bool loop) override;
    void set_pan(uint32_t, float) override {}
    void play(uint32_t src) override;
    void pause(uint32_t src) override;
    void resume(uint32_t src) override;
    void stop(uint32_t src) override;
    bool ended(uint32_t src) override;
    float offset(uint32_t src) override;
    void advance(float unscaled_dt) override;

private:
    struct Source {
        float length = 0, pitch = 1, offset = 0;
        bool loop = false, running = false, ended = true;
    };
    Source* find(uint32_t src);
    std::unordered_map<uint32_t, Source> sources_;
    uint32_t next_ = 0;
};

}  // namespace eng
