/*
 * Plays clips through OpenAL, using AL's own source names as the engine's source ids and one AL
 * buffer per clip, shared by the sources that play it. A factory must first open a device and make
 * a context current, since AL calls act on the current context. A source whose clip is not decoded
 * has an entry in waiting_, and play, pause, resume and stop then record the wish there.
 * start_waiting later carries it out, polled by advance or waited for by render.
 */
#include "engine/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::open_device(std::string& error) {
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        error = "no sound device";
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    // The object owns the device from here on, so when make_current fails, the destructor closes
    // it.
    b->device_ = d;
    ALCint freq = 0;
    alcGetIntegerv(d, ALC_FREQUENCY, 1, &freq);
    b->rate_ = freq;
    if (!b->make_current(error)) return nullptr;
    return b;
}

std::unique_ptr<OpenALBackend> OpenALBackend::open_loopback(int rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    // Extension functions are looked up at run time, as the library need not export them for
    // linking.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) {
        error = "OpenAL has no loopback device";
        return nullptr;
    }
    ALCdevice* d = open(nullptr);
    if (!d) {
        error = "cannot open an OpenAL loopback device";
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    b->device_ = d;
    b->loopback_ = true;
    b->rate_ = rate;
    b->render_fn_ = reinterpret_cast<void*>(render);
    // Key and value pairs ended by a 0. Stereo float is what makes a frame two floats, which
    // render relies on when it sizes its output.
    ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                      ALC_FREQUENCY, rate, 0};
    ALCcontext* c = alcCreateContext(d, attrs);
    if (!c) {
        error = "cannot create an OpenAL loopback context";
        return nullptr;
    }
    b->context_ = c;
    if (!alcMakeContextCurrent(c)) {
        error = "cannot use the OpenAL loopback context";
        return nullptr;
    }
    // Positions serve only for panning here, so distance must not change the loudness.
    alDistanceModel(AL_NONE);
    return b;
}

bool OpenALBackend::make_current(std::string& error) {
    ALCcontext* c = alcCreateContext(dev(device_), nullptr);
    if (!c) {
        error = "cannot create an OpenAL context";
        return false;
    }
    context_ = c;
    if (!alcMakeContextCurrent(c)) {
        error = "cannot use the OpenAL context";
        return false;
    }
    alDistanceModel(AL_NONE);
    return true;
}

// The order matters: buffers are deleted while their context is current, the context is released
// before it is destroyed, and the device closes last. After a failed open, context_ may be null
// and only the device is closed.
OpenALBackend::~OpenALBackend() {
    if (context_) {
        alcMakeContextCurrent(ctx(context_));
        for (auto& [clip, buf] : buffers_) {
            ALuint b = buf;
            alDeleteBuffers(1, &b);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
    }
    if (device_) alcCloseDevice(dev(device_));
}

// Reading the error also clears it, so this goes on even once the limit of 8 warnings, shared with
// create_source, is reached.
void OpenALBackend::check(const char* what) {
    ALenum e = alGetError();
    if (e != AL_NO_ERROR && errors_logged_ < 8) {
        ++errors_logged_;
        log_warning(std::string("OpenAL: ") + what + " failed (error " + std::to_string(e) + ")");
    }
}

uint32_t OpenALBackend::create_source() {
    ALuint s = 0;
    // Drops an error left by an earlier unchecked call such as set_gain, which would otherwise
    // look like a failure to make this source.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        if (errors_logged_ < 8) {
            ++errors_logged_;
            log_warning("OpenAL: no more sources; a sound stays silent");
        }
        return 0;
    }
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    // Straight ahead of the listener, the same point set_pan gives for 0.
    alSource3f(s, AL_POSITION, 0, 0, -1);
    return s;
}

void OpenALBackend::destroy_source(uint32_t src) {
    // A leftover entry would make start_waiting act on a deleted name, or on a new source that was
    // given the same one.
    waiting_.erase(src);
    ALuint s = src;
    alSourceStop(s);
    alDeleteSources(1, &s);
    check("deleting a source");
}

// Buffers are kept by clip address until the destructor, so an address must stand for the same
// clip as long as the backend lives.
uint32_t OpenALBackend::buffer_for(const AudioClipData& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    ALenum fmt = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 88200 samples make 176400. AL copies them.
    alBufferData(b, fmt, clip.samples.data(), ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sample_rate);
    check("loading a clip");
    buffers_[&clip] = b;
    return b;
}

