/*
 * Plays clips through voices, each a slot of settings tied to a source number in the current
 * output. Calls find their voice with slot(), change the stored settings and forward them if the
 * voice has a source; the stored copy is what lets voices be rebuilt when an output opened on a
 * worker replaces the null one. update() adopts that output, moves time on, refreshes gains after
 * a mixer change and takes the listener from the main camera. Capped voices also pass through an
 * order list, by which the oldest are stopped.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sndfile.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace eng {

namespace {
// Numbers the systems from 1, so an id made by an earlier system, or a default one with 0, does
// not match a later one.
uint32_t next_serial = 0;

bool headless_environment() {
    const char* h = std::getenv("VEXLO_HEADLESS");
    return h && std::strcmp(h, "1") == 0;
}
}  // namespace

AudioSystem& AudioSystem::get() {
    if (AudioSystem* a = current()) return *a;
    return install(Engine::get(), AudioOutput::Auto);
}

AudioSystem* AudioSystem::current() {
    Engine* e = Engine::current();
    return e ? e->find_system<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::install(Engine& engine, AudioOutput output) {
    if (AudioSystem* a = engine.find_system<AudioSystem>()) {
        log_warning(std::string("audio: the engine already has its output (") + a->output_name() + ")");
        return *a;
    }
    return static_cast<AudioSystem&>(*engine.own_system(std::make_unique<AudioSystem>(output)));
}

AudioSystem::AudioSystem(AudioOutput output, int loopback_rate) : serial_(++next_serial) {
    if (output == AudioOutput::Auto) {
        Engine* e = Engine::current();
        bool headless = (e && e->headless()) || headless_environment();
        output = headless ? AudioOutput::Null : AudioOutput::Device;
    }
    std::string error;
    if (output == AudioOutput::Device) {
        start_opening([](std::string& e) -> std::unique_ptr<AudioBackend> { return OpenALBackend::open_device(e); });
        return;
    }
    if (output == AudioOutput::Loopback) {
        backend_ = OpenALBackend::open_loopback(loopback_rate, error);
        if (!backend_) log_warning("audio: " + error + "; nothing can be rendered");
    }
    // Reached for Null and Loopback only. A loopback that failed to open leaves backend_ empty, so
    // both cases end with the null output and count as silent.
    silent_ = !backend_;
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::AudioSystem(OutputOpener open) : serial_(++next_serial) { start_opening(std::move(open)); }

void AudioSystem::start_opening(OutputOpener open) {
    // The explicit async policy matters: a deferred task would never report ready to the
    // zero-length wait in adopt_opened_output(). Exceptions derived from std::exception become
    // error text here instead of being rethrown by get().
    opening_ = std::async(std::launch::async, [open = std::move(open)] {
        Opened o;
        try {
            if (open) o.backend = open(o.error);
        } catch (const std::exception& e) {
            o.error = e.what();
        }
        if (!o.backend && o.error.empty()) o.error = "no sound device";
        return o;
    });
    backend_ = std::make_unique<NullAudioBackend>();
    silent_ = false;
}

AudioSystem::~AudioSystem() {
    for (Voice& v : voices_)
        if (v.used && v.src) backend_->destroy_source(v.src);
    if (opening_.valid()) opening_.get();  // an output opened too late closes here
}

void AudioSystem::adopt_opened_output() {
    // A zero wait only polls. get() then empties the future, so the move below happens once and
    // output_pending() turns false.
    if (!opening_.valid() || opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Opened opened = opening_.get();
    if (!opened.backend) {
        silent_ = true;
        log_warning("audio: " + opened.error + "; the game plays silently");
        return;
    }
    std::unique_ptr<AudioBackend> stand_in = std::move(backend_);
    backend_ = std::move(opened.backend);
    for (Voice& v : voices_) {
        if (!v.used) continue;
        // The old output must be asked before its source is destroyed, and running() would not do
        // here: it asks backend_, which is already the new output and knows nothing of the old
        // source number.
        const bool playing = v.started && !v.paused && v.src && !stand_in->ended(v.src);
        if (v.src) stand_in->destroy_source(v.src);
        v.src = backend_->create_source();
        if (!v.src) continue;
        if (v.clip) backend_->set_clip(v.src, v.clip.data());
        backend_->set_pitch(v.src, v.pitch);
        backend_->set_loop(v.src, v.loop);
        backend_->set_pan(v.src, v.pan);
        apply_gain(v);
        if (v.started && v.paused) {
            backend_->play(v.src);
            backend_->pause(v.src);
        } else if (playing) {
            backend_->play(v.src);
        } else {
            v.started = false;  // ended while the device opened: not heard
        }
    }
}

// Turns an id into its voice, or nullptr when the id is stale. Example: slot 3 is handed out with
// generation 1, destroyed and reused with generation 2; the old id still points at slot 3, but 1
// != 2, so calls through it leave the new sound alone.
AudioSystem::Voice* AudioSystem::slot(VoiceId id) {
    if (!id.valid() || id.system != serial_ || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.used && v.generation == id.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::slot(VoiceId id) const { return const_cast<AudioSystem*>(this)->slot(id); }

VoiceId AudioSystem::create_voice() {
    adopt_opened_output();
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    // The generation is saved across the reset, since Voice{} would set it back to 0 and let old
    // ids match again.
    uint32_t gen = v.generation + 1;
    v = Voice{};
    v.generation = gen;
    v.used = true;
    v.src = backend_->create_source();
    ++live_;
    apply_gain(v);
    return VoiceId{index, gen, serial_};
}

void AudioSystem::destroy_voice(VoiceId id) {
    Voice* v = slot(id);
    if (!v) return;
    if (v->src) backend_->destroy_source(v->src);
    v->used = false;
    v->clip = AudioClip();
    free_.push_back(id.index);
    --live_;
}

void AudioSystem::apply_gain(Voice& v) {
    if (v.src) backend_->set_gain(v.src, v.volume * mixer_.group_gain(v.group));
}

void AudioSystem::set_clip(VoiceId id, AudioClip clip) {
    Voice* v = slot(id);
    if (!v) return;
    v->clip = clip;
    v->started = v->paused = false;
    if (v->src) backend_->set_clip(v->src, clip.data());
}

AudioClip AudioSystem::clip(VoiceId id) const {
    const Voice* v = slot(id);
    return v ? v->clip : AudioClip();
}

void AudioSystem::set_volume(VoiceId id, float volume) {
    Voice* v = slot(id);
    if (!v) return;
    if (std::isnan(volume)) {
        log_warning("audio: a volume that is not a number; kept");
        return;
    }
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    apply_gain(*v);
}

float AudioSystem::volume(VoiceId id) const {
    const Voice* v = slot(id);
    return v ? v->volume : 0.0f;
}

void AudioSystem::set_pitch(VoiceId id, float pitch) {
    Voice* v = slot(id);
    if (!v) return;
    if (!std::isfinite(pitch) || pitch <= 0.0f) {
        log_warning("audio: pitch " + std::to_string(pitch) + " is not a playback speed; kept");
        return;
    }
    v->pitch = pitch;
    if (v->src) backend_->set_pitch(v->src, pitch);
}

float AudioSystem::pitch(VoiceId id) const {
    const Voice* v = slot(id);
    return v ? v->pitch : 1.0f;
}

void AudioSystem::set_loop(VoiceId id, bool loop) {
    Voice* v = slot(id);
    if (!v) return;
    v->loop = loop;
    if (v->src) backend_->set_loop(v->src, loop);
}

bool AudioSystem::loop(VoiceId id) const {
    const Voice* v = slot(id);
    return v && v->loop;
}

void AudioSystem::set_group(VoiceId id, MixerGroup g) {
    Voice* v = slot(id);
    if (!v) return;
    v->group = g;
    apply_gain(*v);
}

void AudioSystem::set_capped(VoiceId id, bool capped) {
    Voice* v = slot(id);
    // An unchanged flag returns early, else a running voice would be moved to the newest place in
    // the cap order.
    if (!v || v->capped == capped) return;
    v->capped = capped;
    if (capped && running(*v)) count_capped(id);
}

void AudioSystem::set_position(VoiceId id, Vec2 world) {
    Voice* v = slot(id);
    if (!v) return;
    float dx = world.x - listener_.x;
    // Only horizontal distance counts: 8 units to the right give 8 / 16 * 0.7 = 0.35, and 16 or
    // more give 0.7. The listener position at this moment is used; later camera moves do not pan
    // the voice again.
    v->pan = std::isfinite(dx) ? std::clamp(dx / kPanWidth, -1.0f, 1.0f) * 0.7f : 0.0f;
    if (v->src) backend_->set_pan(v->src, v->pan);
}

// started stays set when a clip runs out, so the back end has to be asked whether the end was
// reached.
bool AudioSystem::running(const Voice& v) const {
    return v.started && !v.paused && v.src && !backend_->ended(v.src);
}

void AudioSystem::play(VoiceId id) {
    Voice* v = slot(id);
    if (!v || !v->clip) return;
    // The flags and the back end must be set before count_capped(), whose clean-up drops voices
    // that are not running.
    v->started = true;
    v->paused = false;
    if (v->src) backend_->play(v->src);
    if (v->capped) count_capped(id);
}

void AudioSystem::count_capped(VoiceId id) {
    // Once in the order, as its newest: a voice played again or resumed is one voice.
    std::erase(capped_order_, id);
    capped_order_.push_back(id);
    enforce_cap();
}

void AudioSystem::enforce_cap() {
    // Drop entries of voices that ended, were stopped or were destroyed.
    std::erase_if(capped_order_, [this](VoiceId id) {
        const Voice* v = slot(id);
        return !v || !v->capped || !running(*v);
    });
    // The newest voice sits at the back, so it is the last to be stopped: with 65 running entries
    // the front one goes and 64 remain. stop() leaves the list alone, hence the pop.
    while (capped_order_.size() > kMaxEffectVoices) {
        stop(capped_order_.front());
        capped_order_.pop_front();
        ++stolen_;
    }
}

size_t AudioSystem::playing_capped_voices() const {
    size_t n = 0;
    for (const Voice& v : voices_)
        if (v.used && v.capped && running(v)) ++n;
    return n;
}

void AudioSystem::pause(VoiceId id) {
    Voice* v = slot(id);
    if (!v || !v->started || v->paused) return;
    v->paused = true;
    if (v->src) backend_->pause(v->src);
}

void AudioSystem::resume(VoiceId id) {
    Voice* v = slot(id);
    if (!v || !v->paused) return;
    v->paused = false;
    if (v->src) backend_->resume(v->src);
    // The clean-up may have dropped this voice while it was paused, so it is entered again, as the
    // newest; that can stop the oldest one.
    if (v->capped) count_capped(id);
}

void AudioSystem::stop(VoiceId id) {
    Voice* v = slot(id);
    if (!v) return;
    v->started = v->paused = false;
    if (v->src) backend_->stop(v->src);
}

bool AudioSystem::is_playing(VoiceId id) const {
    const Voice* v = slot(id);
    return v && running(*v);
}

bool AudioSystem::is_paused(VoiceId id) const {
    const Voice* v = slot(id);
    return v && v->paused;
}

float AudioSystem::time(VoiceId id) const {
    const Voice* v = slot(id);
    return v && v->src && v->started ? backend_->offset(v->src) : 0.0f;
}

void AudioSystem::end_frame() { AudioClips::get().frame_made(); }

void AudioSystem::update(float, float unscaled_dt) {
    // Done before advance(), so the frame's time goes to the output now in use. That time is
    // unscaled, so slowed or halted game time does not hold sounds back.
    adopt_opened_output();
    backend_->advance(unscaled_dt);
    if (mixer_.revision() != applied_revision_) {
        applied_revision_ = mixer_.revision();
        for (Voice& v : voices_)
            if (v.used) apply_gain(v);
    }
    // With a main camera this overrides what set_listener() gave; without one the last position
    // stays.
    if (Camera* cam = Camera::main()) listener_ = cam->transform().position();
}

std::vector<float> AudioSystem::render(float seconds) {
    std::vector<float> out;
    int rate = backend_->output_rate();
    if (rate <= 0 || !(seconds > 0)) return out;
    // Rounds up, so a short positive time still gives a frame: 0.00001 s at 44100 Hz is 0.441,
    // hence 1.
    backend_->render(out, int(std::ceil(seconds * float(rate))));
    return out;
}

bool AudioSystem::render_to_file(const std::string& path, float seconds) {
    std::vector<float> mix = render(seconds);
    if (mix.empty()) {
        log_warning("audio: this output cannot render to a file");
        return false;
    }
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = backend_->output_rate();
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        log_warning("audio: cannot write " + path + ": " + sf_strerror(nullptr));
        return false;
    }
    sf_count_t frames = sf_count_t(mix.size() / 2);
    bool ok = sf_writef_float(f, mix.data(), frames) == frames;
    sf_close(f);
    if (!ok) log_warning("audio: writing " + path + " failed");
    return ok;
}

}  // namespace eng
