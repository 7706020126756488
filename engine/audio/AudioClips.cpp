/*
 * Loads sound files by name and keeps each clip for the life of the store. Wav files are decoded
 * at once, while ogg files have only their header read before the clip is returned and their
 * samples follow from a worker thread. `read_ahead` can open the ogg files earlier on another
 * worker, and `load` then takes over the opened handles. A gate shared with the decoding workers
 * holds them back until a number of frames has been made or someone needs the samples.
 */
#include "engine/audio/AudioClips.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <utility>
#include <vector>

#include <sndfile.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

AudioClips& AudioClips::get() {
    static AudioClips store;
    return store;
}

// A file opened with its header read on the worker, or the error opening it gave.
struct AudioClips::OpenedFile {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::string error;
    ~OpenedFile() {
        if (file) sf_close(file);
    }
};

AudioClips::~AudioClips() {
    release_decoding();  // the clips' workers end before their futures go
    if (reading_.valid()) reading_.wait();
}

// The condition is checked under the lock, so a worker arriving after the gate opened passes
// straight through and a spurious wakeup goes back to waiting.
void AudioClips::Gate::wait() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return open; });
}

void AudioClips::Gate::set(bool now_open) {
    {
        std::lock_guard lock(mutex);
        open = now_open;
    }
    if (now_open) opened.notify_all();
}

// Closes the gate for a number of `frame_made` calls: after `hold_decoding(3)` the third call
// opens it. Zero or less changes nothing.
void AudioClips::hold_decoding(int frames) {
    if (frames <= 0) return;
    held_frames_ = frames;
    gate_->set(false);
}

void AudioClips::frame_made() {
    if (held_frames_ > 0 && --held_frames_ == 0) release_decoding();
}

void AudioClips::release_decoding() {
    held_frames_ = 0;
    gate_->set(true);
}

std::string AudioClips::folder() const {
    if (!folder_.empty()) return folder_;
    return Application::assets_path() + "/sounds";
}