void OpenALBackend::set_clip(uint32_t src, const AudioClipData* clip) {
    // AL refuses to change the buffer of a playing or paused source.
    alSourceStop(src);
    waiting_.erase(src);
    if (clip && !clip->decoded()) {
        alSourcei(src, AL_BUFFER, 0);
        // The new entry starts with play false, so a play asked for before set_clip does not carry
        // over to this clip.
        waiting_[src].clip = clip;
        return;
    }
    alSourcei(src, AL_BUFFER, clip && !clip->samples.empty() ? ALint(buffer_for(*clip)) : 0);
    check("setting a clip");
}

void OpenALBackend::start_waiting(bool wait) {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const uint32_t src = it->first;
        const Waiting w = it->second;
        if (!w.clip->decoded(wait)) {
            ++it;
            continue;
        }
        // Erased before the calls below: play would find the entry and only set its flag again,
        // and set_clip erases by key, which would leave the iterator invalid.
        it = waiting_.erase(it);
        set_clip(src, w.clip);
        if (w.play) {
            play(src);
            // Pausing after play puts the source in AL_PAUSED, the one state resume acts on.
            if (w.paused) pause(src);
        }
    }
}

void OpenALBackend::advance(float) {
    if (!waiting_.empty()) start_waiting(false);
}

void OpenALBackend::set_gain(uint32_t src, float gain) { alSourcef(src, AL_GAIN, gain); }
void OpenALBackend::set_pitch(uint32_t src, float pitch) { alSourcef(src, AL_PITCH, pitch); }
void OpenALBackend::set_loop(uint32_t src, bool loop) { alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

// Puts the source on a half circle of radius 1 in front of the listener: pan 0.6 gives (0.6, 0,
// -0.8). The clamp keeps the root's argument from going negative. AL places mono buffers only, so
// stereo clips do not move.
void OpenALBackend::set_pan(uint32_t src, float pan) {
    float p = std::clamp(pan, -1.0f, 1.0f);
    alSource3f(src, AL_POSITION, p, 0, -std::sqrt(1.0f - p * p));
}

void OpenALBackend::play(uint32_t src) {
    if (auto it = waiting_.find(src); it != waiting_.end()) {
        it->second.play = true;
        it->second.paused = false;
        return;
    }
    // Without the rewind, playing a paused source would go on from where it was.
    alSourceRewind(src);
    alSourcePlay(src);
    check("playing a source");
}

void OpenALBackend::pause(uint32_t src) {
    if (auto it = waiting_.find(src); it != waiting_.end()) {
        // A pause before any play is ignored, as AL does with a source that has not started.
        it->second.paused = it->second.play;
        return;
    }
    alSourcePause(src);
}

void OpenALBackend::resume(uint32_t src) {
    if (auto it = waiting_.find(src); it != waiting_.end()) {
        it->second.paused = false;
        return;
    }
    ALint st = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    // alSourcePlay on a playing or stopped source would start it over, so other states are left
    // alone.
    if (st == AL_PAUSED) alSourcePlay(src);
}

void OpenALBackend::stop(uint32_t src) {
    // The entry stays, so the clip is still set once decoded, but silently.
    if (auto it = waiting_.find(src); it != waiting_.end()) it->second.play = it->second.paused = false;
    alSourceStop(src);
}

bool OpenALBackend::ended(uint32_t src) {
    // A waiting source that was asked to play has not ended, even while paused.
    if (auto it = waiting_.find(src); it != waiting_.end()) return !it->second.play;
    ALint st = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &st);
    return st == AL_STOPPED || st == AL_INITIAL;
}

float OpenALBackend::offset(uint32_t src) {
    if (waiting_.count(src)) return 0.0f;
    ALfloat t = 0;
    alGetSourcef(src, AL_SEC_OFFSET, &t);
    return t;
}

bool OpenALBackend::render(std::vector<float>& out, int frames) {
    if (!loopback_ || frames <= 0) return false;
    // Waiting here keeps the mix from depending on how fast clips decode.
    if (!waiting_.empty()) start_waiting(true);
    size_t at = out.size();
    // Appends after what the caller already has: 512 frames add 1024 floats.
    out.resize(at + size_t(frames) * 2);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_fn_)(dev(device_), out.data() + at, frames);
    return true;
}

}  // namespace eng
