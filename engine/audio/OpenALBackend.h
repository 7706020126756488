#pragma once
// OpenAL Soft output: the default sound device, or a loopback device whose mix is
// rendered on request (tests check what was played; nothing waits for hardware). A
// clip still being decoded starts on the first frame after it is in (a loopback
// render waits for it).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace eng {

class OpenALBackend : public AudioBackend {
public:
    // The default device; nullptr (and `error` set) when none opens.
    static std::unique_ptr<OpenALBackend> open_device(std::string& error);
    // A loopback device mixing stereo float at `rate`; nullptr when unsupported.
    static std::unique_ptr<OpenALBackend> open_loopback(int rate, std::string& error);
    ~OpenALBackend() override;

    const char* name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    uint32_t create_source() override;
    void destroy_source(uint32_t src) override;
    void set_clip(uint32_t src, const AudioClipData* clip) override;
    void set_gain(uint32_t src, float gain) override;
    void set_pitch(uint32_t src, float pitch) override;
    void set_loop(uint32_t src, bool loop) override;
    void set_pan(uint32_t src, float pan) override;
    void play(uint32_t src) override;
    void pause(uint32_t src) override;
    void resume(uint32_t src) override;
    void stop(uint32_t src) override;
    bool ended(uint32_t src) override;
    float offset(uint32_t src) override;
    void advance(float unscaled_dt) override;
    bool render(std::vector<float>& out, int frames) override;
    int output_rate() const override { return rate_; }

private:
    OpenALBackend() = default;
    bool make_current(std::string& error);
    uint32_t buffer_for(const AudioClipData& clip);
    void check(const char* what);

    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    bool loopback_ = false;
    int rate_ = 0;
    void* render_fn_ = nullptr;
    std::unordered_map<const AudioClipData*, uint32_t> buffers_;
    // Sources whose clip is still being decoded: the clip goes in once it is, and the
    // source then plays when it was asked to (it counts as playing meanwhile).
    struct Waiting {
        const AudioClipData* clip = nullptr;
        bool play = false;    // asked to play
        bool paused = false;  // and paused since
    };
    std::unordered_map<uint32_t, Waiting> waiting_;
    void start_waiting(bool wait);
    int errors_logged_ = 0;
};

}  // namespace eng
