/*
 * Stands in for a sound device by keeping time only: each source has an offset that advance()
 * moves on by its pitch, and no samples are touched. play(), pause(), resume() and stop() set the
 * running and ended flags, and advance() skips sources that are not running.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cmath>

namespace eng {

NullAudioBackend::Source* NullAudioBackend::find(uint32_t src) {
    auto it = sources_.find(src);
    return it == sources_.end() ? nullptr : &it->second;
}

uint32_t NullAudioBackend::create_source() {
    sources_[++next_] = Source{};
    return next_;
}

void NullAudioBackend::set_clip(uint32_t src, const AudioClipData* clip) {
    // Only pitch and loop survive a change of clip; the source counts as ended until play().
    if (Source* s = find(src)) {
        *s = Source{0, s->pitch, 0, s->loop, false, true};
        s->length = clip ? clip->length() : 0.0f;
    }
}

void NullAudioBackend::set_pitch(uint32_t src, float pitch) {
    if (Source* s = find(src)) s->pitch = pitch;
}

void NullAudioBackend::set_loop(uint32_t src, bool loop) {
    if (Source* s = find(src)) s->loop = loop;
}

void NullAudioBackend::play(uint32_t src) {
    if (Source* s = find(src)) {
        s->offset = 0;
        // An empty clip ends at once, which also keeps a length of 0 out of the fmod in advance().
        s->running = s->length > 0;
        s->ended = !s->running;
    }
}

void NullAudioBackend::pause(uint32_t src) {
    if (Source* s = find(src)) s->running = false;
}

void NullAudioBackend::resume(uint32_t src) {
    if (Source* s = find(src)) s->running = !s->ended;
}

void NullAudioBackend::stop(uint32_t src) {
    if (Source* s = find(src)) {
        s->running = false;
        s->ended = true;
        s->offset = 0;
    }
}

bool NullAudioBackend::ended(uint32_t src) {
    Source* s = find(src);
    return !s || s->ended;
}

float NullAudioBackend::offset(uint32_t src) {
    Source* s = find(src);
    return s ? s->offset : 0.0f;
}

void NullAudioBackend::advance(float dt) {
    if (dt <= 0) return;
    for (auto& [id, s] : sources_) {
        if (!s.running) continue;
        s.offset += dt * s.pitch;
        if (s.offset < s.length) continue;
        if (s.loop) {
            // Keeps the overshoot: with a length of 2 s, offset 1.9 plus 0.3 at pitch 1 is 2.2,
            // which wraps to 0.2.
            s.offset = std::fmod(s.offset, s.length);
        } else {
            s.offset = 0;
            s.running = false;
            s.ended = true;
        }
    }
}

}  // namespace eng
