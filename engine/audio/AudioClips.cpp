#include "engine/audio/AudioClips.h"

#include <filesystem>
#include <future>

#include <sndfile.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

AudioClips& AudioClips::get() {
    static AudioClips store;
    return store;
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
    samples.resize(size_t(got < 0 ? 0 : got) * size_t(info.channels));
    return samples;
}

}  // namespace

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
AudioClipData AudioClips::decode_file_later(const std::string& path, const std::string& name) {
    SF_INFO info;
    SNDFILE* f = open_sound(path, name, info);
    AudioClipData d;
    d.name = name;
    d.channels = info.channels;
    d.sample_rate = info.samplerate;
    d.decoding = std::make_shared<AudioClipData::Decoding>();
    d.decoding->frames = size_t(info.frames);
    d.decoding->samples = std::async(std::launch::async, [f, info] { return read_samples(f, info); });
    return d;
}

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
    if (name.empty() || name.find("..") != std::string::npos || name.find('/') != std::string::npos) return nullptr;
    for (const char* ext : {".ogg", ".wav"}) {
        std::string path = folder() + "/" + name + ext;
        if (!std::filesystem::exists(path)) continue;
        auto d = std::make_unique<AudioClipData>(std::string(ext) == ".ogg" ? decode_file_later(path, name)
                                                                            : decode_file(path, name));
        const AudioClipData* p = d.get();
        clips_[name] = std::move(d);
        return p;
    }
    return nullptr;
}

const AudioClipData& AudioClips::clip(const std::string& name) {
    if (const AudioClipData* d = load(name)) return *d;
    throw DataError("unknown sound '" + name + "' (no " + name + ".ogg or .wav in " + folder() + ")");
}

const AudioClipData& AudioClips::add(AudioClipData data) {
    auto it = clips_.find(data.name);
    if (it != clips_.end()) return *it->second;
    auto d = std::make_unique<AudioClipData>(std::move(data));
    const AudioClipData* p = d.get();
    clips_[p->name] = std::move(d);
    return *p;
}

}  // namespace eng