namespace {

// The file opened with its header read and checked; throws DataError.
SNDFILE* open_sound(const std::string& path, const std::string& name, SF_INFO& info) {
    info = SF_INFO{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    // No handle exists after a failed open, so the error text is asked for with a null one.
    if (!f) throw DataError("sound '" + name + "': cannot read " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(f);
        throw DataError("sound '" + name + "': " + path + " must be mono or stereo");
    }
    return f;
}

// Reads the samples of an opened file and closes it.
std::vector<int16_t> read_samples(SNDFILE* f, const SF_INFO& info) {
    std::vector<int16_t> samples(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_short(f, samples.data(), info.frames);
    sf_close(f);
    // Fewer frames than the header promised shrink the buffer: a stereo file of 1000 frames that
    // yields 900 keeps 1800 of 2000 values. A negative count leaves it empty.
    samples.resize(size_t(got < 0 ? 0 : got) * size_t(info.channels));
    return samples;
}

// The clip of an opened file, its samples read on a worker thread (which closes it),
// once `gate` (when given) is open.
AudioClipData decode_opened_later(SNDFILE* f, const SF_INFO& info, const std::string& name,
                                  std::shared_ptr<AudioClips::Gate> gate = nullptr) {
    AudioClipData d;
    d.name = name;
    d.channels = info.channels;
    d.sample_rate = info.samplerate;
    d.decoding = std::make_shared<AudioClipData::Decoding>();
    d.decoding->frames = size_t(info.frames);
    // The task owns the file from here and shares ownership of the gate. A future from
    // `std::async` waits for its task when destroyed, so dropping such a clip while the gate is
    // closed would block.
    d.decoding->samples = std::async(std::launch::async, [f, info, gate = std::move(gate)] {
        if (gate) gate->wait();
        return read_samples(f, info);
    });
    return d;
}

}  // namespace

// Decodes on the calling thread and returns with the samples in; throws DataError when the file
// can't be opened or its header is rejected.
AudioClipData AudioClips::decode_file(const std::string& path, const std::string& name) {
    SF_INFO info;
    SNDFILE* f = open_sound(path, name, info);
    AudioClipData d;
    d.name = name;
    d.channels = info.channels;
    d.sample_rate = info.samplerate;
    d.samples = read_samples(f, info);
    return d;
}

// A compressed file takes long to decode (a minute of music, a good part of the time to
// the title's first frame): its header is read now, its samples on a worker thread.
AudioClipData AudioClips::decode_file_later(const std::string& path, const std::string& name,
                                            std::shared_ptr<Gate> gate) {
    SF_INFO info;
    SNDFILE* f = open_sound(path, name, info);
    return decode_opened_later(f, info, name, std::move(gate));
}

void AudioClips::read_ahead() {
    // One pass at a time: a call during a running pass returns at once, and a finished pass is
    // collected before the next one starts.
    if (reading_.valid() && reading_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    if (reading_.valid()) {
        for (auto& [path, file] : reading_.get()) ahead_[path] = file;
    }
    std::vector<std::pair<std::string, std::string>> files;  // path (as load() makes it), clip name
    const std::string dir = folder();
    std::error_code ec;
    // With the error code given, a folder that can't be opened yields no entries instead of
    // throwing, and the call ends without starting a worker.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().stem().string();
        // Must be spelled exactly as `load` builds it, since this string is the key `take_ahead`
        // looks up.
        const std::string path = dir + "/" + name + ".ogg";
        if (entry.path().extension() == ".ogg" && !clips_.count(name) && !ahead_.count(path))
            files.emplace_back(path, name);
    }
    if (files.empty()) return;
    reading_ = std::async(std::launch::async, [files = std::move(files)] {
        OpenedFiles opened;
        for (const auto& [path, name] : files) {
            auto o = std::make_shared<OpenedFile>();
            try {
                o->file = open_sound(path, name, o->info);
            } catch (const DataError& e) {
                // Kept for `load` to throw when this clip is asked for, so one bad file doesn't
                // end the pass for the others.
                o->error = e.what();
            }
            opened[path] = std::move(o);
        }
        return opened;
    });
}

// Waits for a running pass to finish, even if it holds other files only. The entry is removed as
// it is handed out, so a second request for the same path gets null.
std::shared_ptr<AudioClips::OpenedFile> AudioClips::take_ahead(const std::string& path) {
    if (reading_.valid())
        for (auto& [p, file] : reading_.get()) ahead_[p] = file;
    auto it = ahead_.find(path);
    if (it == ahead_.end()) return nullptr;
    std::shared_ptr<OpenedFile> file = std::move(it->second);
    ahead_.erase(it);
    return file;
}

// Null means either an unknown name, which is silent, or a file that failed to load, which is
// logged.
const AudioClipData* AudioClips::try_clip(const std::string& name) {
    try {
        return load(name);
    } catch (const DataError& e) {
        log_warning(e.what());
        return nullptr;
    }
}

const AudioClipData* AudioClips::load(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second.get();
    // Names with a slash or two dots are refused, which keeps the lookup inside the sound folder.
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) return nullptr;
    // The ogg file wins when both exist.
    for (const char* ext : {".ogg", ".wav"}) {
        std::string path = folder() + "/" + name + ext;
        if (!std::filesystem::exists(path)) continue;
        std::unique_ptr<AudioClipData> d;
        if (std::string(ext) == ".wav") {
            d = std::make_unique<AudioClipData>(decode_file(path, name));
        } else if (std::shared_ptr<OpenedFile> ahead = take_ahead(path)) {
            if (!ahead->file) throw DataError(ahead->error);
            d = std::make_unique<AudioClipData>(
                decode_opened_later(std::exchange(ahead->file, nullptr), ahead->info, name, gate_));
        } else {
            d = std::make_unique<AudioClipData>(decode_file_later(path, name, gate_));
        }
        const AudioClipData* p = d.get();
        // The map holds pointers, so a clip's address stays the same as more are added;
        // `AudioClip` keeps that address and compares by it.
        clips_[name] = std::move(d);
        return p;
    }
    return nullptr;
}

const AudioClipData& AudioClips::clip(const std::string& name) {
    if (const AudioClipData* d = load(name)) return *d;
    throw DataError("unknown sound '" + name + "' (no " + name + ".ogg or .wav in " + folder() + ")");
}

// A name already in the store wins: the existing clip is returned and the given data is dropped.
const AudioClipData& AudioClips::add(AudioClipData data) {
    auto it = clips_.find(data.name);
    if (it != clips_.end()) return *it->second;
    auto d = std::make_unique<AudioClipData>(std::move(data));
    const AudioClipData* p = d.get();
    clips_[p->name] = std::move(d);
    return *p;
}

}  // namespace eng
